#pragma once
// The cabin's pause: a button in the corner and the Escape (back) key open a menu
// over the cabin with Resume, Sound, Leave sector and Quit. While it is open the
// cabin takes no keys and its buttons lie under the menu's shade, so no turn can
// pass; Resume, Escape again or a second press of the corner button close it.
// Leave sector closes the menu and presses the cabin's own Leave button (the same
// question as before); Quit asks the game to quit, which saves.
// Sound switches the music and the effects together (the settings screen's two
// switches, stored at once). The settings screen itself is not reached from here:
// a flight lives in the cabin scene, and leaving the scene would end it.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"

class CabinPauseMenu : public engine::Component {
 public:
  ENGINE_COMPONENT(CabinPauseMenu)
  void Awake() override;
  void Update() override;

  void Open();
  void Close();
  void Toggle();
  void LeaveSector();
  // Both sounds off when any is on, else both on; the button's label says which.
  void ToggleSound();
  void QuitGame();
  bool IsOpen() const;
  // True while any cabin's pause menu is open (the cabin's key handling asks).
  static bool AnyOpen();

  engine::Ref<engine::GameObject> m_Panel;       // the shade and the buttons
  engine::Ref<engine::Button> m_LeaveButton;     // the cabin's Leave button
  engine::Ref<engine::GameObject> m_SoundLabel;  // a TextLocalization: "Sound: on" or "Sound: off"

 private:
  void ShowSound();
  long long openedFrame_ = -1;
};

void RegisterCabinPauseMenuTypes();
