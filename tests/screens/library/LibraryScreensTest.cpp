// The library: the page order behind the tabs, the causes-of-death rows with their
// badges (built from the real row template), the achievement rows' progress, rewards
// and claim, the four tokens, and the sector library's two lists and fly-again.
#include <gtest/gtest.h>

#include "achievements/AchievementsManager.h"
#include "audio/AudioManager.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Templates.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/PrefsStore.h"
#include "engine/input/Input.h"
#include "engine/scene2d/ObjectPool.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRuntime.h"
#include "engine/ui/UiTypes.h"
#include "expedition/ExpeditionTestSupport.h"
#include "foundation/EventHub.h"
#include "screens/ScreenRegistration.h"
#include "screens/cabin/CabinWidgets.h"
#include "screens/cabin/ExpeditionDialogViews.h"
#include "screens/globalmap/SectorViews.h"
#include "screens/library/LibraryScreens.h"
#include "screens/menu/LaunchExpeditionUpdater.h"
#include "support/ScreenFixture.h"
#include "text/TextLocalization.h"
#include "text/TextRegistration.h"
#include "text/TextTokenManager.h"
#include "ui/DialogActionConfirm.h"
#include "ui/DialogManager.h"
#include "ui/UiRegistration.h"

namespace {

using Achievements::Achievement;
using Achievements::AchievementsManager;
using expedition_test::ExpeditionFixture;

// Runs the library's components in a small live scene and reads the outcome back from rows, game
// data, saved preferences, text tokens and the count of sounds played. The fixture supplies the
// shared objects, and a test sets up its data first, then adds a list whose pool builds rows from
// a named template. Objects are wired while detached, join the active scene, and then get a frame
// to start up before the test looks at them. After that the tests call the click, claim and
// refresh handlers directly instead of sending input.
Achievement MakeAchievement(const std::string& key, std::vector<float> goals,
                            SimpleEvents statistic = SimpleEvents::StatisticExpeditionsSuccessfull,
                            std::vector<std::vector<Achievements::AchievementReward>> rewards = {}) {
  Achievement a;
  a.StatisticEvent = statistic;
  a.DescriptionId = key;
  // Goals and rewards pair up by index. A goal past the end of the rewards gets an empty list, so
  // {5, 25, 100} without rewards still makes three levels.
  for (size_t i = 0; i < goals.size(); ++i)
    a.Levels.push_back({goals[i], i < rewards.size() ? rewards[i] : std::vector<Achievements::AchievementReward>{}});
  return a;
}

// Scene and helpers shared by the tests that need live components. The checks on progress text use
// a plain TEST because they need only an Achievement value.
class LibraryTest : public ExpeditionFixture {
 protected:
  void SetUp() override {
    // The base fixture goes first, since the helpers and scene objects below build on what it sets
    // up.
    ExpeditionFixture::SetUp();
    screen_test::RegisterScreenSceneTypes();
    AddGameData();
    AddInventory();
    AddPlayer();
    auto tokens = engine::GameObject::MakeDetached("Tokens");
    tokenManager = tokens->AddComponent<TextUtils::TextTokenManager>();
    // Set while the object is still detached, so the flag is in place before the manager joins the
    // scene.
    tokenManager->globalInstance = true;
    engine::SceneManager::Active().AddRoot(std::move(tokens));
    engine::Engine::RunFrames(1);
    screen_test::UseShippedUi();
    // The effects source the screens' one-shot sounds play on.
    auto audio = engine::GameObject::MakeDetached("AudioManager");
    // Kept in a field because the tests count one-shot sounds on this very source. It sits on the
    // same object as the AudioManager and is added before it.
    sfx = audio->AddComponent<engine::AudioSource>();
    audio->AddComponent<AudioManager>();
    engine::SceneManager::Active().AddRoot(std::move(audio));
    screen_test::AddDialogManager();
    engine::Engine::RunFrames(1);
  }
  void TearDown() override {
    // The UI runtime goes while the base fixture's state still exists; the base is torn down last,
    // in reverse of SetUp.
    engine::RemoveUiRuntime();
    ExpeditionFixture::TearDown();
  }

