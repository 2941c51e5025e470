// The galaxy map: the honeycomb layout and its neighbour rule, the fade of closed
// cells, what a cell and the sector views show, the press rules in their order, the
// lives panel and the Roman page numbers.
#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/core/Templates.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/PrefsStore.h"
#include "engine/input/Input.h"
#include "engine/platform/PlatformDoubles.h"
#include "engine/platform/Settings.h"
#include "engine/scene2d/ObjectPool.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiRuntime.h"
#include "engine/ui/UiTypes.h"
#include "expedition/ExpeditionTestSupport.h"
#include "foundation/EventHub.h"
#include "galaxy/Honeycomb.h"
#include "screens/ScreenRegistration.h"
#include "screens/cabin/CabinWidgets.h"
#include "screens/cabin/ExpeditionDialogViews.h"
#include "screens/globalmap/GlobalMap.h"
#include "screens/globalmap/GlobalMapSurface.h"
#include "screens/globalmap/SectorViews.h"
#include "support/ScreenFixture.h"
#include "text/TextLocalization.h"
#include "text/TextRegistration.h"
#include "ui/DialogActionConfirm.h"
#include "ui/DialogManager.h"
#include "ui/UiRegistration.h"

namespace {

using expedition_test::ExpeditionFixture;

// Builds a sector that stands alone, outside the player's stored sectors, so a test can pass it to
// views and dialogs directly. The full distance is fixed at 2.0, which the texts below show as
// 200; a best distance of 1.0 therefore reads as 50 percent researched.
std::shared_ptr<Sector> MakeSector(int row, int column, Sector::ResultType result,
                                   Sector::Type type = Sector::Type::Normal) {
  auto s = std::make_shared<Sector>();
  s->SetSectorName("S" + std::to_string(row) + std::to_string(column));
  s->SetGlobalMapRow(row);
  s->SetGlobalMapColumn(column);
  s->SetResult(result);
  s->SetSectorType(type);
  s->SetDistance(2.0f);
  return s;
}

// A grid of sector cells; the views that show sectors live under one holder object.
class Grid {
 public:
  // Each cell starts as a sector cell with no view set, which the tests below treat as empty. Only
  // cells passed to Show get a view.
  Grid(int rows, int columns)
      : cells(static_cast<size_t>(rows), std::vector<GlobalMapCell>(static_cast<size_t>(columns),
                                                                    GlobalMapCell(GlobalMapSectorType::Sector))),
        holder_(engine::GameObject::MakeDetached("Views")) {}
  // Shows a sector in the cell (row, column).
  void Show(int row, int column, Sector::ResultType result) {
    // The view is a child of the holder, so the holder owns it and the cell only gets a pointer to
    // it. The null list is enough here because these views are never pressed.
    auto* view = holder_->CreateChild("Cell")->AddComponent<GlobalMapSector>();
    view->Setup(MakeSector(row, column, result), nullptr);
    cells[static_cast<size_t>(row)][static_cast<size_t>(column)].SetSector(view);
  }
  GlobalMapGrid cells;

