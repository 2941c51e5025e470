/*
 * Registers the script commands that drive and inspect the running interface, and two members of
 * the script dump. A tap finds its object by path or shown text, works out a screen point, checks
 * that the pointer would reach the object there, and then injects the press and the release with a
 * game frame after each. Expectations read the live scenes and return an error text when they
 * fail. Commands that draw or resize go through the shared backend pointer, which has to be set
 * before they run.
 */
#include "app/UiScriptCommands.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <string>

#include "app/FocusNavigator.h"
#include "app/ScriptRunner.h"
#include "engine/backend/Backend.h"
#include "engine/backend/KeyRouting.h"
#include "engine/core/Graphic.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/data/PrefsStore.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/scene2d/Camera.h"
#include "engine/scene2d/Collider.h"
#include "engine/scene2d/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace starhive {
namespace {
using Json = nlohmann::ordered_json;
using engine::GameObject;
using engine::Vec2;
using Result = std::optional<std::string>;

// The backend is a plain pointer that is not owned here, so it must outlive the scripts. Commands
// that need it test it for null first.
struct UiCommandState {
  engine::IBackend* backend = nullptr;
  std::string screenshotDir;
};
UiCommandState& State() {
  // No reset: the wiring to the backend, set when the game is installed.
  static UiCommandState s;
  return s;
}

// The text argument of a command: one (possibly quoted) argument, or the rest of the line.
std::string TextArgument(const ScriptLine& l) { return l.args.size() == 1 ? l.args[0] : l.rest; }

// Every active, enabled text display, in scene order (active scene first).
template <typename F>
void ForEachActiveText(F&& f) {
  for (engine::Scene* s : {&engine::SceneManager::Active(), &engine::SceneManager::Persistent()}) {
    s->ForEachObject([&](GameObject* o) {
      if (!o->activeInHierarchy()) return;
      // One object can carry several text displays, and f is called for each of them that is
      // enabled.
      for (auto& c : o->Components())
        if (auto* t = dynamic_cast<engine::ITextDisplay*>(c.get()); t && c->isActiveAndEnabled()) f(o, *t);
    });
  }
}

// Matches the whole text or one whole line of it, never a part of a line. With "Gold\n120" shown,
// "120" and "Gold" match but "12" does not.
bool Shows(const std::string& shown, const std::string& wanted) {
  if (shown == wanted) return true;
  // A composite text shows its parts one per line.
  size_t start = 0;
  // The <= lets the empty line after a final line break count too: for "A\n" the last round starts
  // at 2, the size, and compares an empty line.
  while (start <= shown.size()) {
    size_t nl = shown.find('\n', start);
    std::string line = shown.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    // Lines that end in "\r\n" keep the "\r" after the split, which would spoil the comparison.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == wanted) return true;
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return false;
}

// Rounds to whole pixels for messages only, so 10.6 reads as 11; the press itself uses the exact
// point.
std::string PointText(Vec2 p) {
  return "(" + std::to_string(static_cast<int>(std::lround(p.x))) + ", " + std::to_string(static_cast<int>(std::lround(p.y))) + ")";
}

// Moves the pointer before pressing, so the press happens at p and not where the last command left
// it. The step gives the game a frame in which the button is down.
void Press(ScriptRunner& r, Vec2 p) {
  engine::Input::InjectPointerMove(p);
  engine::Input::InjectPointerDown(p, 0);
  r.Step();
}

// Comes after Press, in a frame of its own, so that the game sees the button go down and up in
// different frames.
void Release(ScriptRunner& r, Vec2 p) {
  engine::Input::InjectPointerUp(p, 0);
  r.Step();
}

// The shared path of tap, tap-text, hold and TapObject. The point is checked before anything is
// injected, so a refused tap leaves the input alone. A result without an error means the press was
// delivered, not that anything reacted to it.
Result TapAt(ScriptRunner& r, GameObject* o, const std::string& what, double holdSeconds) {
  // Positions are read from the layout next, so changes made since the last frame have to be
  // worked in first.
  engine::LayoutSystem::UpdateAll();
  auto p = TapPointOf(o);
  if (!p) return what + ": cannot find where " + o->Path() + " is on the screen";
  if (auto problem = TapProblem(o, *p)) return what + ": " + *problem;
  // From here on only the point is used and not the object, since the press may well destroy or
  // move it. The release goes to the same point even if the object has moved during a hold.
  Press(r, *p);
  if (holdSeconds > 0) r.StepSeconds(holdSeconds);
  Release(r, *p);
  return std::nullopt;
}

// Reads into a wider type first and then checks the range, so "2147483648" is refused instead of
// wrapping round. The whole string must be used up: "12a" fails because parsing stops at the "a",
// and an empty string fails too. The output is written only on success.
bool ParseInt32(const std::string& s, int32_t& out) {
  long long v = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || ptr != s.data() + s.size()) return false;
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
  out = static_cast<int32_t>(v);
  return true;
}

// from_chars accepts "inf" and "nan", which the last test refuses. Unlike ParseInt32 this can
// change the output and still return false: "12x" stores 12 and fails, so callers must look at the
// result first.
bool ParseFloat(const std::string& s, float& out) {
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && ptr == s.data() + s.size() && std::isfinite(out);
}

// A screenshot's name (checked to stay inside the folder) inside the screenshot folder, or the
// working directory when none is given.
std::string ScreenshotPath(const std::string& file) {
  std::filesystem::path p(file);
  if (!State().screenshotDir.empty()) p = std::filesystem::path(State().screenshotDir) / p;
  return p.string();
}


// Reads its arguments without a size test, so the argument count must have been checked before
// this is called. The same holds for the other Check functions here.
Result CheckHold(const ScriptLine& l) {
  float seconds = 0;
  if (!ParseFloat(l.args[1], seconds) || seconds < 0) return "hold: expected a number of seconds, got '" + l.args[1] + "'";
  return std::nullopt;
}

Result CheckKey(const ScriptLine& l) {
  if (engine::KeyFromName(l.args[0]) == engine::Key::Unknown) return "key: unknown key '" + l.args[0] + "'";
  return std::nullopt;
}

// Applies the same tests as the command's run function, so a wrong type or number shows up while
// the script is read and not halfway through it.
Result CheckSetPref(const ScriptLine& l) {
  const std::string& type = l.args[1];
  const std::string& value = l.args[2];
  if (l.args[0].empty()) return "set-pref: the key is empty";
  if (type == "int") {
    int32_t v = 0;
    if (!ParseInt32(value, v)) return "set-pref: '" + value + "' is not a 32-bit whole number";
  } else if (type == "float") {
    float v = 0;
    if (!ParseFloat(value, v)) return "set-pref: '" + value + "' is not a number";
  } else if (type != "string") {
    return "set-pref: the type must be int, float or string, not '" + type + "'";
  }
  return std::nullopt;
}

// The fourth conversion is there to catch trailing characters: "800x600" fills three values and
// passes, "800x600p" fills four and fails, and "800" fills only one. The sizes may have been
// written even when the result is false.
bool ParseSize(const std::string& s, int& w, int& h) {
  char x = 0;
  char tail = 0;
  return std::sscanf(s.c_str(), "%d%c%d%c", &w, &x, &h, &tail) == 3 && (x == 'x' || x == 'X') && w >= 16 &&
         h >= 16 && w <= 8192 && h <= 8192;
}

Result CheckResize(const ScriptLine& l) {
  int w = 0, h = 0;
  if (!ParseSize(l.args[0], w, h)) return "resize: expected WIDTHxHEIGHT (16 to 8192), got '" + l.args[0] + "'";
  return std::nullopt;
}

// Puts a command together with the optional check last. Without one the check stays an empty
// function, which must be tested before it is called because calling it would throw.
ScriptCommand Command(int minArgs, int maxArgs, std::string usage,
                      std::function<Result(ScriptRunner&, const ScriptLine&)> run,
                      std::function<Result(const ScriptLine&)> check = {}) {
  ScriptCommand c;
  c.minArgs = minArgs;
  c.maxArgs = maxArgs;
  c.usage = std::move(usage);
  c.check = std::move(check);
  c.run = std::move(run);
  return c;
}

}  // namespace

