/*
 * Fills the scrolling honeycomb of the galaxy map and answers presses on its cells. RefreshDisplay
 * returns the old cells to the pool, loads the page's grid, adds new cells and scrolls to the
 * newest sector, and that order matters: the views of known sectors are written into GamePlayer's
 * grid first, then the remaining cells read it to learn whether they are open or how faint to be.
 * A press runs from the button through GlobalMapSector::HandleClick to ProcessButtonClick, which
 * opens a dialog whose handler launches the expedition. Cells are pooled, so Setup has to undo
 * whatever an earlier use left behind.
 */
#include "screens/globalmap/GlobalMapSurface.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "audio/AudioManager.h"
#include "engine/audio/AudioFields.h"
#include "engine/core/Log.h"
#include "engine/core/TypeFields.h"
#include "engine/scene2d/ObjectPool.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "foundation/Constants.h"
#include "foundation/EventHub.h"
#include "galaxy/Honeycomb.h"
#include "progression/Episode.h"
#include "progression/GamePlayer.h"
#include "screens/cabin/CabinWidgets.h"
#include "screens/globalmap/SectorViews.h"
#include "text/LocalizationManager.h"
#include "ui/DialogActionConfirm.h"
#include "ui/DialogManager.h"

namespace {

std::string Localized(const char* id) {
  auto* loc = TextUtils::LocalizationManager::Instance();
  if (!loc) return std::string(id);
  return std::string(loc->GetString(id)->stringValue());
}

engine::Color FromColor32(Color32 c) { return engine::Color::FromRgba8(c.r, c.g, c.b, c.a); }

// Accepts null and components that are not graphics; the cast then yields null and nothing is
// coloured.
void SetColor(engine::Component* c, engine::Color color) {
  if (auto* g = dynamic_cast<engine::Graphic*>(c)) g->SetColor(color);
}

bool NotPassed(const Sector& s) { return s.Result() != Sector::ResultType::Passed; }

}  // namespace

// ---------------------------------------------------------------- one cell

int GlobalMapSector::ResearchedPercent(const Sector& sector) {
  if (!(sector.Distance() > 0)) return 0;
  return static_cast<int>(std::nearbyint(static_cast<double>(sector.DistanceBest()) * 100.0 / sector.Distance()));
}

// Scales the difficulty to the 0 to 100 of a progress bar by integer division: 2 out of 7 ranges
// gives 28. Without a player or ranges it returns 0 instead of dividing by zero.
int GlobalMapSector::DifficultyPercent(const Sector& sector) {
  GamePlayer* gp = GamePlayer::Instance();
  const int ranges = gp ? static_cast<int>(gp->m_SectorDifficultyRanges.size()) : 0;
  return ranges > 0 ? sector.Difficulty() * 100 / ranges : 0;
}

// A dark sector hides its length until it is passed. Other distances are shown times 100 with the
// fraction cut off, so 12.5 is formatted from 1250.
std::string GlobalMapSector::DistanceText(const Sector& sector) {
  const std::string units = Localized(Constants::TextIds::c_DISTANCE_UNITS);
  if (NotPassed(sector) && sector.SectorType() == Sector::Type::Penalty_DarkSector) return "??? " + units;
  return GamePlayer::FormatValue(static_cast<int64_t>(sector.Distance() * 100.0f)) + " " + units;
}

// Does not ask whether the sector is passed, since Setup uses this text just for sectors that are
// not.
std::string GlobalMapSector::ProgressText(const Sector& sector) {
  if (sector.SectorType() == Sector::Type::Penalty_DarkSector) return "??? %";
  return std::to_string(ResearchedPercent(sector)) + "%";
}

engine::GameObject* GlobalMapSector::Part(const char* name) const { return gameObject()->Find(name); }

// Switches on everything below o, at any depth, but not o itself.
void GlobalMapSector::ShowAll(engine::GameObject* o) {
  for (engine::GameObject* c : o->Children()) {
    c->SetActive(true);
    ShowAll(c);
  }
}