 private:
  // Owns the views that the cells refer to, so a grid with shown sectors must stay alive as long
  // as its cells are read.
  std::unique_ptr<engine::GameObject> holder_;
};

// ---------------------------------------------------------------- layout

TEST(GlobalMapLayout, EightBySixOriginContentAndHalfCellOffsetOfEvenColumns) {
  engine::Engine::Reset();
  auto obj = engine::GameObject::MakeDetached("List");
  auto* list = obj->AddComponent<GlobalMapScrollList>();
  // The expected numbers follow from cells 305 wide and 350 high. The origin must be set before
  // calcXY, which counts from it.
  list->SetOrigin(8, 6);
  EXPECT_EQ(list->m_startX, -1220.0f);
  EXPECT_EQ(list->m_startY, 1050.0f);
  EXPECT_EQ(GlobalMapScrollList::ContentSize(8, 6).x, 3050.0f);
  EXPECT_EQ(GlobalMapScrollList::ContentSize(8, 6).y, 2800.0f);
  // Column 0 is even, so the cell sits half a height lower: 1050 - 175 = 875.
  list->calcXY(0, 0);
  EXPECT_EQ(list->m_locX, -1220.0f);
  EXPECT_EQ(list->m_locY, 875.0f);  // even column: half a cell lower
  // Column 3 is odd and gets no offset. Three widths to the right give -1220 + 915 = -305, and two
  // heights down give 1050 - 700 = 350; y falls as the row grows.
  list->calcXY(2, 3);
  EXPECT_EQ(list->m_locX, -1220.0f + 3 * 305.0f);
  EXPECT_EQ(list->m_locY, 1050.0f - 700.0f);
  // An odd column count: the division truncates toward zero.
  list->SetOrigin(7, 5);
  // The exact half would be -2135 / 2 = -1067.5. Truncation gives -1067, while rounding down would
  // give -1068 and shift the whole map by one unit.
  EXPECT_EQ(list->m_startX, -1067.0f);
  EXPECT_EQ(list->m_startY, 875.0f);
}

TEST(GlobalMapLayout, HoneycombNeighboursAreSymmetricAndSixEach) {
  using Cell = std::pair<int, int>;
  // Rows and columns 1 to 4 cover both even and odd columns, and the neighbours they yield reach 0
  // and 5. The function takes no grid size, so it does not matter here whether a neighbour lies on
  // a real map.
  for (int r = 1; r < 5; ++r)
    for (int c = 1; c < 5; ++c) {
      auto n = HoneycombNeighbours(r, c);
      // The set drops duplicates, so a size of six means six different cells.
      std::set<Cell> unique(n.begin(), n.end());
      EXPECT_EQ(unique.size(), 6u);
      for (auto [nr, nc] : n) {
        // If b is a neighbour of a, then a must be one of b. Moving one column sideways switches
        // between the even and the odd rule, so an error in only one of them breaks this. For
        // example, (2, 2) has (3, 1) as a neighbour, and (3, 1) as an odd column must reach back
        // to (2, 2) through row - 1.
        auto back = HoneycombNeighbours(nr, nc);
        EXPECT_NE(std::find(back.begin(), back.end(), Cell{r, c}), back.end()) << r << "," << c;
      }
    }
}

// An empty cell is open only next to a passed sector, by the honeycomb of its column.
TEST(GlobalMapLayout, OpenCellsFollowTheEvenOddColumnRule) {
  engine::Engine::Reset();
  struct Case {
    int row, column;        // the empty cell
    int sRow, sColumn;      // the only shown sector
    Sector::ResultType result;
    bool open;
  } cases[] = {
      {2, 2, 3, 1, Sector::ResultType::Passed, true},   // even column: (row + 1, column - 1)
      {2, 2, 3, 3, Sector::ResultType::Passed, true},   // even column: (row + 1, column + 1)
      {2, 2, 1, 1, Sector::ResultType::Passed, false},  // even column: (row - 1, column - 1) is not a neighbour
      {2, 2, 1, 3, Sector::ResultType::Passed, false},
      {2, 3, 1, 2, Sector::ResultType::Passed, true},   // odd column: (row - 1, column - 1)
      {2, 3, 1, 4, Sector::ResultType::Passed, true},
      {2, 3, 3, 2, Sector::ResultType::Passed, false},  // odd column: (row + 1, column ± 1) is not
      {2, 3, 3, 4, Sector::ResultType::Passed, false},
      {2, 2, 1, 2, Sector::ResultType::Passed, true},   // above and below in the column
      {2, 2, 3, 2, Sector::ResultType::Passed, true},
      {2, 2, 2, 1, Sector::ResultType::Passed, true},   // same row, next column
      {2, 2, 3, 1, Sector::ResultType::Failed, false},  // a sector not passed opens nothing
      {2, 2, 2, 4, Sector::ResultType::Passed, false},  // two columns away
  };
  for (const Case& c : cases) {
    // A new grid for each case keeps the sector of the previous case from opening the cell under
    // test.
    Grid g(6, 6);
    g.Show(c.sRow, c.sColumn, c.result);
    EXPECT_EQ(GlobalMapScrollList::IsOpenCell(c.row, c.column, g.cells), c.open)
        << "cell " << c.row << "," << c.column << " sector " << c.sRow << "," << c.sColumn;
  }
  // Cells on the edge look outside the grid without harm.
  Grid g(3, 3);
  g.Show(0, 1, Sector::ResultType::Passed);
  // The cell (0, 0) has neighbours at row -1 and column -1, which must be skipped and not read. It
  // is open because (0, 1) is the next column in the same row.
  EXPECT_TRUE(GlobalMapScrollList::IsOpenCell(0, 0, g.cells));
  // For (2, 2) the neighbours in row 3 and column 3 lie outside a 3 x 3 grid, and the two that
  // remain, (1, 2) and (2, 1), show nothing. The passed sector at (0, 1) is too far away to count.
  EXPECT_FALSE(GlobalMapScrollList::IsOpenCell(2, 2, g.cells));
}

// The fade is 0.8 divided by the smaller of the row and column offsets, with an offset of zero
// counting as one. Two rows and two columns away gives 0.8 / 2 = 0.4, and three and three gives
// 0.8 / 3. When no sector is found the result is the floor of 0.2.
TEST(GlobalMapLayout, ClosedCellsFadeByTheSmallerOffsetToAShownSector) {
  engine::Engine::Reset();
  struct Case {
    int i, j, sRow, sColumn;
    float alpha;
  } cases[] = {
      {4, 4, 4, 7, 0.8f},  // same row, three columns away
      {4, 4, 1, 4, 0.8f},  // same column, three rows away
      {4, 4, 6, 6, 0.4f},  // two rows and two columns away
      {4, 4, 7, 7, 0.8f / 3},
      {4, 4, 8, 8, 0.2f},  // outside the window: nothing found
      {4, 4, 5, 5, 0.8f},  // a neighbour of an even column
      {4, 4, 3, 5, 0.2f},  // the corner cell of an even column is skipped
      {4, 5, 5, 4, 0.2f},  // and that of an odd column
      {4, 5, 3, 4, 0.8f},
  };
  for (const Case& c : cases) {
    Grid g(9, 9);
    // The sector is a failed one on purpose: the fade counts any shown sector, while opening a
    // cell needs a passed one.
    g.Show(c.sRow, c.sColumn, Sector::ResultType::Failed);
    EXPECT_FLOAT_EQ(GlobalMapScrollList::getAlpha(c.i, c.j, g.cells), c.alpha)
        << c.i << "," << c.j << " sector " << c.sRow << "," << c.sColumn;
  }
  Grid empty(4, 4);
  EXPECT_FLOAT_EQ(GlobalMapScrollList::getAlpha(1, 1, empty.cells), 0.2f);
}

// ---------------------------------------------------------------- the map with its dialogs

class GlobalMapTest : public ExpeditionFixture {
 protected:
  // The order matters: the scene types are registered and the game data and player exist before
  // the shipped dialogs are built, and the dialog manager is there before EnsureDialogs. The
  // frames in between let newly added components start before a test uses them.
  void SetUp() override {
    ExpeditionFixture::SetUp();
    screen_test::RegisterScreenSceneTypes();
    AddGameData();
    AddInventory();
    AddPlayer();
    engine::Engine::RunFrames(1);
    screen_test::UseShippedUi();
    screen_test::AddDialogManager();
    ExpeditionDialogsInstaller::EnsureDialogs({"DialogGlobalMapSectorInfo", "DialogGalaxyNoLives"});
    engine::Engine::RunFrames(1);
    // A 4 x 4 grid of sector cells, with a passed sector at (1, 1).
    gamePlayer->m_globalMapCells = Grid(4, 4).cells;
    // The limits must agree with the size of the grid just assigned, since the map code takes its
    // bounds from the player and not from the test.
    gamePlayer->MAX_GLOBALMAP_ROWS = gamePlayer->MAX_GLOBALMAP_COLUMNS = 4;
    listObject = engine::GameObject::MakeDetached("List");
    list = listObject->AddComponent<GlobalMapScrollList>();
  }
  // Takes things down in the reverse order of SetUp: the list with its cell views goes first,
  // while the UI runtime and the player still exist.
  void TearDown() override {
    listObject.reset();
    engine::RemoveUiRuntime();
    ExpeditionFixture::TearDown();
  }
  // Makes a cell view under the list object, which owns it until TearDown, so the pointer returned
  // stays valid for the whole test. With a sector, the other arguments are ignored. Without one,
  // the view is an empty cell at the given position, with the fade of an open cell (0.8) or of a
  // closed one (0.2).
  GlobalMapSector* Cell(std::shared_ptr<Sector> sector, bool launchable = true, int row = 0, int column = 0) {
    auto* view = listObject->CreateChild("Cell")->AddComponent<GlobalMapSector>();
    if (sector) view->Setup(std::move(sector), list);
    else view->Setup(list, launchable ? 0.8f : 0.2f, launchable, row, column);
    return view;
  }
  DialogActionConfirm* Confirm() { return DialogManager::FindDialog<DialogActionConfirm>(); }
  DialogGlobalMapSectorInfo* Info() { return DialogManager::FindDialog<DialogGlobalMapSectorInfo>(); }
  void CloseAll() {
    DialogManager::Instance()->CloseDialogs();
    // Closing takes some frames, and presses are ignored while a dialog is open, so the next press
    // must wait until this is over. A failed ASSERT here leaves only this helper; the calling test
    // goes on.
    engine::Engine::RunFrames(120);
    ASSERT_FALSE(DialogManager::IsAnyDialogOpen());
  }