  // The scene owns the object after AddRoot, and the returned pointer is only borrowed. No frame
  // runs in here, so callers run one before they use the manager.
  AchievementsManager* AddAchievements(std::vector<Achievement> list) {
    auto obj = engine::GameObject::MakeDetached("Achievements");
    auto* m = obj->AddComponent<AchievementsManager>();
    m->Achievements = std::move(list);
    engine::SceneManager::Active().AddRoot(std::move(obj));
    return m;
  }

  // A list object with a content panel and a pool of rows built from `rowTemplate`.
  template <typename List>
  List* AddList(const std::string& rowTemplate) {
    auto obj = engine::GameObject::MakeDetached("List");
    auto* content = obj->CreateChild("Content");
    content->AddComponent<engine::RectTransform>();
    auto* pool = obj->AddComponent<engine::ObjectPool>();
    // Template, content panel and pool are all set before the list joins the scene, because its
    // first frame already fills it with rows.
    pool->m_template = rowTemplate;
    auto* list = obj->AddComponent<List>();
    list->m_contentPanel = engine::Ref<engine::RectTransform>(content->GetComponent<engine::RectTransform>());
    list->buttonObjectPool = engine::Ref<engine::ObjectPool>(pool);
    engine::SceneManager::Active().AddRoot(std::move(obj));
    // The rows exist once this frame has run. Data they show, such as opened causes or achievement
    // values, must therefore be set before AddList is called, or the list needs a refresh.
    engine::Engine::RunFrames(1);
    return list;
  }
  // Collects the rows in use, in the pool's order; the tests rely on that order when they take
  // rows[1] for cause 2. An object without a Row component gives a null entry, not a shorter list.
  template <typename Row, typename List>
  std::vector<Row*> Rows(List* list) {
    std::vector<Row*> rows;
    for (engine::GameObject* o : list->buttonObjectPool->ActiveObjects())
      rows.push_back(o->template GetComponent<Row>());
    return rows;
  }
  std::string Token(const std::string& id) { return TextUtils::TokenValueText(tokenManager->GetTokenValue(id)); }
  static engine::GameObject* Child(engine::Component* c, const char* path) { return c->gameObject()->Find(path); }
  // A missing object or text yields a marker with the path in it, so a failed comparison tells
  // which child was absent instead of crashing on a null pointer.
  static std::string TextOf(engine::Component* c, const char* path) {
    engine::GameObject* o = Child(c, path);
    auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
    return t ? t->GetText() : std::string("<no text at ") + path + ">";
  }