void GlobalMapSector::Start() {
  // Runs both from the engine and from Setup. Without this guard the button would get a second
  // listener and one press would be handled twice. If no button is found the flag stays false, and
  // the next call tries again.
  if (m_hooked) return;
  if (!button) button = engine::Ref<engine::Button>(gameObject()->GetComponent<engine::Button>());
  if (engine::Button* b = button.Get()) {
    engine::Ref<GlobalMapSector> self(this);
    b->onClick.AddListener([self] {
      if (self) self->HandleClick();
    });
    m_hooked = true;
  }
}

void GlobalMapSector::HandleClick() {
  // m_Sector is null for a cell without a sector; the list then takes the row and column from the
  // cell passed along.
  if (GlobalMapScrollList* list = m_ScrollList.Get()) list->ProcessButtonClick(m_Sector, this);
}

// Shows either a known sector or, with a null one, an empty cell that is open or closed. Row and
// column are stored in the empty case only, because a known sector carries its own position.
void GlobalMapSector::Setup(std::shared_ptr<Sector> currentSector, GlobalMapScrollList* currentList, float alpha,
                            bool launchable, int row, int column) {
  Start();  // the press is hooked even before the first frame of the cell
  m_Sector = std::move(currentSector);
  m_launchable = launchable;
  engine::GameObject* backObj = Part("Background");
  auto* background = backObj ? backObj->GetComponent<engine::Image>() : nullptr;
  // A pooled cell may still carry a penalty colour or a faded alpha, so the tint starts again from
  // white.
  if (background) background->SetColor({1, 1, 1, 1});

  if (const Sector* s = m_Sector.get()) {
    // Everything is switched on first and the parts that do not apply are hidden afterwards. In
    // the other order a reused cell would show parts it should hide, or miss parts that its last
    // use had switched off.
    ShowAll(gameObject());
    if (auto* t = m_SectorName.Get()) t->SetText(s->SectorName());
    if (auto* t = m_Distance.Get()) t->SetText(DistanceText(*s));
    if (engine::GameObject* quest = Part("QuestMark"))
      quest->SetActive(NotPassed(*s) && s->SectorType() == Sector::Type::Story);
    engine::Color color{1, 1, 1, 1};
    std::string diffBack, diffStars;
    if (NotPassed(*s)) {
      if (background) background->SetSprite(m_BackInProgress);
      if (Sector::IsPenalty(s->SectorType())) {
        color = FromColor32(Constants::UiColors::PenaltySector);
        if (background) background->SetColor(color);
      }
      if (PenaltySign* sign = m_PenaltySign.Get()) sign->Setup(*s, false);
      if (engine::GameObject* complete = Part("Complete")) complete->SetActive(false);
      const bool dark = s->SectorType() == Sector::Type::Penalty_DarkSector;
      if (ProgressBar* bar = m_ProgressIndicator.Get()) {
        bar->SetValue(dark ? 0 : ResearchedPercent(*s));
        SetColor(bar->gameObject()->GetComponent<engine::Image>(), color);
      }
      if (auto* t = m_ProgressText.Get()) {
        t->SetText(ProgressText(*s));
        t->SetColor(color);
      }
      if (auto* back = m_ProgressBack.Get()) back->SetColor(color);
      diffBack = m_DiffBackInProgress;
      diffStars = m_DiffStarsInProgress;
    } else {
      // Passed sectors share one colour whatever their type, and lose the penalty sign and the
      // progress part.
      color = engine::Color::FromRgba8(109, 253, 153, 255);
      if (background) background->SetSprite(m_BackComplete);
      if (PenaltySign* sign = m_PenaltySign.Get()) sign->gameObject()->SetActive(false);
      if (engine::GameObject* progress = Part("Progress")) progress->SetActive(false);
      diffBack = m_DiffBackComplete;
      diffStars = m_DiffStarsComplete;
    }
    // The pictures and the colour were chosen in the branches above, so both states share this
    // drawing code.
    if (engine::GameObject* o = Part("Difficulty_back"))
      if (auto* img = o->GetComponent<engine::Image>()) {
        img->SetSprite(diffBack);
        img->SetColor(color);
      }
    if (engine::GameObject* o = Part("Difficulty")) {
      if (auto* img = o->GetComponent<engine::Image>()) {
        img->SetSprite(diffStars);
        img->SetColor(color);
      }
      if (auto* bar = o->GetComponent<ProgressBar>()) bar->SetValue(DifficultyPercent(*s));
    }
    if (auto* t = m_SectorName.Get()) t->SetColor(color);
    if (auto* t = m_Distance.Get()) t->SetColor(color);
    m_tint = color;
  } else {
    // An empty cell shows its background and nothing else: all children go off, then that one
    // comes back on. An open cell is fully opaque whatever alpha was passed; a closed one takes
    // the alpha from getAlpha.
    for (engine::GameObject* c : gameObject()->Children()) c->SetActive(false);
    gameObject()->SetActive(true);
    if (backObj) backObj->SetActive(true);
    if (background) {
      background->SetSprite(launchable ? m_BackInProgress : m_BackClosed);
      background->SetColor({1, 1, 1, launchable ? 1.0f : alpha});
    }
    m_tint = {1, 1, 1, launchable ? 1.0f : alpha};
    m_Row = row;
    m_Column = column;
  }
  m_ScrollList = engine::Ref<GlobalMapScrollList>(currentList);
}

