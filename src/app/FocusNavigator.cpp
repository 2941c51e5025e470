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
#include "tutorial/TutorialBase.h"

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
  bool keysLast = false;  // the player's last input was a key or a controller, not a pointer
  // The tutorial step last seen taking the input, and whether its target has the focus yet.
  const TutorialBase* gate = nullptr;
  int gateStep = -1;
  bool gateFocused = false;
  int gateRetry = 0;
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

engine::Vec2 Centre(const engine::Rect& r) { return {r.x + r.w * 0.5f, r.y + r.h * 0.5f}; }

// Whether a pointer at `screen` passes through the hit target (a tutorial's marked area).
bool LetsThrough(const engine::UiHitTarget& h, engine::Vec2 screen) {
  engine::Affine2 inv;
  if (!h.screenFromLocal.Invert(inv)) return false;
  return !h.graphic->HitTestLocal(inv.Apply(screen));
}

// The buttons a pointer could press now: above the topmost full-screen shade, or below
// it where the shade lets a pointer through (a tutorial's marked area).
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
    if (fullScreen && h.blocksRaycasts && h.graphic->m_raycastTarget) {
      // Everything so far lies under it: only what it lets a pointer reach stays.
      out.erase(
          std::remove_if(out.begin(), out.end(), [&h](const Candidate& c) { return !LetsThrough(h, Centre(c.box)); }),
          out.end());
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

// Inside the rectangle of `area` (screen pixels)?
bool Inside(engine::GameObject* area, engine::Vec2 p) {
  auto* rt = area ? area->GetComponent<engine::RectTransform>() : nullptr;
  return rt && rt->ContainsScreenPoint(p);
}

// The button of the tutorial's marked area (the one whose centre lies in it, else the
// first a pointer could reach), or nullptr.
const Candidate* TargetOf(TutorialBase* gate, const std::vector<Candidate>& cs) {
  engine::GameObject* area = gate->ShownTarget();
  if (!area) return nullptr;
  for (const Candidate& c : cs)
    if (Inside(area, Centre(c.box))) return &c;
  return FirstFocus(cs);
}

// While a tutorial step waits for its control, a keyboard or controller player finds
// the focus on it (once per step, as soon as the control can take a press).
void FollowTutorial() {
  FocusState& s = F();
  TutorialBase* gate = TutorialBase::Gating();
  engine::GameObject* area = gate ? gate->ShownTarget() : nullptr;
  if (!area) {
    s.gate = nullptr;
    s.gateStep = -1;
    return;
  }
  if (s.gate != gate || s.gateStep != gate->m_stepIndex) {
    s.gate = gate;
    s.gateStep = gate->m_stepIndex;
    s.gateFocused = false;
    s.gateRetry = 0;
  }
  if (s.gateFocused || !s.keysLast) return;
  // The control may appear a little later (a dialog opening): look again every few frames.
  if (s.gateRetry++ % 8 != 0) return;
  std::vector<Candidate> cs = Candidates();
  if (const Candidate* c = TargetOf(gate, cs)) {
    s.focused = engine::Ref<engine::GameObject>(c->button->gameObject());
    s.gateFocused = true;
  }
}

// Enter/Space/A: presses the focused button when a pointer could press it now. Without
// such a focus it taps a tutorial's overlay when the step waits for a tap, or else moves
// the focus to what can take the press (the step's control, the dialog on top).
void Press() {
  FocusState& s = F();
  TutorialBase* gate = TutorialBase::Gating();
  std::vector<Candidate> cs = Candidates();
  if (engine::GameObject* o = VisibleFocus(); o && Find(cs, o)) {
    if (auto* b = o->GetComponent<engine::Button>()) b->Press();
    return;
  }
  if (gate && gate->TapByKey()) return;
  // The focus lies under something that came up since (a dialog): it moves there first.
  const Candidate* c = gate ? TargetOf(gate, cs) : FirstFocus(cs);
  s.focused = c ? engine::Ref<engine::GameObject>(c->button->gameObject()) : engine::Ref<engine::GameObject>{};
}

void RunPending() {
  FocusState& s = F();
  while (!s.pending.empty()) {
    Action a = s.pending.front();
    s.pending.pop_front();
    if (a == Action::Press) {
      Press();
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
  // After the keys: a pointer player's first Enter under a tutorial shows the ring only.
  FollowTutorial();
}

bool IsDigit(Key key) {
  switch (key) {
    case Key::Num0:
    case Key::Num1:
    case Key::Num2:
    case Key::Num3:
    case Key::Num4:
    case Key::Num5:
    case Key::Num6:
    case Key::Num7:
    case Key::Num8:
    case Key::Num9:
      return true;
    default:
      return false;
  }
}

bool Intercept(Key key, bool down) {
  FocusState& s = F();
  if (!down) return s.swallowed.erase(key) > 0;
  s.keysLast = true;
  // A tutorial's overlay lets presses through only on its marked control: the keys that
  // would press something by the screen's own meaning (Enter ends a turn in the cabin)
  // are the navigation's alone. The digits still answer a dialog that a pointer could
  // reach (they change nothing else).
  const bool gated = TutorialBase::Gating() != nullptr;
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
      if (!gated && !VisibleFocus() && !engine::RoutingFromPad()) return false;
      a = key == Key::Up     ? Action::Up
          : key == Key::Down ? Action::Down
          : key == Key::Left ? Action::Left
                             : Action::Right;
      break;
    case Key::Enter:
    case Key::Space:
      if (!gated && !VisibleFocus()) return false;  // the screen's own meaning of the key
      a = Action::Press;
      break;
    case Key::Back:
      s.focused = {};  // hides the ring; the screen still hears the back key (not under a tutorial)
      if (!gated) return false;
      s.swallowed.insert(key);
      return true;
    default:
      // The function keys belong to the program (the debug panel), not to a screen.
      if (!gated || IsDigit(key) ||
          (static_cast<int>(key) >= static_cast<int>(Key::F1) && static_cast<int>(key) <= static_cast<int>(Key::F12)))
        return false;
      s.swallowed.insert(key);
      return true;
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
  engine::SetPointerListener([] {
    F().focused = {};
    F().keysLast = false;
  });
  engine::SetFrameOverlay(DrawRing);
  if (!s.installed) {
    // After the input's own PreUpdate hook: presses made here are seen by this frame's Update.
    engine::Engine::AddHook(engine::FramePhase::PreUpdate, RunPending);
    engine::Engine::AddResetListener([] {
      F().pending.clear();
      F().swallowed.clear();
      F().focused = {};
      F().gate = nullptr;
      F().gateStep = -1;
    });
    s.installed = true;
  }
}

engine::GameObject* FocusedObject() { return VisibleFocus(); }

}  // namespace starhive