  // Both pointers are borrowed from components owned by scene objects, and are valid only while
  // that scene lives.
  TextUtils::TextTokenManager* tokenManager = nullptr;
  engine::AudioSource* sfx = nullptr;
};

// ---------------------------------------------------------------- pages

TEST_F(LibraryTest, ArrangePagesPutsTheChosenPageInFrontAndShowsOnlyIt) {
  // This object never joins the scene and no frame runs: ArrangePages is called directly and must
  // do its work at once.
  auto obj = engine::GameObject::MakeDetached("Pages");
  std::vector<engine::GameObject*> pages;
  for (const char* name : {"P0", "P1", "P2"}) pages.push_back(obj->CreateChild(name));
  auto* updater = obj->AddComponent<StatisticsUpdater>();
  for (auto* p : pages) updater->pages.emplace_back(p);
  // Joins the child names in sibling order, so one string comparison covers the position of all
  // three pages.
  auto order = [&] {
    std::string s;
    for (engine::GameObject* c : obj->Children()) s += c->Name();
    return s;
  };
  // The order must depend on the index alone, not on the page shown before. Moving the chosen page
  // to the end would turn P0P1P2 into P1P2P0 for index 0, while P2P1P0 is expected. The last case
  // asks for index 0 again, coming from another order, to prove it.
  struct Case {
    int idx;
    std::string order;  // sibling order afterwards, the last one drawn on top
    int shown;
  } cases[] = {{0, "P2P1P0", 0}, {1, "P2P0P1", 1}, {2, "P0P1P2", 2}, {0, "P2P1P0", 0}};
  for (const Case& c : cases) {
    updater->ArrangePages(c.idx);
    EXPECT_EQ(order(), c.order) << c.idx;
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(pages[static_cast<size_t>(i)]->activeSelf(), i == c.shown) << c.idx << " page " << i;
  }
  // Any other index changes nothing.
  for (int idx : {-1, 3, 7}) {
    updater->ArrangePages(idx);
    // The last case above left page 0 in front, so that is the arrangement that has to survive a
    // bad index.
    EXPECT_EQ(order(), "P2P1P0") << idx;
    EXPECT_TRUE(pages[0]->activeSelf()) << idx;
  }
}

TEST_F(LibraryTest, TokensCountTheCausesWithoutThePlaceholderAndThreeLevelsPerAchievement) {
  // Entry 0 is the placeholder, so the index equals the cause number. These two are the only
  // opened causes, which gives the 2 expected below.
  gameData->m_CauseOfDeathes[3].Opened = true;
  gameData->m_CauseOfDeathes[7].Opened = true;
  auto* am = AddAchievements(
      {MakeAchievement("A", {1, 2, 3}), MakeAchievement("B", {5, 10, 20}, SimpleEvents::StatisticExpeditionsFailed)});
  engine::Engine::RunFrames(1);
  am->Achievements[0].UpdateCurrentValue(2, true);  // level 0 reached: one level reached so far
  StatisticsUpdater::SetTokens();
  EXPECT_EQ(Token("%COD_OPENED%"), "2");
  EXPECT_EQ(Token("%COD_TOTAL%"), "23");
  // The value 2 meets the goals 1 and 2, but no reward has been taken. Only the level in progress
  // counts as reached, so the result is 1, not 2.
  EXPECT_EQ(Token("%ACH_OPENED%"), "1");
  // Two achievements with three levels each: 2 * 3 = 6.
  EXPECT_EQ(Token("%ACH_TOTAL%"), "6");
}

// ---------------------------------------------------------------- causes of death

TEST_F(LibraryTest, DeathRowsShowThePlaceholderForUndiscoveredCausesAndBadgesForNewOnes) {
  gameData->m_CauseOfDeathes[2].Opened = true;  // discovered, not looked at
  gameData->m_CauseOfDeathes[5].Opened = true;
  gameData->m_CauseOfDeathes[5].Reviewed = true;  // discovered and looked at
  auto* list = AddList<DeathesScrollList>("LibraryDeathRow");
  auto rows = Rows<DeathViewButton>(list);
  ASSERT_EQ(rows.size(), 23u);
  for (size_t i = 0; i < rows.size(); ++i) {
    // The placeholder gets no row of its own, so row 0 shows cause 1 and row 22 shows cause 23.
    const int cause = static_cast<int>(i) + 1;
    DeathViewButton* row = rows[i];
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Index(), cause);
    const bool known = cause == 2 || cause == 5;
    // Every undiscovered cause shares the placeholder's text and picture: row 0 expects COD0, row
    // 1 expects COD2.
    const std::string shown = known ? "COD" + std::to_string(cause) : "COD0";
    EXPECT_EQ(row->CoDText->TextID(), shown) << cause;
    EXPECT_EQ(row->CoDIcon->sprite(), "art/cod" + std::string(known ? std::to_string(cause) : "0") + ".svg") << cause;
    // The badge needs a cause that is opened and not yet reviewed. Cause 2 qualifies; cause 5 is
    // opened too but already reviewed.
    EXPECT_EQ(row->NotificationIcon->activeSelf(), cause == 2) << cause;
    EXPECT_EQ(row->gameObject()->Name(), fmt::format("Row{:02}", cause));
  }
  // A refresh hands the same rows out again instead of adding more.
  list->RefreshDisplay();
  EXPECT_EQ(list->buttonObjectPool->CountActive(), 23);
  // The total must stay at 23 as well: rows that were built anew while the old ones lay idle in
  // the pool would leave the active count right but raise this one.
  EXPECT_EQ(list->buttonObjectPool->CountAll(), 23);
}