  // Owns the list component and the cell views made by Cell. The pointer in list is only valid
  // while this object lives.
  std::unique_ptr<engine::GameObject> listObject;
  GlobalMapScrollList* list = nullptr;
};

TEST_F(GlobalMapTest, PressRulesOnThePlayedGalaxy) {
  // An open cell asks, and Yes launches a new sector there.
  list->ProcessButtonClick(nullptr, Cell(nullptr, true, 2, 3));
  ASSERT_TRUE(Confirm()->IsOpen());
  EXPECT_EQ(Confirm()->MessageID(), "ID_CONFIRM_LAUNCH");
  EXPECT_EQ(Confirm()->ConfirmButtonTextId(), "ID_YES");
  EXPECT_EQ(Confirm()->RejectButtonTextId(), "ID_NO");
  EXPECT_FALSE(Confirm()->HideRejectButton());
  // Calls the button's handler directly, as a click would. The launch must carry over the position
  // of the pressed cell, so row and column differ here to catch a swap.
  Confirm()->OnConfirmButtonClicked();
  EXPECT_EQ(gamePlayer->m_Sector->GlobalMapRow(), 2);
  EXPECT_EQ(gamePlayer->m_Sector->GlobalMapColumn(), 3);
  CloseAll();

  // A press while a dialog is open is ignored.
  Confirm()->SetModeSimpleYesConfirm("ID_OK");
  Confirm()->Open();
  // The press is on a closed cell, which would normally replace the message with
  // ID_GLOBALMAP_CANNOT_LAUNCH. Finding ID_OK still in place shows that the press did not reach
  // the dialog.
  list->ProcessButtonClick(nullptr, Cell(nullptr, false, 0, 0));
  EXPECT_EQ(Confirm()->MessageID(), "ID_OK");
  CloseAll();

  // A closed cell explains.
  list->ProcessButtonClick(nullptr, Cell(nullptr, false, 0, 0));
  EXPECT_EQ(Confirm()->MessageID(), "ID_GLOBALMAP_CANNOT_LAUNCH");
  CloseAll();

  // A failed sector shows its information with the fly-again button, which flies it.
  auto failed = MakeSector(1, 2, Sector::ResultType::Failed);
  failed->SetAttempts(2);
  list->ProcessButtonClick(failed, Cell(failed));
  ASSERT_TRUE(Info()->IsOpen());
  EXPECT_FALSE(Info()->HideRejectButton());
  EXPECT_TRUE(Info()->m_rejectButton->gameObject()->activeSelf());
  // In this dialog the reject button is the fly-again button. It must make this very sector object
  // the current one, not a copy or a new sector, and the attempts stay at 2 because choosing to
  // fly does not count as a flight.
  Info()->OnRejectButtonClicked();
  EXPECT_EQ(gamePlayer->m_Sector, failed);
  EXPECT_EQ(failed->Attempts(), 2);
  CloseAll();

  // A passed one informs only.
  auto passed = MakeSector(1, 1, Sector::ResultType::Passed);
  list->ProcessButtonClick(passed, Cell(passed));
  ASSERT_TRUE(Info()->IsOpen());
  EXPECT_TRUE(Info()->HideRejectButton());
  EXPECT_FALSE(Info()->m_rejectButton->gameObject()->activeSelf());
  // The dialog has just served the failed sector, which gave it a fly-again handler. Hiding the
  // button is not enough; the old handler must be gone too, or it would still lead to the previous
  // sector.
  EXPECT_FALSE(Info()->HasRejectHandler());
  CloseAll();

  // No life left: every press is ignored.
  gamePlayer->m_EpisodeDynamics.Failures = 3;
  list->ProcessButtonClick(nullptr, Cell(nullptr, false, 0, 0));
  list->ProcessButtonClick(passed, Cell(passed));
  EXPECT_FALSE(DialogManager::IsAnyDialogOpen());
}

// The message depends on the current galaxy first: with 5 the game is finished, whichever past
// galaxy is displayed, and with 2 an earlier page is just a finished map.
TEST_F(GlobalMapTest, PastAndFinishedGalaxiesAreForLookingOnly) {
  struct Case {
    int current, displayed;
    const char* emptyMessage;
  } cases[] = {{2, 1, "ID_LAUNCH_ON_FINISHED_MAP"}, {5, 4, "ID_LAUNCH_ON_FINISHED_GAME"},
               {5, 2, "ID_LAUNCH_ON_FINISHED_GAME"}};
  for (const Case& c : cases) {
    gamePlayer->m_CurrentGalaxy = c.current;
    gamePlayer->m_DisplayedGalaxy = c.displayed;
    // Keeps the lives full, so that the rule for having no life left cannot swallow the press
    // before the galaxy is looked at.
    gamePlayer->m_EpisodeDynamics.Failures = 0;
    sounds.clear();
    // The cell is launchable, so only the state of the galaxy can turn the launch question into a
    // refusal.
    list->ProcessButtonClick(nullptr, Cell(nullptr, true, 2, 2));
    EXPECT_EQ(Confirm()->MessageID(), c.emptyMessage) << c.current;
    CloseAll();
    auto failed = MakeSector(1, 2, Sector::ResultType::Failed);
    list->ProcessButtonClick(failed, Cell(failed));
    ASSERT_TRUE(Info()->IsOpen());
    // On the played galaxy the same failed sector would offer to fly again; here it may only be
    // read.
    EXPECT_TRUE(Info()->HideRejectButton()) << c.current;
    CloseAll();
  }
}

TEST_F(GlobalMapTest, SectorInformationTokensAndParts) {
  gamePlayer->m_SectorDifficultyRanges = {{0, 1}, {1, 2}, {2, 3}, {3, 4}};
  auto dark = MakeSector(0, 0, Sector::ResultType::Failed, Sector::Type::Penalty_DarkSector);
  dark->SetDistanceBest(1.0f);
  dark->SetDifficulty(3);
  EXPECT_EQ(DialogGlobalMapSectorInfo::LengthToken(*dark), "???");
  EXPECT_EQ(DialogGlobalMapSectorInfo::ResearchedToken(*dark), "???");
  Info()->Setup(*dark);
  EXPECT_TRUE(Info()->m_PenaltyDescription->activeSelf());
  auto* text = Info()->m_PenaltyDescription->GetComponentInChildren<TextUtils::TextLocalization>(true);
  EXPECT_EQ(text->TextID(), "ID_PENALTY_DESC_DARKSECTOR");
  EXPECT_FALSE(Info()->m_StoryIcon->activeSelf());
  // With four difficulty ranges, a difficulty of 3 fills 3 / 4 of the bar, which is 75.
  EXPECT_EQ(Info()->m_StarsProgressBar->Value(), 75);

  // Passed, the same dark sector shows its numbers and no penalty.
  dark->SetResult(Sector::ResultType::Passed);
  // The length is the distance times 100, so 2.0 gives 200, and the researched part is 1.0 / 2.0,
  // or 50 percent. Only the result has changed since the question marks, so passing the sector is
  // what reveals them.
  EXPECT_EQ(DialogGlobalMapSectorInfo::LengthToken(*dark), "200");
  EXPECT_EQ(DialogGlobalMapSectorInfo::ResearchedToken(*dark), "50");
  // Setup runs on the dialog that already showed the penalty, so it must switch parts off as well
  // as on.
  Info()->Setup(*dark);
  EXPECT_FALSE(Info()->m_PenaltyDescription->activeSelf());

  auto story = MakeSector(0, 0, Sector::ResultType::Skipped, Sector::Type::Story);
  Info()->Setup(*story);
  EXPECT_TRUE(Info()->m_StoryIcon->activeSelf());
  story->SetResult(Sector::ResultType::Passed);
  Info()->Setup(*story);
  EXPECT_FALSE(Info()->m_StoryIcon->activeSelf());
}

TEST_F(GlobalMapTest, CellTextsColoursAndResearchRounding) {
  auto s = MakeSector(0, 0, Sector::ResultType::Failed, Sector::Type::Penalty_DarkSector);
  s->SetDistanceBest(1.0f);
  const std::string units = GlobalMapSector::DistanceText(*s).substr(4);
  EXPECT_EQ(GlobalMapSector::DistanceText(*s).substr(0, 4), "??? ");
  EXPECT_EQ(GlobalMapSector::ProgressText(*s), "??? %");
  s->SetSectorType(Sector::Type::Normal);
  EXPECT_EQ(GlobalMapSector::DistanceText(*s), "200 " + units);
  EXPECT_EQ(GlobalMapSector::ProgressText(*s), "50%");
  // Halves go to the even integer.
  struct Case {
    float full, best;
    int percent;
  } cases[] = {{8, 1, 12}, {8, 3, 38}, {200, 1, 0}, {200, 3, 2}, {0, 0, 0}};
  // 1 / 8 is 12.5 and goes down to 12, while 3 / 8 is 37.5 and goes up to 38. Likewise 0.5 becomes
  // 0 and 1.5 becomes 2; plain rounding up of halves would give 13 and 1 for the first and third
  // rows. A full distance of zero must give 0 instead of dividing by it.
  for (const Case& c : cases) {
    Sector r;
    r.SetDistance(c.full);
    r.SetDistanceBest(c.best);
    EXPECT_EQ(GlobalMapSector::ResearchedPercent(r), c.percent) << c.best << "/" << c.full;
  }
  // A penalty sector not passed is tinted; a passed one is green.
  auto penalty = MakeSector(0, 0, Sector::ResultType::Failed, Sector::Type::Penalty_HardJump);
  GlobalMapSector* cell = Cell(penalty);
  EXPECT_EQ(cell->Tint(), engine::Color::FromRgba8(255, 0, 0, 255));
  // The view is set up again with a passed sector of the same penalty type: the result wins over
  // the type, and no red may remain from before.
  cell->Setup(MakeSector(0, 0, Sector::ResultType::Passed, Sector::Type::Penalty_HardJump), list);
  EXPECT_EQ(cell->Tint(), engine::Color::FromRgba8(109, 253, 153, 255));
  // A closed empty cell carries its fade.
  cell->Setup(list, 0.2f, false, 3, 1);
  EXPECT_FLOAT_EQ(cell->Tint().a, 0.2f);
  EXPECT_EQ(cell->Row(), 3);
  EXPECT_EQ(cell->Column(), 1);
  EXPECT_FALSE(cell->IsLaunchable());
}

TEST_F(GlobalMapTest, NoLivesDialogForgetsItsHandlersOnClose) {
  auto* d = DialogManager::FindDialog<DialogGalaxyNoLives>();
  ASSERT_NE(d, nullptr);
  int restored = 0, restarted = 0;
  // The counters are captured by reference, so they show exactly which handlers ran and how often.
  d->SetOpt1Handler([&] { ++restored; });
  d->SetOpt3Handler([&] { ++restarted; });
  d->SetupOpt3Texts();
  EXPECT_EQ(d->m_Opt3Part->Find("Header")->GetComponent<TextUtils::TextLocalization>()->TextID(),
            "ID_NOLIVES_DLG_OPT3_HEADER2");
  EXPECT_EQ(d->m_Opt3Part->Find("ConfirmButton/ButtonText")->GetComponent<TextUtils::TextLocalization>()->TextID(),
            "ID_NOLIVES_DLG_OPT3_BTN2");
  d->Open();
  ASSERT_TRUE(d->IsOpen());
  d->OnOpt1ButtonClicked();
  EXPECT_EQ(restored, 1);
  // Choosing one option drops the handlers of all the options, not just the one that ran.
  EXPECT_FALSE(d->HasHandlers());
  engine::Engine::RunFrames(120);
  d->Close();  // closed already: still forgets
  d->Open();
  // The dialog was opened again without new handlers, so the third button finds nothing to call. A
  // count of 1 would mean that a handler from the earlier opening had survived.
  d->OnOpt3ButtonClicked();
  EXPECT_EQ(restarted, 0);
}

TEST_F(GlobalMapTest, LivesPanelRebuildsAfterTheRestore) {
  // The panel makes its icons by template name, so a small template with just an image and the
  // life component stands in for the full prefab.
  engine::Templates::Register("TestLife", [](const std::string&) {
    auto o = engine::GameObject::MakeDetached("Life");
    o->AddComponent<engine::Image>();
    o->AddComponent<GlobalMapLife>()->m_DeadShip = "dead.svg";
    return o;
  });
  // Set before the panel enters the scene, because it builds its first icons from this count.
  gamePlayer->m_EpisodeDynamics.Failures = 3;  // all three lives lost
  auto obj = engine::GameObject::MakeDetached("Lives");
  auto* panel = obj->AddComponent<GlobalMapLivesPanel>();
  panel->m_lifeTemplate = "TestLife";
  // The scene takes over the object here. The panel pointer stays valid because the object itself
  // does not move, only its owner changes.
  engine::SceneManager::Active().AddRoot(std::move(obj));
  engine::Engine::RunFrames(1);
  auto count = [&](bool dead) {
    int n = 0;
    for (GlobalMapLife* l : panel->Lives()) n += l->IsDead() == dead ? 1 : 0;
    return n;
  };
  EXPECT_EQ(count(false), 0);
  EXPECT_EQ(count(true), 3);
  EXPECT_EQ(panel->RememberedLife(), nullptr);
  EventHub::SendSimpleEvent(SimpleEvents::PlayDead);  // nothing left to lose: no icon plays

  gamePlayer->m_EpisodeDynamics.Failures -= 2;
  // One failure remains, so the rebuilt icons are two living ones followed by one dead one. The
  // size is checked with ASSERT because the lines below index into the list.
  EventHub::SendSimpleEvent(SimpleEvents::LivesRestored);
  ASSERT_EQ(panel->Lives().size(), 3u);
  EXPECT_EQ(count(false), 2);
  EXPECT_EQ(count(true), 1);
  ASSERT_NE(panel->RememberedLife(), nullptr);
  EXPECT_EQ(panel->RememberedLife(), panel->Lives()[1]);  // the last living icon
  // This time there is a remembered icon, so the event turns it dead: index 1, the last of the two
  // that were alive.
  EventHub::SendSimpleEvent(SimpleEvents::PlayDead);
  EXPECT_TRUE(panel->Lives()[1]->IsDead());

  // A past galaxy's page has no lives.
  gamePlayer->m_CurrentGalaxy = 1;
  // The galaxy change alone is not announced to the panel; this event makes it rebuild, and the
  // rebuild must also remove the icons already there.
  EventHub::SendSimpleEvent(SimpleEvents::LivesRestored);
  EXPECT_TRUE(panel->Lives().empty());
}

TEST_F(GlobalMapTest, SectorRowsShowLossesAndTheResultIcon) {
  struct Case {
    Sector::ResultType result;
    int attempts, losses;
  } cases[] = {{Sector::ResultType::Passed, 3, 2}, {Sector::ResultType::Failed, 3, 3},
               {Sector::ResultType::Skipped, 1, 1}, {Sector::ResultType::Passed, 1, 0}};
  // A passed sector took one successful attempt, so its losses are the attempts less one: 3 gives
  // 2, and 1 gives 0. For a failed or skipped sector all attempts were lost.
  for (const Case& c : cases) {
    Sector s;
    s.SetResult(c.result);
    s.SetAttempts(c.attempts);
    EXPECT_EQ(SectorViewButton::Losses(s), c.losses);
  }
  auto row = engine::GameObject::MakeDetached("Row");
  auto* icon = row->CreateChild("Icon")->AddComponent<engine::Image>();
  auto* view = row->AddComponent<SectorViewButton>();
  view->m_WinIcon = "win.svg";
  view->m_LoseIcon = "lose.svg";
  view->m_WinLoseIcon = engine::Ref<engine::Image>(icon);
  // The same row is set up twice, as a pooled row would be, so the second call must replace the
  // icon of the first.
  view->Setup(MakeSector(0, 0, Sector::ResultType::Failed), nullptr);
  EXPECT_EQ(icon->sprite(), "lose.svg");
  view->Setup(MakeSector(0, 0, Sector::ResultType::Passed), nullptr);
  EXPECT_EQ(icon->sprite(), "win.svg");
}

TEST_F(GlobalMapTest, SectorListFiltersAndTogglesItsSelection) {
  for (auto [name, result] : {std::pair{"A", Sector::ResultType::Passed}, std::pair{"B", Sector::ResultType::Failed},
                              std::pair{"C", Sector::ResultType::Passed}}) {
    auto s = MakeSector(0, 0, result);
    s->SetSectorName(name);
    gamePlayer->Sectors().Set(name, s);
  }
  engine::Templates::Register("TestRow", [](const std::string&) {
    auto o = engine::GameObject::MakeDetached("Row");
    o->AddComponent<SectorViewButton>();
    return o;
  });
  auto obj = engine::GameObject::MakeDetached("List");
  auto* content = obj->CreateChild("Content");
  content->AddComponent<engine::RectTransform>();
  auto* pool = obj->AddComponent<engine::ObjectPool>();
  pool->m_template = "TestRow";
  auto* sectors = obj->AddComponent<SectorScrollList>();
  // The content panel, the pool and its template are wired up before the object joins the scene,
  // so the list never runs without them.
  sectors->m_contentPanel = engine::Ref<engine::RectTransform>(content->GetComponent<engine::RectTransform>());
  sectors->buttonObjectPool = engine::Ref<engine::ObjectPool>(pool);
  engine::SceneManager::Active().AddRoot(std::move(obj));
  struct Case {
    int state;
    size_t rows;
  } cases[] = {{0, 2}, {1, 1}, {2, 3}, {-1, 3}};
  // State 0 keeps the passed sectors A and C, 1 keeps the failed B, and 2 and -1 show all three.
  // The counts go down and up again, so each refresh must give the old rows back to the pool
  // first. The last case leaves all the rows shown, which the selection checks below rely on.
  for (const Case& c : cases) {
    sectors->RefreshDisplay(c.state);
    EXPECT_EQ(pool->CountActive(), static_cast<int>(c.rows)) << c.state;
  }
  auto rows = pool->ActiveObjects();
  auto* first = rows[0]->GetComponent<SectorViewButton>();
  auto* second = rows[1]->GetComponent<SectorViewButton>();
  sectors->ProcessButtonClick(first->GetSector(), first);
  EXPECT_EQ(sectors->SelectedSector()->SectorName(), "A");
  // Pressing another row moves the selection in one step, without clearing the first by hand.
  sectors->ProcessButtonClick(second->GetSector(), second);
  EXPECT_EQ(sectors->SelectedSector()->SectorName(), "B");
  EXPECT_EQ(sectors->SelectedButton(), second);
  // Pressing the selected row again clears both the sector and the button, which must always
  // change together.
  sectors->ProcessButtonClick(second->GetSector(), second);
  EXPECT_EQ(sectors->SelectedSector(), nullptr);
  EXPECT_EQ(sectors->SelectedButton(), nullptr);
  sectors->ProcessButtonClick(first->GetSector(), first);
  // Runs with a row selected on purpose: the row goes back to the pool and may later show another
  // sector, so the selection must not keep pointing to it.
  sectors->RemoveButtons();
  EXPECT_EQ(sectors->SelectedSector(), nullptr);
  EXPECT_EQ(pool->CountActive(), 0);
}

// The rate request after a successful flight: once a run, never again after yes or no,
// the store page only through the URL opener on yes.
TEST_F(GlobalMapTest, RateRequestAnswers) {
  engine::GameSettings settings;
  settings.storeUrl = "https://starhive.example/store";
  settings.privacyPolicyUrl = "https://starhive.example/privacy";
  engine::Settings::Set(settings);
  struct Case {
    engine::AlertButton answer;
    const char* event;
    int rateme;
    size_t opened;
  } cases[] = {{engine::AlertButton::Negative, "rateme_no", 1, 0},
               {engine::AlertButton::Neutral, "rateme_later", 0, 0},
               {engine::AlertButton::Positive, "rateme_yes", 1, 1}};
  // Opens a new map and runs it long enough for the delayed request to appear. The scene owns the
  // map, so the pointer is taken before the move, and each caller destroys its map before opening
  // the next.
  auto openMap = [&] {
    auto obj = engine::GameObject::MakeDetached("Map");
    obj->AddComponent<GlobalMap>();
    engine::GameObject* map = obj.get();
    engine::SceneManager::Active().AddRoot(std::move(obj));
    engine::Engine::RunFrames(60);  // the request waits 0.75 s
    return map;
  };
  for (const Case& c : cases) {
    // Each case starts with no stored answer and empty records, so the counts below belong to this
    // case alone.
    engine::Prefs::DeleteKey("rateme");
    platform->alerts->shown.clear();
    platform->alerts->answers = {c.answer};
    platform->client->events.clear();
    platform->launcher->launched.clear();
    gamePlayer->m_ShowRateMe = true;
    gamePlayer->m_RateMeShowed = false;
    engine::GameObject* map = openMap();
    ASSERT_EQ(platform->alerts->shown.size(), 1u);
    EXPECT_EQ(platform->alerts->shown[0].title.find('{'), std::string::npos);  // {0} filled in
    // Yes and no both store 1, which means do not ask again; "later" leaves it at 0.
    EXPECT_EQ(engine::Prefs::GetInt("rateme", 0), c.rateme);
    ASSERT_FALSE(platform->client->events.empty());
    EXPECT_EQ(platform->client->events.back().name, c.event);
    EXPECT_EQ(platform->launcher->launched.size(), c.opened);
    if (c.opened) {
      EXPECT_EQ(platform->launcher->launched[0], settings.storeUrl);
    }
    engine::DestroyImmediate(map);
    // The same run does not ask again.
    engine::GameObject* again = openMap();
    // After "later" the stored answer is still 0, so in that case only the flag m_RateMeShowed on
    // the player holds the request back.
    EXPECT_EQ(platform->alerts->shown.size(), 1u);
    engine::DestroyImmediate(again);
    // A later run (the flag is not stored) asks again only after "later".
    gamePlayer->m_RateMeShowed = false;
    gamePlayer->m_ShowRateMe = true;
    engine::GameObject* nextRun = openMap();
    // With a stored 1 the count stays at the first request; after "later" a second one appears.
    EXPECT_EQ(platform->alerts->shown.size(), c.rateme ? 1u : 2u);
    engine::DestroyImmediate(nextRun);
  }
  // The settings are shared by the whole process, so the defaults are put back for the tests that
  // follow.
  engine::Settings::ResetToDefaults();
}

TEST(GlobalMapScreen, RomanNumbersAndTheRateSetting) {
  struct Case {
    int n;
    const char* roman;
  } cases[] = {{0, ""}, {1, "I"}, {4, "IV"}, {5, "V"}, {9, "IX"}, {14, "XIV"}, {40, "XL"}, {1994, "MCMXCIV"}};
  // Zero has no Roman form and gives an empty text. The subtractive pairs count as units of their
  // own: 1994 is M + CM + XC + IV.
  for (const Case& c : cases) EXPECT_EQ(GlobalMap::GetRomanNumber(c.n), c.roman) << c.n;
  // Opens an in-memory store, so the setting starts out missing, which must read as false, and no
  // stored preferences are touched.
  engine::PrefsStore::Open(":memory:");
  EXPECT_FALSE(GlobalMap::GetRatemeSetting());
  GlobalMap::SetRatemeSetting(true);
  EXPECT_EQ(engine::Prefs::GetInt("rateme"), 1);
  EXPECT_TRUE(GlobalMap::GetRatemeSetting());
  // A stored 7 also reads as true, so the value is not compared with 1.
  engine::Prefs::SetInt("rateme", 7);
  EXPECT_TRUE(GlobalMap::GetRatemeSetting());
  GlobalMap::SetRatemeSetting(false);
  EXPECT_EQ(engine::Prefs::GetInt("rateme"), 0);
}

}  // namespace
