#pragma once
// The library ("Statistics"): three pages behind tab buttons — the statistics
// lines, the causes of death discovered so far, the achievements with their levels
// and rewards — and the library of flown sectors as a fourth tab, where a sector not
// passed can be flown again. Escape goes back to the main menu; Left/Right page the
// tabs.
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "foundation/InventoryItemId.h"
#include "progression/GameData.h"

namespace engine {
class Button;
class Image;
class ObjectPool;
class RectTransform;
class Text;
}  // namespace engine
namespace TextUtils {
class TextLocalization;
}
namespace Achievements {
class Achievement;
}
class GamePlayer;
class ProgressBar;
class SectorScrollList;

class StatisticsUpdater : public engine::Component {
 public:
  ENGINE_COMPONENT(StatisticsUpdater)

  // ---- designer settings ----
  std::vector<engine::Ref<engine::GameObject>> pages;  // statistics, causes of death, achievements
  engine::Ref<engine::GameObject> m_SectorLibrary;     // the sector library panel, the fourth tab
  // One tab button per page and a fourth for the sector library; the active one
  // shows m_TabActiveSprite and does not answer.
  std::vector<engine::Ref<engine::Button>> m_Tabs;
  std::string m_TabSprite, m_TabActiveSprite;
  engine::AudioClipRef m_SoundPage;

  static constexpr int kSectorTab = 3;
  static constexpr int kTabCount = 4;

  // Brings page idx (0 to 2) to the front: 0 puts page 1 and then page 0 in front,
  // 1 puts page 1 in front, 2 puts page 1 and then page 2 in front; any other idx
  // does nothing. Only the front page is shown.
  void ArrangePages(int idx);
  void ShowStatistics() { ShowTab(0); }
  void ShowDeaths() { ShowTab(1); }
  void ShowAchievements() { ShowTab(2); }
  void ShowSectorLibrary() { ShowTab(kSectorTab); }
  void ShowTab(int tab);
  void NextTab() { ShowTab((m_tab + 1) % kTabCount); }
  void PrevTab() { ShowTab((m_tab + kTabCount - 1) % kTabCount); }
  int CurrentTab() const { return m_tab; }
  void CloseScene();

  // "%COD_OPENED%", "%COD_TOTAL%", "%ACH_OPENED%" and "%ACH_TOTAL%".
  static void SetTokens();
  static void SetAchievementsToken();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void MarkTabs();
  int m_tab = 0;
  bool m_connected = false;
};

// One line of the statistics page: a localized label and the statistic's value.
class StatisticsViewButton : public engine::Component {
 public:
  ENGINE_COMPONENT(StatisticsViewButton)

  engine::Ref<TextUtils::TextLocalization> m_StatLabel;
  engine::Ref<engine::Text> m_StatValue;
  std::string m_StatID;       // text id, or several ids joined by "+"
  int32_t m_StatValueID = 0;  // the index given to Statistics::GetStatValue

  void Refresh();
  void Start() override;
};

class DeathesScrollList;

// One cause of death: its picture and name, a "new" badge while it is discovered
// and not yet looked at; a press shows its description.
class DeathViewButton : public engine::Component {
 public:
  ENGINE_COMPONENT(DeathViewButton)

  engine::Ref<engine::Button> button;
  engine::Ref<TextUtils::TextLocalization> CoDText;
  engine::Ref<engine::Image> CoDIcon;
  engine::Ref<engine::GameObject> NotificationIcon;  // optional

  // `index` is the catalogue index of the cause the row stands for (shown as cause 0
  // while undiscovered).
  void Setup(int index, DeathesScrollList* list);
  void HandleClick();
  int Index() const { return m_index; }
  bool Discovered() const { return _cod.Opened; }
  const GameData::CauseOfDeath& Cause() const { return _cod; }

  void Start() override;

 private:
  engine::Ref<DeathesScrollList> _scrollList;
  GameData::CauseOfDeath _cod;  // what the row shows: the cause, or cause 0 while undiscovered
  int m_index = 0;
  bool m_hooked = false;
};

class DeathesScrollList : public engine::Component {
 public:
  ENGINE_COMPONENT(DeathesScrollList)

  engine::Ref<engine::RectTransform> m_contentPanel;
  engine::Ref<engine::ObjectPool> buttonObjectPool;
  engine::AudioClipRef m_SoundOpen;  // played when a description opens

  void RefreshDisplay();
  void Start() override;
};

class AchievementsScrollList;

// One achievement: description with its goal, level marks, progress, rewards and the
// claim button.
class AchievementsViewButton : public engine::Component {
 public:
  ENGINE_COMPONENT(AchievementsViewButton)

  engine::Ref<engine::Button> button;  // the claim button
  engine::Ref<TextUtils::TextLocalization> description;
  std::vector<engine::Ref<engine::Image>> stageIcons;
  engine::Ref<ProgressBar> progressBar;
  engine::Ref<engine::Text> progressText;     // "7/10" under the bar
  engine::Ref<engine::Text> progressPercent;  // "70%" on the bar
  engine::Ref<engine::GameObject> labelCompleted;
  std::string shipIcon;                                    // the picture of a taken level's stage icon
  std::vector<engine::Ref<engine::GameObject>> rewardsIV;  // named by rewardMapping, each with a "Value" text
  engine::AudioClipRef m_claimSound;

  // Reward-icon object names and the items they stand for.
  static const std::map<std::string, InventoryItemId>& rewardMapping();

  void Setup(Achievements::Achievement* achievement, AchievementsScrollList* list);
  void Refresh();
  // Takes the current level's rewards: credits to the player (stored at once), items
  // to the inventory; then the row shows the next level.
  void Claim();
  Achievements::Achievement* GetAchievement() const { return achievement; }
  // The description's text with "{0}" replaced by the goal in its shortest form.
  static std::string FormatDescription(const std::string& format, float goal);
  static std::string ProgressText(const Achievements::Achievement& a);
  static int ProgressPercent(const Achievements::Achievement& a);

  void Start() override;
  void LateUpdate() override;

 private:
  void ApplyDescription();
  engine::Ref<AchievementsScrollList> scrollList;
  Achievements::Achievement* achievement = nullptr;
  std::vector<std::string> m_stageDefaults;
  std::string m_lastFormat;
  bool m_hooked = false;
};

class AchievementsScrollList : public engine::Component {
 public:
  ENGINE_COMPONENT(AchievementsScrollList)

  engine::Ref<engine::RectTransform> m_contentPanel;
  engine::Ref<engine::ObjectPool> buttonObjectPool;

  void RefreshDisplay();
  void Start() override;
};

// The library of flown sectors: the sectors not passed (with the fly-again button)
// and the sectors passed, switched by the arrow buttons.
class Library : public engine::Component {
 public:
  ENGINE_COMPONENT(Library)

  engine::Ref<SectorScrollList> m_ScrollList;
  engine::Ref<engine::Button> m_ButtonStart;
  engine::Ref<TextUtils::TextLocalization> m_Title;
  engine::Ref<engine::GameObject> m_EmptyNote;  // shown while the list has no row
  engine::AudioClipRef m_SoundPage;

  void ChooseSectorsToShow();
  void StartExpedition();
  void CloseScene();
  bool ShowsCompleted() const { return m_showCompleted; }

  void Start() override;
  void Update() override;

 private:
  GamePlayer* Player() const;
  engine::Ref<GamePlayer> m_GamePlayer;
  bool m_showCompleted = true;
  bool m_started = false;
};

void RegisterLibraryTypes();