TEST_F(LibraryTest, PressingANewCauseHidesItsBadgeForGoodAndLowersTheMenuCount) {
  gameData->m_CauseOfDeathes[2].Opened = true;
  gameData->m_CauseOfDeathes[4].Opened = true;
  auto* list = AddList<DeathesScrollList>("LibraryDeathRow");
  auto rows = Rows<DeathViewButton>(list);
  ASSERT_EQ(rows.size(), 23u);
  // The starting point for the checks below: causes 2 and 4 are opened and neither is reviewed.
  EXPECT_EQ(LaunchExpeditionUpdater::LibraryNewsCount(), 2);

  rows[1]->HandleClick();  // cause 2
  auto* confirm = DialogManager::FindDialog<DialogActionConfirm>();
  ASSERT_NE(confirm, nullptr);
  // Finding the dialog does not show that it is open, so that is checked separately.
  EXPECT_TRUE(confirm->IsOpen());
  EXPECT_EQ(confirm->MessageID(), "ID_COD_DESC2");
  EXPECT_EQ(confirm->ConfirmButtonTextId(), "ID_OK");
  EXPECT_FALSE(rows[1]->NotificationIcon->activeSelf());
  EXPECT_TRUE(gameData->m_CauseOfDeathes[2].Reviewed);
  // The saved flags run from entry 0, separated by commas. Ten characters cover entries 0 to 4,
  // and only the third, cause 2, is set. Reading them here shows that the click itself saves the
  // mark.
  EXPECT_EQ(engine::Prefs::GetString("CODR").substr(0, 10), "0,0,1,0,0,");
  EXPECT_EQ(LaunchExpeditionUpdater::LibraryNewsCount(), 1);
  confirm->OnConfirmButtonClicked();
  // Closing takes some frames. The dialog has to be gone before the next click opens it again.
  engine::Engine::RunFrames(200);
  ASSERT_FALSE(DialogManager::IsAnyDialogOpen());

  // Built again (a new visit): the badge stays hidden, the other new cause keeps its own.
  list->RefreshDisplay();
  // Fetched again, since a refresh hands the pooled rows out anew and the old pointers need not
  // match the same causes.
  rows = Rows<DeathViewButton>(list);
  EXPECT_FALSE(rows[1]->NotificationIcon->activeSelf());
  EXPECT_TRUE(rows[3]->NotificationIcon->activeSelf());

  // An undiscovered cause opens the placeholder's description and marks nothing.
  rows[0]->HandleClick();
  // The dialog found earlier is used again, now with another message, so the old pointer still
  // serves.
  EXPECT_EQ(confirm->MessageID(), "ID_COD_DESC0");
  EXPECT_FALSE(gameData->m_CauseOfDeathes[1].Reviewed);
  EXPECT_FALSE(gameData->m_CauseOfDeathes[0].Reviewed);
  // Cause 4 is the one still new; looking at an undiscovered cause must not change the count.
  EXPECT_EQ(LaunchExpeditionUpdater::LibraryNewsCount(), 1);
}

// ---------------------------------------------------------------- achievements

TEST(LibraryAchievementText, ProgressAndGoalForms) {
  struct Case {
    int value;
    float goal;
    int percent;
    const char* text;
  } cases[] = {
      {7, 10, 70, "7/10"},     {0, 5, 0, "0/5"},         {1, 3, 33, "1/3"},
      {2, 3, 67, "2/3"},       {5, 8, 62, "5/8"},  // 62.5: halves go to the even neighbour
      {7, 8, 88, "7/8"},                           // 87.5
      {3, 2.5f, 120, "3/2.5"}, {12, 5000, 0, "12/5000"},
  };
  for (const Case& c : cases) {
    Achievement a = MakeAchievement("K", {c.goal});
    a.UpdateCurrentValue(c.value, true);
    // The percentage is not capped at 100: 3 of 2.5 gives 120. A small share may round to nothing,
    // as 12 of 5000 is 0.24 and shows 0.
    EXPECT_EQ(AchievementsViewButton::ProgressPercent(a), c.percent) << c.text;
    EXPECT_EQ(AchievementsViewButton::ProgressText(a), c.text);
  }
  // A whole goal goes in without decimals, each {0} in the text is replaced, and a text without
  // one comes back unchanged.
  EXPECT_EQ(AchievementsViewButton::FormatDescription("Fly {0} pc in all", 5000), "Fly 5000 pc in all");
  EXPECT_EQ(AchievementsViewButton::FormatDescription("{0} and {0}", 2.5f), "2.5 and 2.5");
  EXPECT_EQ(AchievementsViewButton::FormatDescription("No goal here", 3), "No goal here");
}