// ---------------------------------------------------------------- the surface

GamePlayer* GlobalMapScrollList::Player() {
  if (!gamePlayer) gamePlayer = engine::Ref<GamePlayer>(GamePlayer::Instance());
  return gamePlayer.Get();
}

void GlobalMapScrollList::Start() {
  m_alpha = 1;
  Player();
}

// Anchors the viewport to all four corners of its parent, so that it follows the parent's size.
void GlobalMapScrollList::OnEnable() {
  engine::ScrollRect* scroll = scrollRect.Get();
  if (engine::RectTransform* view = scroll ? scroll->viewRect() : nullptr) {
    view->m_anchorMin = {0, 0};
    view->m_anchorMax = {1, 1};
  }
}

bool GlobalMapScrollList::checkable(int row, int column) const {
  const GamePlayer* gp = gamePlayer.Get() ? gamePlayer.Get() : GamePlayer::Instance();
  return gp && HoneycombInside(row, column, gp->MAX_GLOBALMAP_ROWS, gp->MAX_GLOBALMAP_COLUMNS);
}

// A live cell is one whose grid entry holds a view. During AddButtons that means a known sector,
// since views of empty cells are not entered in the grid there.
bool GlobalMapScrollList::checkLiveSector(const GlobalMapCell& gms) {
  return gms.Type() != GlobalMapSectorType::Empty && gms.Sector() != nullptr;
}

bool GlobalMapScrollList::checkLaunchable(const GlobalMapCell& gms) {
  if (!checkLiveSector(gms)) return false;
  auto* view = dynamic_cast<GlobalMapSector*>(gms.Sector());
  return view && view->GetSector() && view->GetSector()->Result() == Sector::ResultType::Passed;
}

// A cell is open as soon as one of its honeycomb neighbours holds a passed sector. The column
// count is read from the first row, so the rows are taken to be equally long.
bool GlobalMapScrollList::IsOpenCell(int row, int column, const GlobalMapGrid& grid) {
  const int rows = static_cast<int>(grid.size());
  const int columns = rows > 0 ? static_cast<int>(grid[0].size()) : 0;
  for (auto [r, c] : HoneycombNeighbours(row, column))
    if (HoneycombInside(r, c, rows, columns) && checkLaunchable(grid[static_cast<size_t>(r)][static_cast<size_t>(c)]))
      return true;
  return false;
}