// A leading slash is optional, so "/Menu/Play" and "Menu/Play" find the same object. The active
// scene is asked first; if its match is missing or inactive, the persistent scene gets its turn. A
// null result covers an empty path, a missing object and an inactive one.
GameObject* FindActiveObjectByPath(const std::string& path) {
  if (path.empty()) return nullptr;
  std::string p = path[0] == '/' ? path.substr(1) : path;
  for (engine::Scene* s : {&engine::SceneManager::Active(), &engine::SceneManager::Persistent()}) {
    GameObject* o = s->FindPath(p);
    if (o && o->activeInHierarchy()) return o;
  }
  return nullptr;
}

// Interface objects answer with the centre of their rectangle. Others need a camera to turn a
// world position into a screen point, and without one that sees the object's layer there is no
// result.
std::optional<Vec2> TapPointOf(GameObject* o) {
  if (!o) return std::nullopt;
  if (auto* rt = o->GetComponent<engine::RectTransform>()) return rt->ScreenCenter();
  // A world object: the centre of its collider or picture, through a camera that sees its layer.
  engine::Vec3 centre = o->transform().Position();
  engine::Bounds3 b{};
  // The first component found decides: a 2D collider goes before the other collider type, and a
  // renderer counts only when there is neither.
  if (auto* c = o->GetComponent<engine::Collider2D>()) b = c->ColliderBounds();
  else if (auto* c3 = o->GetComponent<engine::Collider>()) b = c3->WorldBounds();
  else if (auto* r = o->GetComponent<engine::Renderer>()) b = r->RendererBounds();
  // Bounds from 2 to 6 in x give a centre of 4. The depth stays that of the transform, and with
  // empty bounds the transform's own position is used.
  if (!b.Empty()) centre = {(b.min.x + b.max.x) * 0.5f, (b.min.y + b.max.y) * 0.5f, centre.z};
  engine::Camera* cam = nullptr;
  auto cams = engine::Camera::allCameras();
  // Walks the list from its end, so when several cameras see the layer, the last one listed is
  // used.
  for (auto it = cams.rbegin(); it != cams.rend() && !cam; ++it)
    if ((*it)->SeesLayer(o->layer)) cam = *it;
  if (!cam) return std::nullopt;
  return cam->WorldToScreenPoint(centre);
}

