#pragma once
// The hangar ("Spaceship"): one ship of the fleet at a time with its picture, class,
// name and six upgradable parameters; the player pages through the fleet, buys
// ships, chooses the main ship and buys parameter upgrades. All rules and data
// belong to Spaceship and GamePlayer; the hangar shows them and calls their
// operations. Also the player-level panel shared with the main menu.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "ships/Spaceship.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine
namespace TextUtils {
class TextLocalization;
}
class GamePlayer;
class ProgressBar;
class SpaceshipParameterDetails;

// One parameter row. Every row listens to UpdateControls (refresh) and
// ActivateParameter (a row was clicked) from its creation to its destruction.
class SpaceshipUIParameter : public engine::Component {
 public:
  ENGINE_COMPONENT(SpaceshipUIParameter)

  // 0 energy, 1 air, 2 food, 3 fuel, 4 drones, 5 fuel penalty (speed).
  int32_t ParameterId = 0;
  // [0] fully upgraded, [1] an upgrade remains.
  std::vector<std::string> m_ProgressBarBack;
  engine::Ref<engine::Text> m_Values;
  engine::Ref<engine::Image> m_Background;
  engine::Ref<engine::Image> m_UpgradeIcon;
  // [0] an upgrade is affordable now, [1] not.
  std::vector<std::string> m_UpgradeIconStates;
  engine::Ref<engine::Image> m_Icon;
  engine::Ref<engine::GameObject> m_ParameterDetails;  // the one details panel of the hangar
  std::string m_NameID;
  engine::AudioClipRef m_SoundParameter;

  bool isSelected = false;
  bool clickedOnMe = false;
  float normX = 0;
  float selectedX = 0;

  // The parameter shown (a member of Spaceship()), or nullptr before AssignData
  // or once the ship is gone.
  Spaceship::SpaceshipParameter* Parameter() const;
  Spaceship* GetSpaceship() const { return m_Spaceship.Get(); }
  void SetParameter(Spaceship* ship, int parameterIndex);

  bool Selected() const { return isSelected; }
  // The row's own button.
  void SelectionHandler();
  void OnUpdateControls();
  void OnActivateParameter();
  void ShowParameterDetails();
  void HideParameterDetails(bool fast);
  SpaceshipParameterDetails* Details() const;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  static constexpr float kSelectedShift = 50.0f;
  static constexpr float kSelectedScale = 1.2f;

 private:
  engine::Ref<Spaceship> m_Spaceship;
  int m_parameterIndex = -1;
  bool m_connected = false;
};

// The details panel of the selected row: name and level, value and gain, the
// credit and mineral costs and the upgrade button. Shown and hidden by fading
// the object's opacity (its CanvasGroup); while hidden it takes no presses.
class SpaceshipParameterDetails : public engine::Component {
 public:
  ENGINE_COMPONENT(SpaceshipParameterDetails)

  engine::Ref<SpaceshipUIParameter> parent;
  engine::Ref<engine::Text> m_NameAndLevel;
  engine::Ref<engine::Text> m_Progress;
  engine::Ref<engine::Image> m_Icon;
  engine::Ref<engine::GameObject> m_Money;    // IconValue: credit cost
  engine::Ref<engine::GameObject> m_Mineral;  // IconValue: mineral cost
  engine::Ref<engine::GameObject> m_BottomPanel;
  engine::Ref<engine::Button> m_UpgradeButton;
  // Shown in place of the bottom panel when the parameter is fully upgraded (may be unset).
  engine::Ref<engine::GameObject> m_FullyUpgraded;

  SpaceshipUIParameter* Parent() const { return parent.Get(); }
  void Connect(SpaceshipUIParameter* row);
  // Opacity to 1 (or 0) over 0.25 s after 0.1 s; `fast`: at once.
  void FadeIn();
  void FadeOut(bool fast);
  bool Shown() const { return m_shown; }

  static constexpr float kFadeTime = 0.25f;
  static constexpr float kFadeDelay = 0.1f;
  static constexpr float kColorTime = 0.25f;
  static constexpr float kColorDelay = 0.5f;

 private:
  void SetTakesPresses(bool on);
  bool m_shown = false;
  engine::TweenHandle m_fade;
};

// The player-level panel: the level, the next level, the experience toward it and a bar.
class SpaceshipPlayerLevel : public engine::Component {
 public:
  ENGINE_COMPONENT(SpaceshipPlayerLevel)

  engine::Ref<engine::Text> m_CurrentLevel;
  engine::Ref<engine::Text> m_NextLevel;
  engine::Ref<engine::Text> m_Progress;
  engine::Ref<ProgressBar> m_ProgressBar;

  void Start() override;
  // Fills the panel from the profile (also from code when the numbers change).
  void Refresh();
};

class SpaceshipUpdater : public engine::Component {
 public:
  ENGINE_COMPONENT(SpaceshipUpdater)

  engine::Ref<Spaceship> m_SpaceShip;
  engine::Ref<GamePlayer> m_GamePlayer;
  std::vector<engine::Ref<engine::GameObject>> m_SpaceshipParameters;  // six rows
  engine::Ref<engine::Text> m_Money;
  std::vector<engine::Ref<engine::GameObject>> m_Minerals;  // IconValue slots
  engine::Ref<engine::Text> m_ShipName;
  engine::Ref<engine::Text> m_ShipClass;
  engine::Ref<engine::Text> m_SetMainLabel;
  engine::Ref<engine::Button> m_MainShipButton;
  engine::Ref<engine::Button> m_LaunchExpeditionButton;
  engine::Ref<engine::GameObject> m_ResourcesPanel;
  engine::Ref<engine::Image> m_SpaceshipImage;
  engine::Ref<engine::Image> m_LockIcon;
  engine::Ref<engine::GameObject> m_Curtain;
  engine::AudioClipRef m_OpenSound;
  engine::AudioClipRef m_SoundNextShip;
  engine::AudioClipRef m_SoundMainShip;
  engine::AudioClipRef m_SoundInfo;
  engine::AudioClipRef m_SoundUpgrade;
  engine::AudioClipRef m_SoundChangeName;
  engine::AudioClipRef m_SoundDisable;

  // Opacity of the picture of a ship above the player's level.
  static constexpr float kLockedPictureAlpha = 0.25f;

  void Awake() override;
  void Start() override;
  void Update() override;

  // ---- buttons ----
  void NextShip();
  void PrevShip();
  void SetMainShip();
  void StartExpedition();
  void CloseScene();
  // The details panel's upgrade button: buys the next improvement of the panel's row.
  void ImproveBtnPressed(SpaceshipParameterDetails* spd);
  // The same, for the designer call (which passes no argument): the rows' panel.
  void ImproveSelected();
  void InfoButtonClick();
  void ChangeNameButtonClick();
  void Cheats_Pumpitup();

  // ---- operations ----
  void AssignData();
  void UpdateControls();
  void UpdateControlsChangable();
  // 0 locked, 1 available (not owned), 2 owned.
  void SetMainShipButton(int type);

  SpaceshipUIParameter* Row(int index) const;
  Spaceship* Ship() const { return m_SpaceShip.Get(); }

 private:
  engine::Routine Opening();
  GamePlayer* Player() const;
  bool Busy() const;
};

void RegisterHangarTypes();