// Makes a closed cell fainter the further it lies from known sectors, looking up to 3 rows and
// columns away. The distance of a sector is the smaller of its row and column offsets: 2 rows and
// 3 columns away counts as 2 and gives 0.4. With nothing in the window d stays 4 and gives 0.2. A
// sector in the same row or column counts as 0, which is treated like 1 and gives 0.8.
float GlobalMapScrollList::getAlpha(int i, int j, const GlobalMapGrid& grid) {
  const int rows = static_cast<int>(grid.size());
  const int columns = rows > 0 ? static_cast<int>(grid[0].size()) : 0;
  int d = 4;
  // Even columns sit half a cell lower, so a cell there does not touch the adjacent columns in the
  // row above; in odd columns it is the row below. Those two corners are skipped, or they would
  // count as distance 1.
  const int cornerRow = j % 2 == 0 ? i - 1 : i + 1;
  for (int row = i - 3; row <= i + 3; ++row) {
    for (int column = j - 3; column <= j + 3; ++column) {
      if (row == cornerRow && (column == j - 1 || column == j + 1)) continue;
      if (!HoneycombInside(row, column, rows, columns)) continue;
      if (!checkLiveSector(grid[static_cast<size_t>(row)][static_cast<size_t>(column)])) continue;
      d = std::min(d, std::min(std::abs(i - row), std::abs(j - column)));
    }
  }
  return d == 0 ? 0.8f : 0.8f / static_cast<float>(d);
}

// Places the grid around the centre of the content. calcXY depends on this origin, so it must be
// set before a cell is placed or scrolled to.
void GlobalMapScrollList::SetOrigin(int columns, int rows) {
  m_startX = static_cast<float>((columns * -SECTOR_WIDTH) / 2);
  m_startY = static_cast<float>((rows * SECTOR_HEIGHT) / 2);
}

// Adds a margin of one cell on each side: 10 columns make the content 12 cells wide.
engine::Vec2 GlobalMapScrollList::ContentSize(int columns, int rows) {
  return {static_cast<float>(columns * SECTOR_WIDTH + 2 * SECTOR_WIDTH),
          static_cast<float>(rows * SECTOR_HEIGHT + 2 * SECTOR_HEIGHT)};
}

// Leaves its result in m_locX and m_locY, which the next call overwrites, so callers read them
// straight away. Rows run downwards, and even columns are lowered by half a cell to form the
// honeycomb.
void GlobalMapScrollList::calcXY(int row, int column) {
  m_locX = m_startX + static_cast<float>(column * SECTOR_WIDTH);
  m_locY = m_startY - static_cast<float>(row * SECTOR_HEIGHT);
  if (column % 2 == 0) m_locY -= SECTOR_HEIGHT / 2;
}

// Children that the pool does not own stay in place. The grid's pointers are cleared as well,
// because released cells get reused and a leftover pointer would make an empty place look like a
// known sector.
void GlobalMapScrollList::RemoveButtons() {
  if (engine::ObjectPool* pool = buttonObjectPool.Get()) {
    if (engine::RectTransform* content = m_contentPanel.Get())
      for (engine::GameObject* child : content->gameObject()->Children())
        if (pool->Owns(child)) pool->Release(child);
  }
  if (GamePlayer* gp = Player())
    for (auto& row : gp->m_globalMapCells)
      for (auto& cell : row)
        if (cell.Type() == GlobalMapSectorType::Sector) cell.SetSector(nullptr);
}

