#include "app/FocusNavigator.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <set>
#include <vector>

#include "engine/backend/KeyRouting.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"

namespace starhive {
namespace {
using engine::Key;

enum class Action { Next, Previous, Up, Down, Left, Right, Press };

struct Candidate {
  engine::Button* button = nullptr;
  engine::Rect box{};  // screen pixels, y up
};

struct FocusState {
  engine::Ref<engine::GameObject> focused;
  std::deque<Action> pending;
  std::set<Key> swallowed;  // keys whose press the navigation took: their release too
  bool installed = false;
};
FocusState& F() {
  // The focus is a Ref (empty once its object is gone); the queue is drained every frame.
  static FocusState s;
  return s;
}

engine::Rect ScreenBox(const engine::UiHitTarget& h) {
  engine::Rect r = h.rect->rect();
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (engine::Vec2 p : {engine::Vec2{r.x, r.y}, engine::Vec2{r.x + r.w, r.y}, engine::Vec2{r.x, r.y + r.h},
                         engine::Vec2{r.x + r.w, r.y + r.h}}) {
    engine::Vec2 q = h.screenFromLocal.Apply(p);
    x0 = std::min(x0, q.x);
    y0 = std::min(y0, q.y);
    x1 = std::max(x1, q.x);
    y1 = std::max(y1, q.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

// The buttons a pointer could press now, above the topmost full-screen shade.
std::vector<Candidate> Candidates() {
  engine::LayoutSystem::UpdateAll();
  std::vector<engine::UiHitTarget> hits;
  engine::BuildFrame(nullptr, &hits);
  const float screenArea = static_cast<float>(engine::Screen::width()) * static_cast<float>(engine::Screen::height());
  std::vector<Candidate> out;
  for (const engine::UiHitTarget& h : hits) {
    if (!h.graphic || !h.rect) continue;
    engine::Rect box = ScreenBox(h);
    bool fullScreen = box.w * box.h >= 0.9f * screenArea;
    if (fullScreen && h.blocksRaycasts) {
      out.clear();  // everything so far lies under it
      continue;
    }
    engine::GameObject* o = h.graphic->gameObject();
    auto* b = o ? o->GetComponent<engine::Button>() : nullptr;
    if (!b || !b->IsInteractable() || !o->activeInHierarchy() || box.w < 4 || box.h < 4) continue;
    if (std::any_of(out.begin(), out.end(), [b](const Candidate& c) { return c.button == b; })) continue;
    out.push_back({b, box});
  }
  return out;
}

engine::Vec2 Centre(const engine::Rect& r) { return {r.x + r.w * 0.5f, r.y + r.h * 0.5f}; }

// Reading order: rows from the top (within 24 px), then left to right.
bool Before(const Candidate& a, const Candidate& b) {
  engine::Vec2 ca = Centre(a.box), cb = Centre(b.box);
  if (std::abs(ca.y - cb.y) > 24) return ca.y > cb.y;
  return ca.x < cb.x;
}

const Candidate* Find(const std::vector<Candidate>& cs, const engine::GameObject* o) {
  for (const Candidate& c : cs)
    if (c.button->gameObject() == o) return &c;
  return nullptr;
}

const Candidate* FirstFocus(const std::vector<Candidate>& cs) {
  const Candidate* best = nullptr;
  for (const Candidate& c : cs) {
    if (!best) {
      best = &c;
      continue;
    }
    float a = c.box.w * c.box.h, b = best->box.w * best->box.h;
    if (a > b * 1.1f || (a >= b / 1.1f && Before(c, *best))) best = &c;
  }
  return best;
}

const Candidate* Step(const std::vector<Candidate>& cs, const Candidate& from, Action a) {
  if (a == Action::Next || a == Action::Previous) {
    std::vector<const Candidate*> order;
    for (const Candidate& c : cs) order.push_back(&c);
    std::sort(order.begin(), order.end(), [](const Candidate* x, const Candidate* y) { return Before(*x, *y); });
    auto it = std::find(order.begin(), order.end(), &from);
    size_t i = static_cast<size_t>(it - order.begin());
    size_t n = order.size();
    return order[a == Action::Next ? (i + 1) % n : (i + n - 1) % n];
  }
  engine::Vec2 p = Centre(from.box);
  const Candidate* best = nullptr;
  float bestScore = 0;
  for (const Candidate& c : cs) {
    if (&c == &from) continue;
    engine::Vec2 q = Centre(c.box);
    float along = 0, across = 0;
    switch (a) {
      case Action::Up:
        along = q.y - p.y, across = q.x - p.x;
        break;
      case Action::Down:
        along = p.y - q.y, across = q.x - p.x;
        break;
      case Action::Left:
        along = p.x - q.x, across = q.y - p.y;
        break;
      case Action::Right:
        along = q.x - p.x, across = q.y - p.y;
        break;
      default:
        break;
    }
    if (along <= 1) continue;
    float score = along + 2 * std::abs(across);
    if (!best || score < bestScore) {
      best = &c;
      bestScore = score;
    }
  }
  return best ? best : &from;
}

engine::GameObject* VisibleFocus() {
  engine::GameObject* o = F().focused.Get();
  if (!o || !o->activeInHierarchy()) return nullptr;
  auto* b = o->GetComponent<engine::Button>();
  return b && b->IsInteractable() ? o : nullptr;
}

void RunPending() {
  FocusState& s = F();
  while (!s.pending.empty()) {
    Action a = s.pending.front();
    s.pending.pop_front();
    if (a == Action::Press) {
      if (engine::GameObject* o = VisibleFocus())
        if (auto* b = o->GetComponent<engine::Button>()) b->Press();
      continue;
    }
    std::vector<Candidate> cs = Candidates();
    if (cs.empty()) {
      s.focused = {};
      continue;
    }
    const Candidate* from = Find(cs, VisibleFocus());
    const Candidate* to = from ? Step(cs, *from, a) : FirstFocus(cs);
    s.focused = engine::Ref<engine::GameObject>(to->button->gameObject());
  }
}

bool Intercept(Key key, bool down) {
  FocusState& s = F();
  if (!down) return s.swallowed.erase(key) > 0;
  Action a{};
  switch (key) {
    case Key::Tab:
      a = engine::Input::GetKey(Key::LeftShift) || engine::Input::GetKey(Key::RightShift) ? Action::Previous
                                                                                          : Action::Next;
      break;
    // The arrow keys move a ring that Tab has shown; without one they keep the
    // screen's own meaning (paging the fleet or the library's tabs). A controller has
    // no Tab, so its D-pad always navigates.
    case Key::Up:
    case Key::Down:
    case Key::Left:
    case Key::Right:
      if (!VisibleFocus() && !engine::RoutingFromPad()) return false;
      a = key == Key::Up     ? Action::Up
          : key == Key::Down ? Action::Down
          : key == Key::Left ? Action::Left
                             : Action::Right;
      break;
    case Key::Enter:
    case Key::Space:
      if (!VisibleFocus()) return false;  // the screen's own meaning of the key
      a = Action::Press;
      break;
    case Key::Back:
      s.focused = {};  // hides the ring; the screen still hears the back key
      return false;
    default:
      return false;
  }
  s.pending.push_back(a);
  s.swallowed.insert(key);
  return true;
}

// The ring: four bars around the focused button, a dark edge outside a bright one.
void DrawRing(engine::DrawList& list) {
  engine::GameObject* o = VisibleFocus();
  if (!o) return;
  for (const Candidate& c : Candidates()) {
    if (c.button->gameObject() != o) continue;
    auto bars = [&](float grow, float width, engine::Color colour) {
      engine::Rect r{c.box.x - grow, c.box.y - grow, c.box.w + 2 * grow, c.box.h + 2 * grow};
      const engine::Rect pieces[4] = {{r.x, r.y + r.h - width, r.w, width},
                                      {r.x, r.y, r.w, width},
                                      {r.x, r.y + width, width, r.h - 2 * width},
                                      {r.x + r.w - width, r.y + width, width, r.h - 2 * width}};
      for (const engine::Rect& p : pieces) {
        engine::DrawCmd cmd;
        cmd.kind = engine::DrawCmd::Kind::Image;
        cmd.center = Centre(p);
        cmd.size = {p.w, p.h};
        cmd.color = colour;
        list.push_back(cmd);
      }
    };
    bars(9, 3, engine::Color{0.02f, 0.03f, 0.1f, 1});
    bars(6, 4, engine::Color{0.31f, 0.76f, 1.0f, 1});
    return;
  }
}

}  // namespace

void InstallFocusNavigation() {
  FocusState& s = F();
  engine::SetKeyInterceptor(Intercept);
  engine::SetPointerListener([] { F().focused = {}; });
  engine::SetFrameOverlay(DrawRing);
  if (!s.installed) {
    // After the input's own PreUpdate hook: presses made here are seen by this frame's Update.
    engine::Engine::AddHook(engine::FramePhase::PreUpdate, RunPending);
    engine::Engine::AddResetListener([] {
      F().pending.clear();
      F().swallowed.clear();
      F().focused = {};
    });
    s.installed = true;
  }
}

engine::GameObject* FocusedObject() { return VisibleFocus(); }

}  // namespace starhive
