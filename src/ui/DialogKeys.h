#pragma once
// The keyboard in dialogs. A question that a key raised takes that same key again
// as "go on" (Enter on the cabin ends the turn; if that asks first, Enter again
// ends it), Enter always goes on, and the back key (Escape) cancels or goes back.
// Each dialog button shows the key that presses it.
//
//   { RaisedByKey raised(engine::Key::Enter); endTurnButton->Press(); }
//   // a dialog opened during the press: RaisedByKey::Current() == Key::Enter
#include <string>

#include "engine/input/Input.h"

class RaisedByKey {
 public:
  explicit RaisedByKey(engine::Key key);
  ~RaisedByKey();
  RaisedByKey(const RaisedByKey&) = delete;
  RaisedByKey& operator=(const RaisedByKey&) = delete;
  // The key whose press is being handled; Key::Unknown outside such a press.
  static engine::Key Current();

 private:
  engine::Key m_previous;
};

// How a button shows its key: "Enter", "Esc", "Space", "L", "1".
std::string KeyLabel(engine::Key key);