GlobalMapSector* GlobalMapScrollList::TakeButton(int row, int column) {
  engine::ObjectPool* pool = buttonObjectPool.Get();
  engine::RectTransform* content = m_contentPanel.Get();
  if (!pool || !content) return nullptr;
  engine::GameObject* o = pool->Get(content->gameObject());
  if (!o) return nullptr;
  o->transform().localScale = {1, 1, 1};
  calcXY(row, column);
  o->transform().localPosition = {0, 0, 0};
  // With a move time the cell glides from the centre to its place; otherwise it is put there at
  // once.
  if (m_moveTime > 0) engine::Tween::Move(o, {m_locX, m_locY, 0}, m_moveTime).SetOwner(this);
  else o->transform().localPosition = {m_locX, m_locY, 0};
  auto* cell = o->GetComponent<GlobalMapSector>();
  if (!cell) engine::Log::Error("GlobalMapScrollList: the cell template has no GlobalMapSector");
  return cell;
}

// Works in two passes. The first enters every known sector's view in the grid; the second fills
// the free places and depends on that, because IsOpenCell and getAlpha read the neighbours from
// the grid. Merged into one pass, a cell could be judged before the sector beside it was entered.
void GlobalMapScrollList::AddButtons() {
  GamePlayer* gp = Player();
  if (!gp) return;
  const int rows = gp->MAX_GLOBALMAP_ROWS, columns = gp->MAX_GLOBALMAP_COLUMNS;
  SetOrigin(columns, rows);
  for (const auto& [name, sector] : gp->GalaxySectors(gp->m_DisplayedGalaxy)) {
    if (!sector) continue;
    GlobalMapSector* cell = TakeButton(sector->GlobalMapRow(), sector->GlobalMapColumn());
    if (!cell) continue;
    // Known sectors count as launchable, so a press gets past the closed-cell check and reaches
    // their info dialog.
    cell->Setup(sector, this, 1, true, 0, 0);
    if (GlobalMapCell* gridCell = gp->Cell(sector->GlobalMapRow(), sector->GlobalMapColumn()))
      gridCell->SetSector(cell);
  }
  m_alpha = 0.8f;
  // A galaxy just reached has no sector yet: its start cell is open, so the map never
  // leaves the player without a cell to fly.
  const bool unexplored = gp->m_DisplayedGalaxy == gp->m_CurrentGalaxy && gp->GameNotFinished() &&
                          gp->GalaxySectors(gp->m_DisplayedGalaxy).empty();
  for (int column = 0; column < columns; ++column) {
    for (int row = 0; row < rows; ++row) {
      GlobalMapCell* gridCell = gp->Cell(row, column);
      // Places that already got a sector in the first pass are skipped, as are those outside the
      // map's shape.
      if (!gridCell || gridCell->Type() != GlobalMapSectorType::Sector || gridCell->Sector()) continue;
      GlobalMapSector* cell = TakeButton(row, column);
      if (!cell) continue;
      const bool start = unexplored && row == gp->START_GLOBALMAP_ROW && column == gp->START_GLOBALMAP_COLUMN;
      if (start || IsOpenCell(row, column, gp->m_globalMapCells)) {
        cell->Setup(this, m_alpha, true, row, column);
      } else {
        m_alpha = getAlpha(row, column, gp->m_globalMapCells);
        cell->Setup(this, m_alpha, false, row, column);
      }
    }
  }
  // The size goes to the layout element and to the rectangle itself, since ScrollTo reads the
  // content's size right after this and needs the new one.
  const engine::Vec2 size = ContentSize(columns, rows);
  if (engine::RectTransform* content = m_contentPanel.Get()) {
    if (auto* le = content->gameObject()->GetComponent<engine::LayoutElement>()) {
      le->m_preferredWidth = size.x;
      le->m_preferredHeight = size.y;
    }
    content->m_sizeDelta = size;
  }
}

