#pragma once
// The galaxy map screen ("GlobalMap"): pages through the galaxies reached so far,
// carries the lives of the current galaxy and plays what follows a flight — the
// loss of a life with its message, the choice offered when no life is left, the
// story step of a finished galaxy and the request to rate the game.
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"

namespace engine {
class Image;
class Text;
class Animation;
}  // namespace engine
namespace TextUtils {
class TextLocalization;
}
class GamePlayer;
class GlobalMapScrollList;

// One life icon.
class GlobalMapLife : public engine::Component {
 public:
  ENGINE_COMPONENT(GlobalMapLife)
  std::string m_DeadShip;  // picture of a lost life
  engine::AudioClipRef m_PlayDeadClip;
  engine::Ref<engine::Image> m_Image;  // the icon's picture (default: the object's own)

  void Setup(bool dead);
  void PlayDead();
  bool IsDead() const { return m_dead; }

 private:
  engine::Image* Picture();
  bool m_dead = false;
};

class GlobalMapLivesPanel : public engine::Component {
 public:
  ENGINE_COMPONENT(GlobalMapLivesPanel)
  engine::Ref<engine::GameObject> m_contentPanel;
  std::string m_lifeTemplate = "GlobalMapLife";

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnPlayDead();
  void OnLivesRestored();
  // Builds the icons once (the screen's start-up asks for it before it counts a new failure).
  void EnsureBuilt();
  GlobalMapLife* RememberedLife() const { return m_globalMapLife.Get(); }
  // Living and lost icons, in child order.
  std::vector<GlobalMapLife*> Lives() const;

 private:
  void Build();
  engine::Ref<GlobalMapLife> m_globalMapLife;
  bool m_built = false;
};

// Shows the pictures of the displayed galaxy: the map's backgrounds, or the
// expedition's with `Expedition` set; redraws on BackgroundChanged.
class Background : public engine::Component {
 public:
  ENGINE_COMPONENT(Background)
  std::vector<engine::Ref<engine::Image>> m_Images;  // default: the object's own image
  bool Expedition = false;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void SetBackground();
};

class GlobalMap : public engine::Component {
 public:
  ENGINE_COMPONENT(GlobalMap)

  // ---- designer settings ----
  engine::Ref<GlobalMapScrollList> m_ScrollList;
  engine::Ref<engine::GameObject> m_PrevMapButton, m_NextMapButton, m_ComicsButton;
  engine::Ref<engine::Image> m_Curtain;
  engine::Ref<engine::GameObject> m_LivesPanel;
  engine::AudioClipRef m_OpenSound;
  engine::AudioClipRef m_PageSound;  // a page change
  engine::Ref<engine::Text> m_GalaxyNumberLabel;
  engine::Ref<engine::Text> m_GalaxyTitle;                         // "Galaxy IV"
  engine::Ref<TextUtils::TextLocalization> m_GalaxyNameLabel;      // the galaxy's name
  float m_curtainTime = 1.0f;

  static constexpr const char* kRatemePref = "rateme";

  void NextMap();
  void PrevMap();
  void ShowComics();
  void ShowSpaceshipScene();
  void CloseScene();
  void Privacy();
  static std::string GetRomanNumber(int number);
  static bool GetRatemeSetting();
  static void SetRatemeSetting(bool isOn);

  void Awake() override;
  void Start() override;
  void Update() override;

  // The galaxy set-up of a page (also run by the page buttons).
  void SetupGalaxy();

 private:
  engine::Routine RecentFailure();
  engine::Routine LastFailure();
  engine::Routine NoLivesFollowUp(bool restore);
  engine::Routine RateMe();
  void OpenNoLivesDialog();

  engine::Ref<GamePlayer> m_GamePlayer;
  engine::TweenHandle m_curtainFade;
};

void RegisterGlobalMapTypes();