// Returns nothing when a press at p would reach the object, otherwise the reason it would not. It
// injects no input, so it can be asked about several objects in turn, as tap-text does.
std::optional<std::string> TapProblem(GameObject* o, Vec2 p) {
  Vec2 s = engine::Screen::size();
  // Points on the edge count as inside. The test is written as a negation so that a coordinate
  // that is not a number also counts as outside.
  if (!(p.x >= 0 && p.y >= 0 && p.x <= s.x && p.y <= s.y))
    return o->Path() + " is outside the screen at " + PointText(p);
  GameObject* hit = engine::EventSystem::HitTest(p);
  // Both a RectTransform and a Canvas above it are needed to count as interface; an object with
  // only one of them is treated as a world object.
  bool isUi = o->GetComponent<engine::RectTransform>() && o->GetComponentInParent<engine::Canvas>();
  if (isUi) {
    if (!hit) return o->Path() + " does not catch the pointer at " + PointText(p) + " (no raycast target there)";
    // The element hit must be the object or one of its own parts; a hit on a
    // container behind it means the object itself does not catch the pointer.
    if (!o->IsAncestorOf(hit)) {
      // Tells two failures apart. If a panel around the button is hit, the button itself lets the
      // pointer through; if an unrelated dialog is hit, the dialog covers it.
      if (hit->IsAncestorOf(o))
        return o->Path() + " does not catch the pointer at " + PointText(p) + " (" + hit->Path() + " behind it does)";
      return o->Path() + " is covered by " + hit->Path() + " at " + PointText(p);
    }
  } else if (hit) {
    // A world object is never expected to be the hit itself, so only an interface element in front
    // of it counts as a problem.
    return o->Path() + " is covered by the interface element " + hit->Path() + " at " + PointText(p);
  }
  return std::nullopt;
}

void SetUiScriptBackend(engine::IBackend* backend, const std::string& screenshotDir) {
  State().backend = backend;
  State().screenshotDir = screenshotDir;
}