// The old cells must go before LoadEpisodeMap, while the grid still describes the page they were
// built for. ScrollTo comes last because it needs the origin and content size set by AddButtons.
void GlobalMapScrollList::RefreshDisplay() {
  GamePlayer* gp = Player();
  RemoveButtons();
  if (!gp) return;
  gp->LoadEpisodeMap(gp->m_DisplayedGalaxy);
  AddButtons();
  // The newest sector of the page (the one flown last when it belongs here) in view.
  std::shared_ptr<Sector> newest;
  // The last sector in the list's order counts as the newest. The one flown last replaces it if it
  // lies in this galaxy and is still among the player's sectors.
  for (const auto& [name, sector] : gp->GalaxySectors(gp->m_DisplayedGalaxy))
    if (sector) newest = sector;
  if (gp->m_Sector && gp->m_Sector->Galaxy() == gp->m_DisplayedGalaxy &&
      gp->Sectors().Contains(gp->m_Sector->SectorName()))
    newest = gp->m_Sector;
  if (newest) ScrollTo(newest->GlobalMapRow(), newest->GlobalMapColumn());
  else ScrollTo(gp->START_GLOBALMAP_ROW, gp->START_GLOBALMAP_COLUMN);
}

void GlobalMapScrollList::ScrollTo(int row, int column) {
  engine::RectTransform* content = m_contentPanel.Get();
  engine::ScrollRect* scroll = scrollRect.Get();
  engine::RectTransform* view = scroll ? scroll->viewRect() : nullptr;
  if (!content) return;
  calcXY(row, column);
  const engine::Vec2 c = content->size();
  const engine::Vec2 v = view ? view->size() : engine::Vec2{};
  // The content's pivot is its centre; it may move by half the difference of the sizes.
  const float maxX = std::max(0.0f, (c.x - v.x) * 0.5f), maxY = std::max(0.0f, (c.y - v.y) * 0.5f);
  // Moving the content by the negated cell position brings the cell to the centre, within the
  // limits. With content 2400 wide and a view of 1000 the limit is 700, so a cell at -900 asks for
  // 900 and gets 700. Content smaller than the view has a limit of 0 and stays centred.
  content->SetAnchoredPosition({std::clamp(-m_locX, -maxX, maxX), std::clamp(-m_locY, -maxY, maxY)});
  // Otherwise motion left over from a drag could carry the view away from the chosen cell.
  if (scroll) scroll->StopMovement();
}

void GlobalMapScrollList::PlayOpen() { AudioManager::PlaySfx(m_SoundOpenSector); }
void GlobalMapScrollList::PlayClosed() { AudioManager::PlaySfx(m_SoundClosedSector); }

