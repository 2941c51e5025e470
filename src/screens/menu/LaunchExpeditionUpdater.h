#pragma once
// The main menu ("LaunchExpedition"): leads to the galaxy map (which launches
// the first expedition at once on a new profile), the hangar, the library, the
// settings and the comics, shows the news badges, and asks before quitting.
#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}
class GamePlayer;

class LaunchExpeditionUpdater : public engine::Component {
 public:
  ENGINE_COMPONENT(LaunchExpeditionUpdater)
  engine::Ref<GamePlayer> m_GamePlayer;
  engine::AudioClipRef m_OpenSettings;  // played by the settings button's own sound
  engine::Ref<engine::GameObject> m_StatsNotificationIcon;
  // The player panel's credits (the level and experience are its SpaceshipPlayerLevel).
  engine::Ref<engine::Text> m_Credits;

  void Start() override;
  void Update() override;

  void StartExpedition();
  void ShowSpaceshipScene();
  void ShowLibraryScene();
  void ShowSettings();
  void ShowComics();
  // The back key: asks whether to quit.
  void AskExit();

  // Whether the library has news: a cause of death not yet looked at or an achievement not yet taken.
  static bool LibraryHasNews();
  // How many: the causes not yet looked at plus the achievements whose reward waits.
  static int LibraryNewsCount();

 private:
  GamePlayer* Player() const;
};

// The badge on the hangar button: shown when some upgrade or ship can be bought.
class SpaceShipUpgradeIcon : public engine::Component {
 public:
  ENGINE_COMPONENT(SpaceShipUpgradeIcon)
  engine::Ref<engine::GameObject> m_upgradeIcon;

  void Start() override;
};

void RegisterMenuTypes();
