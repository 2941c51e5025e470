/*
 * Queues input events and turns them into per-frame state that the game can poll. The Inject calls
 * append to one queue, Update drains it in arrival order into a single shared State, and the query
 * methods read that State. Held flags last across frames, while down and up flags, scroll and
 * touch deltas belong to one Update. A second Update in the same frame would therefore wipe the
 * flags raised by the first before the game had read them.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <deque>
#include <string>

#include "engine/core/Engine.h"

namespace engine {
namespace {

constexpr int kButtons = 3;
constexpr size_t kKeys = static_cast<size_t>(Key::Count);

enum class EvType { Move, Down, Up, Scroll, Touch, KeyDown, KeyUp, ReleaseAll };

// The pointer Inject calls fill the first four fields by position, so their order matters. A
// scroll event carries its delta in pos.
struct Event {
  EvType type;
  Vec2 pos{};
  int button = 0;
  bool fromTouch = false;
  int64_t finger = 0;
  TouchPhase phase = TouchPhase::Began;
  float pressure = 1;
  Key key = Key::Unknown;
};

struct State {
  std::deque<Event> queue;
  Vec2 mouse{};
  bool mousePresent = false;
  bool fromTouch = false;
  std::array<bool, kButtons> held{}, down{}, up{};
  Vec2 scroll{};
  std::vector<Touch> touches;
  bool pressureSupported = false;
  std::array<bool, kKeys> keyHeld{}, keyDown{}, keyUp{};
};

State& S() {
  static State s;
  return s;
}

// Values outside the enum's range, negatives and Count included, map to slot 0, which is Unknown.
// Update and the key queries treat slot 0 as no key, so a bad value cannot index past the arrays.
size_t KeyIndex(Key k) {
  auto i = static_cast<size_t>(k);
  return i < kKeys ? i : 0;
}

void Push(Event e) { S().queue.push_back(e); }

// Indexed by the numeric Key value, so entries must keep the enum's order: "back" sits at 1
// because Key::Back is 1.
constexpr std::array<std::string_view, kKeys> kKeyNames = {
    "unknown", "back", "enter", "space", "tab", "backspace", "delete", "insert", "home", "end", "pageup",
    "pagedown", "up", "down", "left", "right", "lshift", "rshift", "lctrl", "rctrl", "lalt", "ralt",
    "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12",
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r", "s", "t",
    "u", "v", "w", "x", "y", "z", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};

}  // namespace

std::string_view KeyName(Key key) { return kKeyNames[KeyIndex(key)]; }

// Lower-cases ASCII letters, tries the aliases, then searches the table. "ESC" becomes "esc" and
// gives Key::Back, whose own table name is "back"; a name without a match gives Unknown.
Key KeyFromName(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (lower == "escape" || lower == "esc") return Key::Back;
  if (lower == "return") return Key::Enter;
  for (size_t i = 1; i < kKeys; ++i)
    if (kKeyNames[i] == lower) return static_cast<Key>(i);
  return Key::Unknown;
}

void Input::InjectPointerMove(Vec2 p, bool fromTouch) { Push({EvType::Move, p, 0, fromTouch}); }
void Input::InjectPointerDown(Vec2 p, int button, bool fromTouch) { Push({EvType::Down, p, button, fromTouch}); }
void Input::InjectPointerUp(Vec2 p, int button, bool fromTouch) { Push({EvType::Up, p, button, fromTouch}); }
void Input::InjectScroll(Vec2 d) { Push({EvType::Scroll, d}); }
void Input::InjectTouch(int64_t finger, TouchPhase phase, Vec2 p, float pressure) {
  Event e{EvType::Touch, p};
  e.finger = finger;
  e.phase = phase;
  e.pressure = std::clamp(pressure, 0.0f, 1.0f);
  Push(e);
}
void Input::InjectKeyDown(Key k) {
  Event e{EvType::KeyDown};
  e.key = k;
  Push(e);
}
void Input::InjectKeyUp(Key k) {
  Event e{EvType::KeyUp};
  e.key = k;
  Push(e);
}
// Takes effect at once, unlike the Inject calls, which wait in the queue.
void Input::SetPressureSupported(bool v) { S().pressureSupported = v; }
void Input::InjectReleaseAll() { Push({EvType::ReleaseAll}); }

void Input::Update() {
  State& s = S();
  // Held flags are left alone here, so a button kept down still reads as held while its down flag
  // drops after one frame.
  s.down = {};
  s.up = {};
  s.keyDown = {};
  s.keyUp = {};
  s.scroll = {};
  // Touches that ended last frame are gone; the rest are stationary until moved.
  s.touches.erase(std::remove_if(s.touches.begin(), s.touches.end(),
                                 [](const Touch& t) {
                                   return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                                 }),
                  s.touches.end());
  for (Touch& t : s.touches) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }

  // Apply events in order, but stop before one that would undo a change made
  // this frame (a release right after its press): it waits for the next frame.
  while (!s.queue.empty()) {
    // The event leaves the queue only at the pop after the switch. A return inside the switch
    // keeps it at the front, with everything behind it still in order.
    const Event e = s.queue.front();
    switch (e.type) {
      case EvType::Move:
        s.mouse = e.pos;
        s.mousePresent = true;
        s.fromTouch = e.fromTouch;
        break;
      case EvType::Down:
      case EvType::Up: {
        // An unknown button is dropped before it can move the pointer or index the arrays.
        if (e.button < 0 || e.button >= kButtons) break;
        bool press = e.type == EvType::Down;
        // With Down and Up of button 0 queued together, the first Update sets down[0] and stops at
        // the Up. The next one clears down[0], then applies the Up and sets up[0].
        if (press ? s.up[e.button] : s.down[e.button]) return;
        s.mouse = e.pos;
        s.mousePresent = true;
        s.fromTouch = e.fromTouch;
        // A repeated press, or a release of a button that is not held, moves the pointer but
        // raises no flag.
        if (press && !s.held[e.button]) {
          s.held[e.button] = true;
          s.down[e.button] = true;
        } else if (!press && s.held[e.button]) {
          s.held[e.button] = false;
          s.up[e.button] = true;
        }
        break;
      }
      case EvType::Scroll:
        s.scroll = s.scroll + e.pos;
        break;
      case EvType::Touch: {
        auto it = std::find_if(s.touches.begin(), s.touches.end(),
                               [&](const Touch& t) { return t.fingerId == e.finger; });
        if (e.phase == TouchPhase::Began) {
          if (it != s.touches.end()) {
            // The finger came back in the frame its last touch ended. Waiting lets the ended touch
            // be seen and removed before a new entry is made.
            if (it->phase == TouchPhase::Ended || it->phase == TouchPhase::Canceled) return;
            it->position = e.pos;
            it->pressure = e.pressure;
            break;
          }
          Touch t;
          t.fingerId = e.finger;
          t.position = e.pos;
          t.phase = TouchPhase::Began;
          t.pressure = e.pressure;
          s.touches.push_back(t);
        } else if (it != s.touches.end()) {
          bool ending = e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled;
          if (ending && it->phase == TouchPhase::Began) return;  // seen for one frame first
          // After the next Update has removed this touch, the waiting event finds no entry and is
          // dropped.
          if (it->phase == TouchPhase::Ended || it->phase == TouchPhase::Canceled) return;
          // Deltas add up over the frame: from x = 10, moves to 13 and then 15 give 3 + 2 = 5.
          it->deltaPosition = it->deltaPosition + (e.pos - it->position);
          it->position = e.pos;
          it->pressure = e.pressure;
          // A touch that moves in its first frame stays Began, so the start is not hidden.
          if (ending) it->phase = e.phase;
          else if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
        }
        break;
      }
      case EvType::KeyDown:
      case EvType::KeyUp: {
        size_t k = KeyIndex(e.key);
        if (k == 0) break;
        bool press = e.type == EvType::KeyDown;
        // Same rule as for buttons, tracked per key: a key's press and release never share a frame
        // through this path.
        if (press ? s.keyUp[k] : s.keyDown[k]) return;
        if (press && !s.keyHeld[k]) {
          s.keyHeld[k] = true;
          s.keyDown[k] = true;
        } else if (!press && s.keyHeld[k]) {
          s.keyHeld[k] = false;
          s.keyUp[k] = true;
        }
        break;
      }
      case EvType::ReleaseAll:
        for (int b = 0; b < kButtons; ++b)
          if (s.held[b]) {
            s.held[b] = false;
            s.up[b] = true;
          }
        for (size_t k = 0; k < kKeys; ++k)
          if (s.keyHeld[k]) {
            s.keyHeld[k] = false;
            s.keyUp[k] = true;
          }
        // The canceled touches stay listed until the next Update removes them; later moves of
        // those fingers are ignored until a new Began.
        for (Touch& t : s.touches) t.phase = TouchPhase::Canceled;
        break;
    }
    s.queue.pop_front();
  }
}

// Also drops queued events and the pressure flag, which has to be set again afterwards.
void Input::Reset() { S() = State{}; }

Vec2 Input::mousePosition() { return S().mouse; }
bool Input::mousePresent() { return S().mousePresent; }
bool Input::pointerFromTouch() { return S().fromTouch; }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < kButtons && S().down[b]; }
bool Input::GetMouseButton(int b) { return b >= 0 && b < kButtons && S().held[b]; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < kButtons && S().up[b]; }
Vec2 Input::mouseScrollDelta() { return S().scroll; }

int Input::touchCount() { return static_cast<int>(S().touches.size()); }
Touch Input::GetTouch(int i) {
  auto& t = S().touches;
  // An index out of range yields a default Touch, whose phase is Began, so check touchCount first.
  return i >= 0 && i < static_cast<int>(t.size()) ? t[i] : Touch{};
}
const std::vector<Touch>& Input::touches() { return S().touches; }
bool Input::touchPressureSupported() { return S().pressureSupported; }

bool Input::GetKeyDown(Key k) { return KeyIndex(k) != 0 && S().keyDown[KeyIndex(k)]; }
bool Input::GetKey(Key k) { return KeyIndex(k) != 0 && S().keyHeld[KeyIndex(k)]; }
bool Input::GetKeyUp(Key k) { return KeyIndex(k) != 0 && S().keyUp[KeyIndex(k)]; }
// Counts mouse buttons as well as keys, but not entries in the touch list.
bool Input::anyKeyDown() {
  auto& s = S();
  return std::any_of(s.keyDown.begin(), s.keyDown.end(), [](bool b) { return b; }) ||
         std::any_of(s.down.begin(), s.down.end(), [](bool b) { return b; });
}

size_t Input::PendingEventCount() { return S().queue.size(); }

}  // namespace engine

namespace engine {
namespace {
// The engine's reset (around every test, at the end of a run) forgets
// the pointer, touch and key state.
[[maybe_unused]] const int kResetListener = Engine::AddResetListener([] { Input::Reset(); });
}  // namespace
}  // namespace engine