void GlobalMapScrollList::ProcessButtonClick(const std::shared_ptr<Sector>& sectorToExplore, GlobalMapSector* svb) {
  if (DialogManager::IsAnyDialogOpen()) return;
  GamePlayer* gp = Player();
  if (!gp || !svb) return;
  Episode* ep = gp->CurrentEpisode();
  const int attempts = ep ? ep->m_Attempts : 0;
  // With no life left a press does nothing at all, not even a sound; the choice is offered by the
  // map's own dialog.
  if (gp->m_EpisodeDynamics.Failures >= attempts) return;
  auto* confirm = DialogManager::FindDialog<DialogActionConfirm>();
  // On a finished galaxy, or once all five are finished, known sectors can still be inspected but
  // no new one can be started. This is tested before IsLaunchable, because a cell beside a passed
  // sector counts as open there too.
  const bool lookOnly = gp->m_DisplayedGalaxy < gp->m_CurrentGalaxy || gp->m_CurrentGalaxy >= 5;
  if (lookOnly && !sectorToExplore) {
    if (confirm) {
      confirm->SetModeSimpleYesConfirm(gp->m_CurrentGalaxy > 4 ? "ID_LAUNCH_ON_FINISHED_GAME"
                                                               : "ID_LAUNCH_ON_FINISHED_MAP");
      confirm->Open();
    }
    PlayClosed();
    return;
  }
  if (!svb->IsLaunchable()) {
    if (confirm) {
      confirm->SetModeSimpleYesConfirm("ID_GLOBALMAP_CANNOT_LAUNCH");
      confirm->Open();
    }
    PlayClosed();
    return;
  }
  if (sectorToExplore) {
    auto* info = DialogManager::FindDialog<DialogGlobalMapSectorInfo>();
    if (!info) {
      engine::Log::Error("GlobalMapScrollList: no DialogGlobalMapSectorInfo to show the sector in");
      return;
    }
    info->Setup(*sectorToExplore);
    info->CloseOnConfirm = true;
    info->CloseOnReject = true;
    // Flying a sector again is offered just while it is not passed and belongs to the current
    // galaxy. The launch sits on the dialog's reject button, which is made visible for it.
    if (NotPassed(*sectorToExplore) && gp->m_DisplayedGalaxy == gp->m_CurrentGalaxy) {
      EventHub::SendSimpleEvent(SimpleEvents::Tutorial_GM_FirstInfo);
      info->SetHideRejectButton(false);
      // The handler owns a share of the sector, so it stays valid even if the cell is reused
      // before the player answers.
      std::shared_ptr<Sector> again = sectorToExplore;
      info->SetRejectHandler([again] {
        if (GamePlayer* p = GamePlayer::Instance()) p->LaunchExpedition(again);
      });
    }
    info->Open();
    PlayOpen();
    return;
  }
  EventHub::SendSimpleEvent(SimpleEvents::Tutorial_GM_FirstSector);
  if (confirm) {
    // The position is copied out of the cell, since a pooled cell may stand for another place by
    // the time the question is answered.
    const int row = svb->Row(), column = svb->Column();
    confirm->SetQuestion("ID_CONFIRM_LAUNCH", "ID_YES", "ID_NO", [row, column] {
      if (GamePlayer* p = GamePlayer::Instance()) p->LaunchExpedition(row, column);
    });
    confirm->Open();
  }
  PlayOpen();
}

// Registers the designer-set members by name. Values that Setup works out, such as the sector, the
// tint and the position, are left out because they are written anew whenever the list is
// refreshed.
void RegisterGlobalMapSurfaceTypes() {
  engine::Register<GlobalMapSector>()
      .Field("m_BackComplete", &GlobalMapSector::m_BackComplete)
      .Field("m_BackInProgress", &GlobalMapSector::m_BackInProgress)
      .Field("m_BackClosed", &GlobalMapSector::m_BackClosed)
      .Field("m_DiffBackComplete", &GlobalMapSector::m_DiffBackComplete)
      .Field("m_DiffStarsComplete", &GlobalMapSector::m_DiffStarsComplete)
      .Field("m_DiffBackInProgress", &GlobalMapSector::m_DiffBackInProgress)
      .Field("m_DiffStarsInProgress", &GlobalMapSector::m_DiffStarsInProgress)
      .Field("button", &GlobalMapSector::button)
      .Field("m_SectorName", &GlobalMapSector::m_SectorName)
      .Field("m_Distance", &GlobalMapSector::m_Distance)
      .Field("m_ProgressText", &GlobalMapSector::m_ProgressText)
      .Field("m_ProgressIndicator", &GlobalMapSector::m_ProgressIndicator)
      .Field("m_ProgressBack", &GlobalMapSector::m_ProgressBack)
      .Field("m_PenaltySign", &GlobalMapSector::m_PenaltySign)
      .Method("HandleClick", &GlobalMapSector::HandleClick);
  engine::Register<GlobalMapScrollList>()
      .Field("m_contentPanel", &GlobalMapScrollList::m_contentPanel)
      .Field("buttonObjectPool", &GlobalMapScrollList::buttonObjectPool)
      .Field("scrollRect", &GlobalMapScrollList::scrollRect)
      .Field("m_SoundOpenSector", &GlobalMapScrollList::m_SoundOpenSector)
      .Field("m_SoundClosedSector", &GlobalMapScrollList::m_SoundClosedSector)
      .Field("m_moveTime", &GlobalMapScrollList::m_moveTime)
      .Method("RefreshDisplay", &GlobalMapScrollList::RefreshDisplay);
}
