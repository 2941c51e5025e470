#pragma once
// The scrolling surface of the galaxy map: the honeycomb of cells of the displayed
// galaxy (a button per known sector, an open button per empty cell next to a passed
// sector, a faded closed button per other cell) and what a press on a cell does.
// The cells come from the "GlobalMapSector" template through a pool.
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "galaxy/GlobalMapCell.h"
#include "galaxy/Sector.h"

namespace engine {
class Button;
class Image;
class ObjectPool;
class RectTransform;
class ScrollRect;
class Text;
}  // namespace engine
class GamePlayer;
class GlobalMapScrollList;
class PenaltySign;
class ProgressBar;

// One cell of the map.
class GlobalMapSector : public engine::Component {
 public:
  ENGINE_COMPONENT(GlobalMapSector)

  // ---- designer settings ----
  std::string m_BackComplete, m_BackInProgress, m_BackClosed;
  std::string m_DiffBackComplete, m_DiffStarsComplete, m_DiffBackInProgress, m_DiffStarsInProgress;
  engine::Ref<engine::Button> button;
  engine::Ref<engine::Text> m_SectorName, m_Distance, m_ProgressText;
  engine::Ref<ProgressBar> m_ProgressIndicator;
  engine::Ref<engine::Image> m_ProgressBack;
  engine::Ref<PenaltySign> m_PenaltySign;

  // A sector cell: alpha 1, launchable, row and column 0.
  void Setup(std::shared_ptr<Sector> currentSector, GlobalMapScrollList* currentList) {
    Setup(std::move(currentSector), currentList, 1.0f, true, 0, 0);
  }
  // An empty cell.
  void Setup(GlobalMapScrollList* currentList, float alpha, bool launchable, int row, int column) {
    Setup(nullptr, currentList, alpha, launchable, row, column);
  }
  void Setup(std::shared_ptr<Sector> currentSector, GlobalMapScrollList* currentList, float alpha, bool launchable,
             int row, int column);
  void HandleClick();

  const std::shared_ptr<Sector>& GetSector() const { return m_Sector; }
  bool IsLaunchable() const { return m_launchable; }
  int Row() const { return m_Row; }
  int Column() const { return m_Column; }
  // The colour the cell's texts and gauges took in the last Setup.
  engine::Color Tint() const { return m_tint; }

  void Start() override;

  // The text of the distance line and of the research line for a sector.
  static std::string DistanceText(const Sector& sector);
  static std::string ProgressText(const Sector& sector);
  // The integer nearest to best / full x 100, halves to even; 0 for a sector of no length.
  static int ResearchedPercent(const Sector& sector);
  // Difficulty x 100 / number of difficulty ranges (integer division), 0 without ranges.
  static int DifficultyPercent(const Sector& sector);

 private:
  engine::GameObject* Part(const char* name) const;
  void ShowAll(engine::GameObject* o);

  std::shared_ptr<Sector> m_Sector;
  engine::Ref<GlobalMapScrollList> m_ScrollList;
  bool m_launchable = false;
  int m_Row = 0, m_Column = 0;
  engine::Color m_tint{1, 1, 1, 1};
  bool m_hooked = false;
};

class GlobalMapScrollList : public engine::Component {
 public:
  ENGINE_COMPONENT(GlobalMapScrollList)

  static constexpr int SECTOR_WIDTH = 305;
  static constexpr int SECTOR_HEIGHT = 350;

  // ---- designer settings ----
  engine::Ref<engine::RectTransform> m_contentPanel;
  engine::Ref<engine::ObjectPool> buttonObjectPool;
  engine::Ref<engine::ScrollRect> scrollRect;
  engine::AudioClipRef m_SoundOpenSector;
  engine::AudioClipRef m_SoundClosedSector;
  float m_moveTime = 0.3f;  // seconds a cell takes from the centre to its place

  // ---- state of the last layout ----
  float m_locX = 0, m_locY = 0;
  float m_alpha = 1;
  float m_startX = 0, m_startY = 0;

  void RefreshDisplay();
  void ProcessButtonClick(const std::shared_ptr<Sector>& sectorToExplore, GlobalMapSector* svb);
  bool checkable(int row, int column) const;
  static bool checkLaunchable(const GlobalMapCell& gms);
  static bool checkLiveSector(const GlobalMapCell& gms);
  static float getAlpha(int i, int j, const GlobalMapGrid& globalMapCells);
  // True when a neighbour of (row, column) inside the grid shows a passed sector.
  static bool IsOpenCell(int row, int column, const GlobalMapGrid& globalMapCells);
  void calcXY(int row, int column);
  // The layout origin for a map of that size.
  void SetOrigin(int columns, int rows);
  // The content size the layout asks for.
  static engine::Vec2 ContentSize(int columns, int rows);
  // Scrolls so that the cell at (row, column) is as near the middle of the view as
  // the content allows.
  void ScrollTo(int row, int column);

  void Start() override;
  void OnEnable() override;

 private:
  void RemoveButtons();
  void AddButtons();
  GlobalMapSector* TakeButton(int row, int column);
  GamePlayer* Player();
  void PlayOpen();
  void PlayClosed();

  engine::Ref<GamePlayer> gamePlayer;
};