// The registered functions look up the backend when they run and not when they are registered, so
// this may be called before or after SetUiScriptBackend.
void RegisterUiScriptCommands() {
  // A press on a control that something else (a tutorial's overlay, a dialog) covers:
  // fails unless the control is covered, then presses there all the same, so the
  // script can show that the press changed nothing.
  ScriptRunner::RegisterCommand("tap-blocked",
                                Command(1, 1, "tap-blocked PATH", [](ScriptRunner& r, const ScriptLine& l) -> Result {
                                  GameObject* o = FindActiveObjectByPath(l.args[0]);
                                  if (!o) return "tap-blocked: no active object at '" + l.args[0] + "'";
                                  engine::LayoutSystem::UpdateAll();
                                  auto p = TapPointOf(o);
                                  if (!p) return "tap-blocked: cannot find where " + o->Path() + " is on the screen";
                                  // The answer is read the other way round from TapAt: having no
                                  // problem is the failure here.
                                  if (!TapProblem(o, *p))
                                    return "tap-blocked: " + o->Path() + " takes the press at " + PointText(*p);
                                  // Presses directly, because TapAt would refuse this very point.
                                  Press(r, *p);
                                  Release(r, *p);
                                  return std::nullopt;
                                }));
  ScriptRunner::RegisterCommand("tap", Command(1, 1, "tap PATH", [](ScriptRunner& r, const ScriptLine& l) -> Result {
                GameObject* o = FindActiveObjectByPath(l.args[0]);
                if (!o) return "tap: no active object at '" + l.args[0] + "'";
                return TapAt(r, o, "tap", 0);
              }));

  ScriptRunner::RegisterCommand("tap-text", Command(1, -1, "tap-text TEXT", [](ScriptRunner& r, const ScriptLine& l) -> Result {
                     // Quotes are optional: both tap-text "Play now" and tap-text Play now look
                     // for the same words, the first as a single argument and the second as the
                     // rest of the line.
                     std::string text = TextArgument(l);
                     // TapAt updates the layout as well, but the points of the candidates are
                     // already needed below to choose one.
                     engine::LayoutSystem::UpdateAll();
                     std::vector<engine::Selectable*> candidates;
                     for (auto* sel : engine::FindObjectsOfType<engine::Selectable>()) {
                       if (!sel->isActiveAndEnabled() || !sel->IsInteractable()) continue;
                       // Some selectables do not handle clicks; one that merely shows the text
                       // must not be taken for a button.
                       if (!dynamic_cast<engine::IPointerClickHandler*>(sel)) continue;
                       std::vector<engine::Text*> labels;
                       sel->gameObject()->GetComponentsInChildren<engine::Text>(labels);
                       for (auto* t : labels)
                         if (t->isActiveAndEnabled() && Shows(t->GetText(), text)) {
                           candidates.push_back(sel);
                           // One matching label is enough, so a button with two of them is listed
                           // once.
                           break;
                         }
                     }
                     if (candidates.empty()) return "tap-text: no active, interactable button shows '" + text + "'";
                     // The first one a tap reaches; a covered one is reported when none is reachable.
                     std::string firstProblem;
                     for (auto* sel : candidates) {
                       auto p = TapPointOf(sel->gameObject());
                       if (!p) continue;
                       auto problem = TapProblem(sel->gameObject(), *p);
                       // TapAt works out the point and checks it again, which keeps the press
                       // itself in one place.
                       if (!problem) return TapAt(r, sel->gameObject(), "tap-text", 0);
                       if (firstProblem.empty()) firstProblem = *problem;
                     }
                     return "tap-text '" + text + "': " + firstProblem;
                   }));

  ScriptRunner::RegisterCommand("hold", Command(2, 2, "hold PATH SECONDS", [](ScriptRunner& r, const ScriptLine& l) -> Result {
                 float seconds = 0;
                 // Parsed again because the check that ran while reading the script returns only a
                 // verdict and not the number.
                 if (!ParseFloat(l.args[1], seconds) || seconds < 0)
                   return "hold: expected a number of seconds, got '" + l.args[1] + "'";
                 GameObject* o = FindActiveObjectByPath(l.args[0]);
                 if (!o) return "hold: no active object at '" + l.args[0] + "'";
                 return TapAt(r, o, "hold", seconds);
               }, CheckHold));

  ScriptRunner::RegisterCommand("key", Command(1, 1, "key back|enter|space|f1..f12|a..z|0..9", [](ScriptRunner& r, const ScriptLine& l) -> Result {
                engine::Key k = engine::KeyFromName(l.args[0]);
                if (k == engine::Key::Unknown) return "key: unknown key '" + l.args[0] + "'";
                // Down and up are sent in separate frames, as with the pointer, so code that looks
                // at key state once a frame sees the key held for one.
                engine::RouteKey(k, true);
                r.Step();
                engine::RouteKey(k, false);
                r.Step();
                return std::nullopt;
              }, CheckKey));

  // A game controller's button, pressed and released as the window's controller events
  // would be (the D-pad moves the focus, A confirms, B and Start are the back key).
  ScriptRunner::RegisterCommand(
      "pad", Command(1, 1, "pad up|down|left|right|a|b|start", [](ScriptRunner& r, const ScriptLine& l) -> Result {
        static const std::pair<const char*, engine::PadButton> names[] = {
            {"up", engine::PadButton::Up},       {"down", engine::PadButton::Down}, {"left", engine::PadButton::Left},
            {"right", engine::PadButton::Right}, {"a", engine::PadButton::A},       {"b", engine::PadButton::B},
            {"start", engine::PadButton::Start}};
        // Names must match exactly, in lower case. There is no check function for this command, so
        // an unknown button is reported when the line runs.
        for (auto& [name, button] : names) {
          if (l.args[0] != name) continue;
          engine::RoutePad(button, true);
          r.Step();
          engine::RoutePad(button, false);
          r.Step();
          return std::nullopt;
        }
        return "pad: unknown button '" + l.args[0] + "' (up, down, left, right, a, b, start)";
      }));

  // The object with the visible focus ring, or "none".
  ScriptRunner::RegisterCommand(
      "expect-focus", Command(1, 1, "expect-focus PATH|none", [](ScriptRunner&, const ScriptLine& l) -> Result {
        engine::GameObject* focused = FocusedObject();
        // The word none is taken before any path lookup. An object of that name at the top of a
        // scene can still be reached as "/none", since the leading slash is dropped in the lookup.
        if (l.args[0] == "none")
          return focused ? Result("expect-focus: '" + focused->Name() + "' has the focus") : std::nullopt;
        engine::GameObject* wanted = FindActiveObjectByPath(l.args[0]);
        if (!wanted) return "expect-focus: no active object at '" + l.args[0] + "'";
        // Compares the objects themselves and not their names, so another object with the same
        // name does not pass.
        if (focused != wanted)
          return "expect-focus: '" + l.args[0] + "' does not have the focus (" +
                 (focused ? "'" + focused->Name() + "' has it" : std::string("nothing has it")) + ")";
        return std::nullopt;
      }));

  ScriptRunner::RegisterCommand("set-pref", Command(3, 3, "set-pref KEY int|float|string VALUE", [](ScriptRunner&, const ScriptLine& l) -> Result {
                     const std::string& key = l.args[0];
                     const std::string& type = l.args[1];
                     const std::string& value = l.args[2];
                     // Every test comes before the value is set, so a refused line changes no
                     // preference. Nothing is flushed here; a script that needs the value stored
                     // at once follows with save-prefs.
                     if (key.empty()) return "set-pref: the key is empty";
                     if (type == "int") {
                       int32_t v = 0;
                       if (!ParseInt32(value, v)) return "set-pref: '" + value + "' is not a 32-bit whole number";
                       engine::Prefs::SetInt(key, v);
                     } else if (type == "float") {
                       float v = 0;
                       if (!ParseFloat(value, v)) return "set-pref: '" + value + "' is not a number";
                       engine::Prefs::SetFloat(key, v);
                     } else if (type == "string") {
                       engine::Prefs::SetString(key, value);
                     } else {
                       return "set-pref: the type must be int, float or string, not '" + type + "'";
                     }
                     return std::nullopt;
                   }, CheckSetPref));

  ScriptRunner::RegisterCommand("save-prefs", Command(0, 0, "save-prefs", [](ScriptRunner&, const ScriptLine&) -> Result {
                                                 engine::PrefsStore& store = engine::PrefsStore::Current();
                                                 // Flushes the current store straight away, and the
                                                 // store's own message becomes the error text.
                                                 if (!store.Flush())
                                                   return "save-prefs: saving failed: " + store.Problem().message;
                                                 return std::nullopt;
                                               }));

  ScriptRunner::RegisterCommand("expect-text", Command(1, -1, "expect-text TEXT", [](ScriptRunner&, const ScriptLine& l) -> Result {
                        std::string text = TextArgument(l);
                        bool found = false;
                        std::vector<std::string> shown;
                        // The walk visits all texts even after a match. Up to 12 texts that are
                        // not empty and do not match are collected on the way, to show in the
                        // error what was there instead.
                        ForEachActiveText([&](GameObject*, engine::ITextDisplay& t) {
                          if (Shows(t.GetText(), text)) found = true;
                          else if (shown.size() < 12 && !t.GetText().empty()) shown.push_back(t.GetText());
                        });
                        if (found) return std::nullopt;
                        std::string msg = "expect-text: no active text shows '" + text + "'";
                        if (!shown.empty()) {
                          msg += "; shown are:";
                          for (auto& s : shown) msg += " '" + engine::Log::Neutralize(s) + "'";
                        }
                        return msg;
                      }));

  // One label, by its object's path: for numbers that may show in several places at once.
  ScriptRunner::RegisterCommand("expect-text-at", Command(2, -1, "expect-text-at PATH TEXT", [](ScriptRunner&, const ScriptLine& l) -> Result {
                        GameObject* o = FindActiveObjectByPath(l.args[0]);
                        if (!o) return "expect-text-at: no active object at '" + l.args[0] + "'";
                        std::string text = l.args[1];
                        // The rest of the line still contains the path, so the text is put
                        // together from the arguments. They are joined by one space each: HUD/Gold
                        // 1 200 looks for "1 200", and wider gaps survive only inside quotes.
                        for (size_t i = 2; i < l.args.size(); ++i) text += " " + l.args[i];
                        for (auto& c : o->Components())
                          if (auto* t = dynamic_cast<engine::ITextDisplay*>(c.get()); t && c->isActiveAndEnabled()) {
                            // The first enabled text display on the object decides, whether it
                            // matches or not; later ones are not looked at.
                            if (Shows(t->GetText(), text)) return std::nullopt;
                            return "expect-text-at: '" + l.args[0] + "' shows '" + engine::Log::Neutralize(t->GetText()) +
                                   "', not '" + text + "'";
                          }
                        return "expect-text-at: '" + l.args[0] + "' has no active text";
                      }));

  ScriptRunner::RegisterCommand("screenshot", Command(
                                                  1, 1, "screenshot FILE",
                                                  [](ScriptRunner&, const ScriptLine& l) -> Result {
                                                    // The same test as the check below, made again so
                                                    // that no path is built from a name that leaves the
                                                    // folder, even if the command is run without its
                                                    // check.
                                                    if (auto err = starhive::CheckOutputPath("screenshot", l.args[0]))
                                                      return err;
                                                    if (!State().backend) return "screenshot: no backend to draw with";
                                                    std::string path = ScreenshotPath(l.args[0]);
                                                    if (!State().backend->Screenshot(path))
                                                      return "screenshot: could not write '" + path + "' (see the log)";
                                                    return std::nullopt;
                                                  },
                                                  [](const ScriptLine& l) -> Result {
                                                    return starhive::CheckOutputPath("screenshot", l.args[0]);
                                                  }));

  // The GPU drawer against the software drawer on the current frame (a window drawing with
  // the GPU only): at most PERCENT of the pixels may have a channel off by more than TOLERANCE.
  ScriptRunner::RegisterCommand(
      "expect-gpu-like-software",
      Command(2, 3, "expect-gpu-like-software TOLERANCE PERCENT [PICTURE_PREFIX]",
              [](ScriptRunner&, const ScriptLine& l) -> Result {
                if (!State().backend) return "expect-gpu-like-software: no backend to draw with";
                int tolerance = 0;
                double percent = 0;
                try {
                  tolerance = std::stoi(l.args[0]);
                  percent = std::stod(l.args[1]);
                } catch (const std::exception&) {
                  return "expect-gpu-like-software: TOLERANCE and PERCENT are numbers";
                }
                std::string prefix = l.args.size() > 2 ? ScreenshotPath(l.args[2]) : std::string();
                engine::DrawingComparison c = State().backend->CompareWithSoftware(tolerance, prefix);
                if (!c.error.empty()) return "expect-gpu-like-software: " + c.error;
                // With 25 differing pixels in a 100x50 picture the share is 0.5 percent. The
                // factor 1.0 makes the multiplication one of doubles, so large sizes cannot
                // overflow an int. A width of zero counts as 100 percent different.
                double share =
                    c.width > 0 ? 100.0 * static_cast<double>(c.differing) / (1.0 * c.width * c.height) : 100;
                std::string figures = std::to_string(c.differing) + " of " + std::to_string(c.width) + "x" +
                                      std::to_string(c.height) + " pixels (" + std::to_string(share) +
                                      " %) off by more than " + std::to_string(tolerance) + ", largest difference " +
                                      std::to_string(c.maxDiff) + ", mean " + std::to_string(c.meanDiff);
                // Logged before the verdict, so the figures of a comparison that passes can be
                // read as well.
                engine::Log::Info("GPU against software: " + figures);
                // The limit itself still passes: a share of exactly PERCENT is accepted.
                if (share > percent) return "expect-gpu-like-software: " + figures;
                return std::nullopt;
              }));

  ScriptRunner::RegisterCommand("load-scene", Command(1, 1, "load-scene NAME", [](ScriptRunner& r, const ScriptLine& l) -> Result {
                                                 engine::SceneManager::Load(l.args[0]);
                                                 r.Step();
                                                 // Compared after a frame has run, to give the load a
                                                 // step in which to take effect. A name that does not
                                                 // become the active scene is reported here.
                                                 if (engine::SceneManager::ActiveName() != l.args[0])
                                                   return "load-scene: scene '" + l.args[0] + "' did not load";
                                                 return std::nullopt;
                                               }));

  ScriptRunner::RegisterCommand("resize", Command(1, 1, "resize WIDTHxHEIGHT", [](ScriptRunner& r, const ScriptLine& l) -> Result {
                                             int w = 0, h = 0;
                                             // CheckResize parses the same argument again, fails
                                             // the same way and supplies the error text, so the
                                             // wording exists only once.
                                             if (!ParseSize(l.args[0], w, h)) return CheckResize(l);
                                             if (!State().backend) return "resize: no backend";
                                             State().backend->SetScreenSize(w, h);
                                             // Runs one frame at the new size, so that the next
                                             // command meets a game that has already had a step
                                             // with it.
                                             r.Step();
                                             return std::nullopt;
                                           }, CheckResize));

  // The preference store as the game sees it: whether it can save, and how many transactions
  // it has committed (a turn commits once, a whole flight's completion once).
  ScriptRunner::SetDumpProvider("store", [] {
    // Looked up each time a dump is built, so the figures belong to the store that is current at
    // that moment.
    const engine::PrefsStore& store = engine::PrefsStore::Current();
    return Json{{"status", engine::StoreStatusName(store.Status())},
                {"commits", store.CommitCount()},
                {"pending", store.PendingCount()}};
  });

  ScriptRunner::SetDumpProvider("texts", [] {
    Json out = Json::array();
    // Lists the same texts that expect-text searches, in the same order, but includes empty ones
    // and sets no limit on their number.
    ForEachActiveText([&](GameObject* o, engine::ITextDisplay& t) {
      out.push_back(Json{{"path", o->Path()}, {"text", t.GetText()}});
    });
    return out;
  });
}

// Lets other code tap an object it has already found, with the same checks as the tap command and
// no hold. The object must not be null, because the error for a missing screen point reads its
// path. The text in what begins the error message.
std::optional<std::string> TapObject(ScriptRunner& runner, engine::GameObject* object, const std::string& what) {
  return TapAt(runner, object, what, 0);
}

}  // namespace starhive