TEST_F(LibraryTest, AchievementRowShowsProgressRewardsClaimAndTakenLevels) {
  using R = Achievements::AchievementReward;
  // The three levels carry one, two and one rewards, so the row has to change how many reward
  // slots it shows as levels are taken. The second achievement is there to give a second row.
  AddAchievements({MakeAchievement("ACH_A", {10, 25, 100}, SimpleEvents::StatisticExpeditionsSuccessfull,
                                   {{R{InventoryItemId::Credits, 100}},
                                    {R{InventoryItemId::Credits, 300}, R{InventoryItemId::PowerUpEnergy, 1}},
                                    {R{InventoryItemId::Mineral1, 3}}}),
                   MakeAchievement("ACH_B", {5}, SimpleEvents::StatisticExpeditionsFailed)});
  engine::Engine::RunFrames(1);
  auto* am = AchievementsManager::Instance();
  ASSERT_NE(am, nullptr);
  // Set before the list is built, so the first fill already shows 7 of 10.
  am->Achievements[0].UpdateCurrentValue(7, true);
  auto* list = AddList<AchievementsScrollList>("LibraryAchievementRow");
  auto rows = Rows<AchievementsViewButton>(list);
  ASSERT_EQ(rows.size(), 2u);
  AchievementsViewButton* row = rows[0];
  EXPECT_EQ(row->description->TextID(), "ACH_A");
  EXPECT_TRUE(row->progressBar->gameObject()->activeSelf());
  EXPECT_EQ(row->progressBar->Value(), 70);
  EXPECT_EQ(row->progressText->GetText(), "7/10");
  EXPECT_EQ(row->progressPercent->GetText(), "70%");
  EXPECT_FALSE(row->button->gameObject()->activeSelf());
  EXPECT_FALSE(row->labelCompleted->activeSelf());
  // Reads the visible reward slots as "name=amount " in slot order, with a space after each one.
  // Credits appear under the slot name Money. Hidden slots are skipped, so leftovers from the
  // level before would show up as extra entries.
  auto shownRewards = [&] {
    std::string s;
    for (auto& ref : row->rewardsIV)
      if (ref->activeSelf())
        s += ref->Name() + "=" + TextOf(ref.Get()->GetComponent<engine::RectTransform>(), "Value") + " ";
    return s;
  };
  EXPECT_EQ(shownRewards(), "Money=100 ");
  for (auto& icon : row->stageIcons) EXPECT_EQ(icon->sprite(), "art/library/stage_empty.svg");

  // Reached: the claim button replaces the bar; claiming pays and shows the next level.
  const int64_t credits = gamePlayer->PlayerCredits();
  const int soundsBefore = sfx->OneShotCount();
  // 30 passes the goals 10 and 25 but not 100, which allows exactly two claims in a row. The row
  // is refreshed by hand because only the data has changed.
  am->Achievements[0].UpdateCurrentValue(30, true);
  row->Refresh();
  EXPECT_FALSE(row->progressBar->gameObject()->activeSelf());
  EXPECT_TRUE(row->button->gameObject()->activeSelf());
  // Two levels can be claimed, yet the count is 1: an achievement with something to take counts
  // once.
  EXPECT_EQ(LaunchExpeditionUpdater::LibraryNewsCount(), 1);
  row->Claim();
  EXPECT_EQ(gamePlayer->PlayerCredits(), credits + 100);
  // Read straight after the claim, which shows that the new balance is saved as part of it. The
  // preference holds a float, hence the cast.
  EXPECT_EQ(engine::Prefs::GetFloat("PlayerCredits"), static_cast<float>(credits + 100));
  // The level is a zero-based index of the one in progress, so it moves from 0 to 1 when the first
  // reward is taken.
  EXPECT_EQ(am->Achievements[0].GetLevel(), 1);
  EXPECT_EQ(row->stageIcons[0]->sprite(), "art/library/stage_taken.svg");
  EXPECT_EQ(row->stageIcons[1]->sprite(), "art/library/stage_empty.svg");
  EXPECT_EQ(shownRewards(), "Money=300 PowerUpEnergy=1 ");
  EXPECT_TRUE(row->button->gameObject()->activeSelf());  // 30 reaches 25 as well
  EXPECT_EQ(sfx->OneShotCount(), soundsBefore + 1) << "the claim sound";

  row->Claim();
  // The second level pays 300 on top of the first 100, and its other reward goes to the inventory.
  EXPECT_EQ(gamePlayer->PlayerCredits(), credits + 400);
  EXPECT_EQ(inventory->GetCount(InventoryItemId::PowerUpEnergy), 1);
  EXPECT_FALSE(row->button->gameObject()->activeSelf());
  // No Refresh was called since the claim, so Claim itself must bring the row up to the third
  // level, with its goal of 100.
  EXPECT_EQ(row->progressText->GetText(), "30/100");
  EXPECT_EQ(shownRewards(), "Mineral1=3 ");
  EXPECT_EQ(LaunchExpeditionUpdater::LibraryNewsCount(), 0);

  // A press with nothing to take changes nothing.
  row->Claim();
  // The value 30 is short of 100, so the claim must neither pay nor move the level on.
  EXPECT_EQ(gamePlayer->PlayerCredits(), credits + 400);
  EXPECT_EQ(am->Achievements[0].GetLevel(), 2);

  // The last level taken: completed.
  am->Achievements[0].UpdateCurrentValue(100, true);
  row->Refresh();
  row->Claim();
  EXPECT_EQ(inventory->GetCount(InventoryItemId::Mineral1), 3);
  // With no level left, neither the bar nor the claim button has anything to show, and the label
  // takes their place.
  EXPECT_TRUE(row->labelCompleted->activeSelf());
  EXPECT_FALSE(row->button->gameObject()->activeSelf());
  EXPECT_FALSE(row->progressBar->gameObject()->activeSelf());
  EXPECT_EQ(shownRewards(), "");
  for (auto& icon : row->stageIcons) EXPECT_EQ(icon->sprite(), "art/library/stage_taken.svg");
}

