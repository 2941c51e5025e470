#include "ui/DialogKeys.h"

#include <cctype>

namespace {
engine::Key& CurrentKey() {
  // No reset: RaisedByKey sets it for one call and puts the previous key back.
  static engine::Key key = engine::Key::Unknown;
  return key;
}
}  // namespace

RaisedByKey::RaisedByKey(engine::Key key) : m_previous(CurrentKey()) { CurrentKey() = key; }
RaisedByKey::~RaisedByKey() { CurrentKey() = m_previous; }
engine::Key RaisedByKey::Current() { return CurrentKey(); }

std::string KeyLabel(engine::Key key) {
  switch (key) {
    case engine::Key::Unknown: return {};
    case engine::Key::Back: return "Esc";
    case engine::Key::Enter: return "Enter";
    case engine::Key::Space: return "Space";
    default: break;
  }
  // "l" -> "L", "f5" -> "F5", "pageup" -> "Pageup".
  std::string name(engine::KeyName(key));
  if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  return name;
}