TEST_F(LibraryTest, TakingARewardUpdatesTheLevelsTokenThroughTheHub) {
  AddAchievements({MakeAchievement("ACH_A", {5, 25, 100})});
  engine::Engine::RunFrames(1);
  auto* am = AchievementsManager::Instance();
  // Reaches 5 and 25 before the page exists, so the token the page sets on starting already counts
  // one level.
  am->Achievements[0].UpdateCurrentValue(30, true);
  auto obj = engine::GameObject::MakeDetached("Library");
  obj->AddComponent<StatisticsUpdater>();
  engine::SceneManager::Active().AddRoot(std::move(obj));
  engine::Engine::RunFrames(1);
  EXPECT_EQ(Token("%ACH_OPENED%"), "1");
  // Taken elsewhere than in a row: the page hears of it all the same.
  ASSERT_TRUE(am->TakeLevelRewards(am->Achievements[0], nullptr));
  // No frame and no SetTokens call comes in between, so the token must be updated during the call
  // above. One level is taken and the next, with goal 25, is already reached by 30: together 2.
  EXPECT_EQ(Token("%ACH_OPENED%"), "2");
}

// ---------------------------------------------------------------- sector library

TEST_F(LibraryTest, SectorLibraryStartsWithTheSectorsNotPassedAndFliesOnlyAPickedOne) {
  for (auto [name, result] : {std::pair{"A", Sector::ResultType::Passed}, std::pair{"B", Sector::ResultType::Failed},
                              std::pair{"C", Sector::ResultType::Skipped}}) {
    auto s = std::make_shared<Sector>();
    s->SetSectorName(name);
    s->SetResult(result);
    s->SetDistance(1.5f);
    // Stored under its name, one sector for each result, so the two lists should split them into
    // one passed and two not passed.
    gamePlayer->Sectors().Set(name, s);
  }
  auto* sectors = AddList<SectorScrollList>("SectorViewButton");
  auto obj = engine::GameObject::MakeDetached("Library");
  auto* title = obj->CreateChild("Title");
  title->AddComponent<engine::RectTransform>();
  title->AddComponent<engine::Text>();
  auto* titleLoc = title->AddComponent<TextUtils::TextLocalization>();
  auto* fly = obj->CreateChild("FlyAgain");
  fly->AddComponent<engine::RectTransform>();
  auto* flyButton = fly->AddComponent<engine::Button>();
  auto* library = obj->AddComponent<Library>();
  // The references are set before the object joins the scene, because the first frame already
  // picks a list, sets the title and shows or hides the button.
  library->m_ScrollList = engine::Ref<SectorScrollList>(sectors);
  library->m_ButtonStart = engine::Ref<engine::Button>(flyButton);
  library->m_Title = engine::Ref<TextUtils::TextLocalization>(titleLoc);
  library->m_SoundPage = engine::AudioClipRef("sounds/page.wav");
  engine::SceneManager::Active().AddRoot(std::move(obj));
  engine::Engine::RunFrames(1);

  EXPECT_FALSE(library->ShowsCompleted());
  EXPECT_EQ(titleLoc->TextID(), "ID_SECTORS_FAILED");
  EXPECT_TRUE(fly->activeSelf());
  // Failed and skipped sectors share this list, B and C here, though the title speaks only of
  // failed ones.
  EXPECT_EQ(sectors->buttonObjectPool->CountActive(), 2);
  EXPECT_EQ(sfx->OneShotCount(), 0) << "the first list comes without the page sound";

  // Nothing picked: no flight.
  const std::shared_ptr<Sector> before = gamePlayer->m_Sector;
  library->StartExpedition();
  EXPECT_EQ(gamePlayer->m_Sector, before);

  // Each call switches to the other list, fills it again and plays the page sound.
  library->ChooseSectorsToShow();
  EXPECT_TRUE(library->ShowsCompleted());
  EXPECT_EQ(titleLoc->TextID(), "ID_SECTORS_COMPLETED");
  EXPECT_FALSE(fly->activeSelf());
  EXPECT_EQ(sectors->buttonObjectPool->CountActive(), 1);
  EXPECT_EQ(sfx->OneShotCount(), 1) << "the page sound";
  // A passed sector is not flown again even when picked.
  auto passed = sectors->buttonObjectPool->ActiveObjects()[0]->GetComponent<SectorViewButton>();
  passed->HandleClick();
  // Called directly, although the button is hidden in this list: the method itself has to refuse a
  // passed sector.
  library->StartExpedition();
  EXPECT_EQ(gamePlayer->m_Sector, before);

  library->ChooseSectorsToShow();
  // Fetched after the switch, because the pool now holds rows for the other list.
  auto rows = sectors->buttonObjectPool->ActiveObjects();
  ASSERT_EQ(rows.size(), 2u);
  auto* picked = rows[0]->GetComponent<SectorViewButton>();
  picked->HandleClick();
  library->StartExpedition();
  // Compared with the picked row's own sector, so the test does not depend on whether B or C comes
  // first.
  EXPECT_EQ(gamePlayer->m_Sector, picked->GetSector());
  EXPECT_EQ(gamePlayer->SectorName(), picked->GetSector()->SectorName());
  // Starting the flight also records the scene to go back to afterwards.
  EXPECT_EQ(gamePlayer->m_sceneToReturn, "LaunchExpedition");
}

}  // namespace
