// The hangar, on the shipped scene file and templates with a test profile: buying a
// ship (exact price, too few credits, locked), choosing the main ship, the row
// selection and its animation, the details panel, upgrades and what they save, the
// fully upgraded parameter, the fleet paging and the player-level panel.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/audio/Audio.h"
#include "engine/core/Scene.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/PrefsStore.h"
#include "engine/input/Input.h"
#include "engine/platform/PlatformDoubles.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRuntime.h"
#include "engine/ui/UiTypes.h"
#include "expedition/ExpeditionDialogs.h"
#include "expedition/ExpeditionTestSupport.h"
#include "foundation/Constants.h"
#include "foundation/PrefsExtensions.h"
#include "progression/GameData.h"
#include "screens/ScreenRegistration.h"
#include "screens/cabin/CabinWidgets.h"
#include "screens/cabin/ExpeditionDialogViews.h"
#include "screens/hangar/SpaceshipScreen.h"
#include "support/ScreenFixture.h"
#include "text/TextLocalization.h"
#include "text/TextRegistration.h"
#include "ui/DialogManager.h"
#include "ui/UiRegistration.h"

namespace {

using expedition_test::ExpeditionFixture;

// Names the four values of an upgrade step in the order of the struct's fields: what it adds, its
// credits, the number of mineral pieces and which mineral. Step(20, 200, 2,
// InventoryItemId::Mineral2) adds 20 for 200 credits and two pieces.
Spaceship::Improvement Step(int gain, int credits, int pieces, InventoryItemId item) {
  return {gain, credits, pieces, item};
}

// The shipped scene without its managers (the fixture supplies the profile, the catalogue
// and the inventory) and without its tutorial overlays (the tutorials' own tests and QA
// scripts play them over this scene).
std::string HangarSceneText() {
  std::ifstream in(std::string(STARHIVE_ASSETS_DIR) + "/scenes/Spaceship.json");
  std::stringstream all;
  all << in.rdbuf();
  auto doc = nlohmann::json::parse(all.str());
  auto& objects = doc["objects"];
  // erase() returns the element after the removed one, so the iterator moves forward by hand only
  // when nothing was removed. A missing "name" or "template" reads as an empty string, which
  // matches none of the conditions, so such an object stays.
  for (auto it = objects.begin(); it != objects.end();)
    if (const std::string name = it->value("name", ""), tmpl = it->value("template", "");
        name == "Managers" || name == "Dialogs" || tmpl.rfind("Tutorial", 0) == 0)
      it = objects.erase(it);
    else ++it;
  return doc.dump();
}

// Drives the real hangar scene against a small known profile. SetUp installs recorders for events
// and text tokens, creates four ships and sets level, credits and minerals; OpenHangar then loads
// the scene. Tests adjust the profile before opening when the first view should show it, act
// through the screen's methods, and read the results from labels, the stored prefs and the
// recorders.
class HangarTest : public ExpeditionFixture {
 protected:
  void SetUp() override {
    ExpeditionFixture::SetUp();
    auto& s = GameServices::Get();
    // The hooks keep a pointer to this fixture, so what the screen reports lands in its members,
    // where a test can compare it. They are set after the base SetUp, which prepares the services
    // they replace.
    s.logEvent = [this](const std::string& name, const engine::AnalyticsProperties& p, AnalyticsChannels, bool) {
      events.push_back({name, p, true});
    };
    s.setToken = [this](const std::string& token, const std::string& value) { tokens[token] = value; };
    screen_test::RegisterScreenSceneTypes();
    // Entry 0 is what level 1 needs to reach level 2. Level 3 therefore begins at 60 + 75 = 135
    // points and asks for 90 more, the numbers used in the player-level test.
    AddGameData("[]", [](GameData& d) { d.m_LevelUpsExp = {60, 75, 90, 110}; });
    AddInventory();
    // Hawk (owned from the start), Dove (level 3, 900 credits), Lark (level 5) and Wren
    // (level 7); without "ExtraShips" only the first two are offered.
    AddPlayer(
        [](GamePlayer& gp) {
          struct Offer {
            const char* name;
            int level, price;
          };
          // The order fixes the indexes the tests use: Hawk is 0, then Dove 1, Lark 2 and Wren 3.
          // With four ships, half of the fleet is the first two.
          for (Offer o : {Offer{"Dove", 3, 900}, Offer{"Lark", 5, 1800}, Offer{"Wren", 7, 2900}}) {
            auto* ship = gp.gameObject()->CreateChild(o.name)->AddComponent<Spaceship>();
            expedition_test::ConfigureTestShip(*ship);
            ship->m_InternalName = o.name;
            ship->m_LocalizedNameID = std::string("ID_SHIP_") + o.name;
            ship->m_ShipIsOpen = false;
            ship->m_AvailableAtLevel = o.level;
            ship->m_Price = o.price;
            ship->m_Energy.m_Improvements = {Step(10, 100, 1, InventoryItemId::Mineral1)};
            gp.m_SpaceShips.emplace_back(ship);
          }
        },
        [](Spaceship& hawk) {
          // Energy starts at 100, so its two steps lead to 110 and then 130, which gives three
          // levels and the "100 / 130" of the row. The player holds only Mineral1, so the first
          // step can be bought and the second cannot. The drones' step costs no credits but also
          // needs the missing Mineral2.
          hawk.m_Energy.m_Improvements = {Step(10, 100, 1, InventoryItemId::Mineral1),
                                          Step(20, 200, 2, InventoryItemId::Mineral2)};
          hawk.m_Drones.m_Improvements = {Step(1, 0, 3, InventoryItemId::Mineral2)};
        });
    // One frame passes before the profile's values are set, so that they are applied to a player
    // who has already started. Level 3 is exactly Dove's level, and 1000 credits are 100 more than
    // its price.
    engine::Engine::RunFrames(1);
    gamePlayer->SetPlayerLevel(3);
    gamePlayer->m_PlayerCredits = 1000;
    inventory->AddItem(InventoryItemId::Mineral1, 5);
    screen_test::UseShippedUi();
    screen_test::AddDialogManager();
    engine::Engine::RunFrames(1);
  }
  void TearDown() override {
    // The UI runtime was put in after the base SetUp, so it is taken out before the base fixture
    // tears down what lies beneath it.
    engine::RemoveUiRuntime();
    ExpeditionFixture::TearDown();
  }

  // Opens the hangar and lets its opening sequence and animations end.
  void OpenHangar() {
    const std::string text = HangarSceneText();
    // The builder is stored in the scene manager and outlives this call, so it keeps its own copy
    // of the text. Any problem in the scene file makes it return false, and the load below fails
    // instead of giving half a hangar.
    engine::SceneManager::RegisterBuilder("Spaceship", [text](const std::string&, engine::Scene& scene) {
      auto result = engine::ReadSceneText(text, "scenes/Spaceship.json", scene);
      return result.found && result.problems.empty();
    });
    ASSERT_TRUE(engine::SceneManager::LoadNow("Spaceship"));
    Settle();
    hangar = engine::FindObjectOfType<SpaceshipUpdater>();
    ASSERT_NE(hangar, nullptr);
  }
  // 60 frames are one second, long enough for the row and details animations, after which tests
  // can compare final positions and alphas exactly.
  static void Settle() { engine::Engine::RunFrames(60); }

  engine::GameObject* At(const std::string& path) const { return engine::SceneManager::Active().FindPath(path); }
  // A wrong path gives a message in place of the text instead of a crash, so the failed comparison
  // shows which path was not found. TextIdAt does the same for labels and returns the string id,
  // which does not depend on a language.
  std::string TextAt(const std::string& path) const {
    engine::GameObject* o = At(path);
    auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
    return t ? t->GetText() : "<no text at " + path + ">";
  }
  std::string TextIdAt(const std::string& path) const {
    engine::GameObject* o = At(path);
    auto* t = o ? o->GetComponent<TextUtils::TextLocalization>() : nullptr;
    return t ? t->TextID() : "<no label at " + path + ">";
  }
  SpaceshipUIParameter* Row(int i) const { return hangar->Row(i); }
  SpaceshipParameterDetails* Details() const {
    return At("Canvas/Ship/Details")->GetComponent<SpaceshipParameterDetails>();
  }
  // The details panel is faded, not switched off, so its alpha tells whether it is shown: 1 with a
  // row selected, 0 without.
  float DetailsAlpha() const { return At("Canvas/Ship/Details")->GetComponent<engine::CanvasGroup>()->m_alpha; }
  engine::Button* MainButton() const { return At("Canvas/Ship/MainShip")->GetComponent<engine::Button>(); }
  Spaceship* Ship(int i) const { return gamePlayer->m_SpaceShips[static_cast<size_t>(i)].Get(); }
  // Calls the row's handler directly and waits for the animation, so a test can read the row and
  // the panel at once. A second click on the same row takes the selection away.
  void Click(int row) {
    Row(row)->SelectionHandler();
    Settle();
  }

  // Set by OpenHangar and owned by the loaded scene. Row() and the tests' calls on the screen need
  // it, so the hangar has to be opened first.
  SpaceshipUpdater* hangar = nullptr;
  std::vector<engine::RecordedAnalyticsEvent> events;
  std::map<std::string, std::string> tokens;
};

template <typename T>
T Property(const engine::RecordedAnalyticsEvent& e, const std::string& name) {
  // T has to be the exact type the event stored, as std::get throws for another one: the player's
  // level is int32_t, the credits int64_t. A missing property is reported as a failure and gives
  // T{}, so the test goes on to its other checks.
  for (const auto& p : e.properties)
    if (p.name == name) return std::get<T>(p.value);
  ADD_FAILURE() << e.name << " has no property " << name;
  return T{};
}

// ---------------------------------------------------------------- purchase and main ship

TEST_F(HangarTest, ExactlyThePriceBuysTheShipLeavesNothingAndSavesTheProfile) {
  // Exactly Dove's price, the lowest sum that buys it: 900 - 900 = 0. The test after this one has
  // a single credit less and is refused.
  gamePlayer->m_PlayerCredits = 900;
  OpenHangar();
  hangar->NextShip();
  ASSERT_EQ(hangar->Ship(), Ship(1));
  EXPECT_TRUE(At("Canvas/Ship/MainShip/Money")->activeSelf());
  EXPECT_FALSE(At("Canvas/Ship/MainShip/Text")->activeSelf());
  EXPECT_EQ(TextAt("Canvas/Ship/MainShip/Money/Value"), "900");
  // Opening and paging may have made sounds of their own. Clearing them leaves just those of the
  // purchase for the comparison below.
  sounds.clear();
  // One button serves two purposes. On a ship not yet owned it buys, on an owned one it makes the
  // ship the main one, and a purchase does not do both: the main index stays 0.
  hangar->SetMainShip();
  EXPECT_EQ(gamePlayer->PlayerCredits(), 0);
  EXPECT_TRUE(Ship(1)->SpaceShipOwned());
  EXPECT_EQ(gamePlayer->m_MainShipIndex, 0) << "a bought ship is not made the main ship";
  // The default of -1 tells a stored zero from a missing entry; without it, credits that were
  // never saved would look the same as credits spent to the last.
  EXPECT_EQ(engine::Prefs::GetFloat("PlayerCredits", -1), 0.0f);
  EXPECT_NE(engine::Prefs::GetString("Dove").find("{\"SSO\":true}"), std::string::npos);
  ASSERT_EQ(events.size(), 1u);
  // The event's name carries the ship's internal name in lower case, so Dove gives
  // "ship_bought_dove". The amount sent is the 900 from before the payment, while the profile
  // already holds 0.
  EXPECT_EQ(events[0].name, "ship_bought_dove");
  EXPECT_EQ(Property<int32_t>(events[0], "player_level"), 3);
  EXPECT_EQ(Property<int64_t>(events[0], "player_money"), 900) << "the credits before paying";
  EXPECT_EQ(Property<int32_t>(events[0], "ship_price"), 900);
  EXPECT_TRUE(ExpeditionDialogs::Confirm().IsOpen());
  EXPECT_EQ(ExpeditionDialogs::Confirm().MessageID, "ID_SHIP_BOUGHT");
  EXPECT_EQ(ExpeditionDialogs::Confirm().ConfirmButtonTextId, "ID_RESUME");
  EXPECT_EQ(sounds, std::vector<std::string>{"sounds/purchase.wav"});
  // the button now offers to make it the main ship
  EXPECT_FALSE(At("Canvas/Ship/MainShip/Money")->activeSelf());
  EXPECT_EQ(TextIdAt("Canvas/Ship/MainShip/Text"), "ID_SHIP_SET_MAIN");
  EXPECT_EQ(TextAt("Canvas/Top/Resources/Credits/Value"), "0");
}

// One credit below the price must leave credits, ownership and events as they were. The same
// dialog as for a purchase opens, so its message id is what tells the two results apart.
TEST_F(HangarTest, TooFewCreditsChangeNothingAndSaySo) {
  gamePlayer->m_PlayerCredits = 899;
  OpenHangar();
  hangar->NextShip();
  sounds.clear();
  hangar->SetMainShip();
  EXPECT_EQ(gamePlayer->PlayerCredits(), 899);
  EXPECT_FALSE(Ship(1)->SpaceShipOwned());
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(ExpeditionDialogs::Confirm().IsOpen());
  EXPECT_EQ(ExpeditionDialogs::Confirm().MessageID, "ID_SHIP_NOT_ENOUGH_MONEY");
  EXPECT_EQ(sounds, std::vector<std::string>{"sounds/not_enough.wav"});
}

TEST_F(HangarTest, ALockedShipShowsItsLevelAndItsButtonDoesNothing) {
  // Without this setting paging stays within the first two ships and Lark at index 2 could not be
  // reached.
  PrefsExtensions::SetBool(Constants::PrefKeys::c_ExtraShips, true);
  OpenHangar();
  hangar->NextShip();
  hangar->NextShip();
  ASSERT_EQ(hangar->Ship(), Ship(2));  // Lark, from level 5
  EXPECT_FALSE(MainButton()->interactable());
  EXPECT_TRUE(At("Canvas/Ship/Lock")->activeSelf());
  EXPECT_FLOAT_EQ(At("Canvas/Ship/Picture/Image")->GetComponent<engine::Image>()->GetColor().a,
                  SpaceshipUpdater::kLockedPictureAlpha);
  EXPECT_EQ(TextIdAt("Canvas/Ship/MainShip/Text"), "ID_SHIP_AVAILABLE_AT");
  // The label holds one fixed id for all locked ships, and the level travels separately as a text
  // token, caught here by the setToken hook.
  EXPECT_EQ(tokens["%SHIP_AVAIL_LEVEL%"], "5");
  EXPECT_FALSE(At("Canvas/Ship/MainShip/Money")->activeSelf());
  // neither a player short of credits (no "not enough" notice) nor a rich one (no purchase)
  for (int64_t credits : {int64_t{0}, int64_t{100000}}) {
    gamePlayer->m_PlayerCredits = credits;
    // Both ways in are tried: a press on the disabled button, and the handler called directly past
    // it. The handler must refuse by itself and not rely on the button being disabled.
    MainButton()->Press();
    hangar->SetMainShip();
    Settle();
    EXPECT_FALSE(Ship(2)->SpaceShipOwned());
    EXPECT_EQ(gamePlayer->PlayerCredits(), credits);
    EXPECT_FALSE(ExpeditionDialogs::Confirm().IsOpen()) << credits;
    EXPECT_TRUE(events.empty());
  }
  // the next ship is open again at the player's level once it is reached
  gamePlayer->SetPlayerLevel(5);
  // Paging away and back shows Lark anew, and its lock is judged against the level reached in the
  // meantime. Level 5 is exactly what it asks for, so the limit is inclusive.
  hangar->PrevShip();
  hangar->NextShip();
  EXPECT_TRUE(MainButton()->interactable());
  EXPECT_FALSE(At("Canvas/Ship/Lock")->activeSelf());
  EXPECT_FLOAT_EQ(At("Canvas/Ship/Picture/Image")->GetComponent<engine::Image>()->GetColor().a, 1.0f);
}

TEST_F(HangarTest, AnOwnedShipBecomesMainAndIsSaved) {
  // Ownership is given before the hangar opens, so Dove is offered as a main ship from the start
  // and no purchase comes into the test.
  Ship(1)->SetSpaceShipOwned(true);
  OpenHangar();
  EXPECT_EQ(TextIdAt("Canvas/Ship/MainShip/Text"), "ID_SHIP_MAIN");
  EXPECT_TRUE(At("Canvas/Ship/Fly")->GetComponent<engine::Button>()->interactable());
  hangar->NextShip();
  EXPECT_EQ(TextIdAt("Canvas/Ship/MainShip/Text"), "ID_SHIP_SET_MAIN");
  EXPECT_FALSE(At("Canvas/Ship/Fly")->GetComponent<engine::Button>()->interactable()) << "only the main ship flies";
  hangar->SetMainShip();
  // The index changes in the profile and in the store together. The fly button follows it:
  // disabled on Dove until this call, enabled directly after it without paging.
  EXPECT_EQ(gamePlayer->m_MainShipIndex, 1);
  EXPECT_EQ(engine::Prefs::GetInt("MainShip", -1), 1);
  EXPECT_EQ(TextIdAt("Canvas/Ship/MainShip/Text"), "ID_SHIP_MAIN");
  EXPECT_TRUE(At("Canvas/Ship/Fly")->GetComponent<engine::Button>()->interactable());
  EXPECT_EQ(gamePlayer->PlayerCredits(), 1000) << "choosing an owned ship costs nothing";
  EXPECT_TRUE(events.empty());
}

// Paging wraps around at both ends. With two ships on offer the steps from Hawk are Dove, Hawk,
// Dove. After the setting is switched on, going back from Dove at index 1 gives indexes 0, 3, 2,
// 1. The setting is changed with the hangar open, so paging has to read it afresh.
TEST_F(HangarTest, TheFleetCyclesOverTheFirstHalfUnlessExtraShipsIsOn) {
  OpenHangar();
  std::vector<std::string> seen;
  for (int i = 0; i < 3; ++i) {
    hangar->NextShip();
    seen.push_back(TextAt("Canvas/Ship/Name"));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"<ID_SHIP_Dove>", "<ID_SHIP_HAWK>", "<ID_SHIP_Dove>"}));
  PrefsExtensions::SetBool(Constants::PrefKeys::c_ExtraShips, true);
  seen.clear();
  for (int i = 0; i < 4; ++i) {
    hangar->PrevShip();
    seen.push_back(TextAt("Canvas/Ship/Name"));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"<ID_SHIP_HAWK>", "<ID_SHIP_Wren>", "<ID_SHIP_Lark>", "<ID_SHIP_Dove>"}));
  // leaving puts the main ship back as the current one
  hangar->CloseScene();
  EXPECT_EQ(gamePlayer->m_CurrentShipIndex, 0);
}

// ---------------------------------------------------------------- rows and details

TEST_F(HangarTest, ClickingARowSelectsItClickingAgainDeselectsAnotherTakesOver) {
  OpenHangar();
  // The resting positions are kept before anything moves. A selected row shifts left by 50 and
  // grows to 1.2, and has to return to precisely these values.
  const float norm0 = Row(0)->normX, norm2 = Row(2)->normX;
  EXPECT_FLOAT_EQ(Row(0)->selectedX, norm0 - SpaceshipUIParameter::kSelectedShift);
  EXPECT_FLOAT_EQ(DetailsAlpha(), 0.0f) << "the details start hidden";
  Click(0);
  EXPECT_TRUE(Row(0)->Selected());
  EXPECT_FLOAT_EQ(Row(0)->gameObject()->transform().localPosition.x, norm0 - 50);
  EXPECT_FLOAT_EQ(Row(0)->gameObject()->transform().localScale.x, 1.2f);
  EXPECT_EQ(Details()->Parent(), Row(0));
  EXPECT_FLOAT_EQ(DetailsAlpha(), 1.0f);
  // Selecting another row goes straight across: the first row returns, the panel changes its
  // parent and is fully visible again at the end.
  Click(2);
  EXPECT_FALSE(Row(0)->Selected());
  EXPECT_TRUE(Row(2)->Selected());
  EXPECT_FLOAT_EQ(Row(0)->gameObject()->transform().localPosition.x, norm0);
  EXPECT_FLOAT_EQ(Row(0)->gameObject()->transform().localScale.x, 1.0f);
  EXPECT_FLOAT_EQ(Row(2)->gameObject()->transform().localPosition.x, norm2 - 50);
  EXPECT_EQ(Details()->Parent(), Row(2));
  EXPECT_FLOAT_EQ(DetailsAlpha(), 1.0f);
  Click(2);
  EXPECT_FALSE(Row(2)->Selected());
  EXPECT_FLOAT_EQ(Row(2)->gameObject()->transform().localPosition.x, norm2);
  EXPECT_FLOAT_EQ(DetailsAlpha(), 0.0f);
  EXPECT_FALSE(At("Canvas/Ship/Details")->GetComponent<engine::CanvasGroup>()->m_blocksRaycasts)
      << "a hidden panel takes no presses";
}

// The selection belongs to the ship that was shown. After a change of ship all six rows have to be
// unselected and back in place, and the panel closed, so it cannot show a parameter of the ship
// before.
TEST_F(HangarTest, SwitchingShipsWhileARowIsSelectedClosesTheDetails) {
  OpenHangar();
  Click(1);
  ASSERT_FLOAT_EQ(DetailsAlpha(), 1.0f);
  hangar->NextShip();
  Settle();
  for (int i = 0; i < 6; ++i) EXPECT_FALSE(Row(i)->Selected()) << i;
  EXPECT_FLOAT_EQ(DetailsAlpha(), 0.0f);
  EXPECT_FLOAT_EQ(Row(1)->gameObject()->transform().localPosition.x, Row(1)->normX);
}

TEST_F(HangarTest, TheDetailsShowLevelGainAndCostsColouredByWhatThePlayerHas) {
  OpenHangar();
  Click(0);
  // The first number is the current level and the one in brackets the highest: two steps make
  // three levels. The progress line gives the present value and what the next step adds, 100 and
  // 10.
  EXPECT_EQ(TextAt("Canvas/Ship/Details/NameAndLevel"), "<ID_SHIP_PARAM_ENERGY> <ID_LEVEL_SHORT> 1 (3)");
  EXPECT_EQ(TextAt("Canvas/Ship/Details/Progress"), "100 +10");
  EXPECT_EQ(TextAt("Canvas/Ship/Details/Bottom/Money/Value"), "100");
  EXPECT_EQ(TextAt("Canvas/Ship/Details/Bottom/Mineral/Value"), "1");
  EXPECT_EQ(At("Canvas/Ship/Details/Bottom/Mineral/Icon")->GetComponent<engine::Image>()->sprite(),
            "art/items/mineral1.svg");
  EXPECT_TRUE(At("Canvas/Ship/Details/Bottom/Upgrade")->GetComponent<engine::Button>()->interactable());
  EXPECT_EQ(TextAt("Canvas/Rows/Energy/Values"), "100 / 130");
  EXPECT_EQ(At("Canvas/Rows/Energy/Upgrade")->GetComponent<engine::Image>()->sprite(), "art/hangar/upgrade_ready.svg");
  EXPECT_EQ(At("Canvas/Rows/Energy")->GetComponent<engine::Image>()->sprite(), "art/hangar/row_back_open.svg");
  // The colour is judged by its green part alone: white has it at 1, and the red of a cost the
  // player cannot pay has it below 0.5.
  auto colour = [&](const std::string& path) { return At(path)->GetComponent<engine::Text>()->GetColor(); };
  EXPECT_FLOAT_EQ(colour("Canvas/Ship/Details/Bottom/Money/Value").g, 1.0f) << "enough credits: white";
  // the drones' step needs no credits and 3 of mineral 2, which the player lacks
  Click(4);
  // The step costs 0 credits and 3 pieces, so only the mineral's cost is shown. Lacking the
  // mineral is enough to disable the button, although 1000 credits are there.
  EXPECT_FALSE(At("Canvas/Ship/Details/Bottom/Money")->activeSelf()) << "a free step shows no credit cost";
  EXPECT_TRUE(At("Canvas/Ship/Details/Bottom/Mineral")->activeSelf());
  EXPECT_LT(colour("Canvas/Ship/Details/Bottom/Mineral/Value").g, 0.5f) << "too few: red";
  EXPECT_FALSE(At("Canvas/Ship/Details/Bottom/Upgrade")->GetComponent<engine::Button>()->interactable());
  EXPECT_EQ(At("Canvas/Rows/Drones/Upgrade")->GetComponent<engine::Image>()->sprite(), "art/hangar/upgrade_not.svg");
}

TEST_F(HangarTest, AnUpgradeBuysTheNextStepRefreshesTheRowAndFlushesTheStore) {
  // Saves are gathered instead of written at once, as long as this is on. No pending changes after
  // the upgrade then prove that the upgrade itself flushed the store.
  engine::PrefsStore::SetCoalesceSaves(true);
  OpenHangar();
  Click(0);
  sounds.clear();
  int tutorial = 0;
  EventHub::Connect(SimpleEvents::Tutorial1, this, "t", [&] { ++tutorial; });
  hangar->ImproveSelected();
  // The handler refers to the local counter, so it is disconnected before the test function ends
  // and takes the counter with it.
  EventHub::Disconnect(SimpleEvents::Tutorial1, this, "t");
  EXPECT_FALSE(engine::PrefsStore::Current().HasPendingChanges()) << "an upgrade is on disk at once";
  // This setting belongs to the store as a whole and not to this test, so it is switched off again
  // for those that follow.
  engine::PrefsStore::SetCoalesceSaves(false);
  EXPECT_EQ(Ship(0)->m_Energy.m_CurrentValue, 110);
  EXPECT_EQ(Ship(0)->m_Energy.ImprovementIdx(), 1);
  EXPECT_EQ(gamePlayer->PlayerCredits(), 900);
  EXPECT_EQ(inventory->GetCount(InventoryItemId::Mineral1), 4);
  EXPECT_EQ(tutorial, 1);
  EXPECT_EQ(sounds, std::vector<std::string>{"sounds/upgrade.wav"});
  ASSERT_EQ(events.size(), 1u);
  // The number at the end is the index of the step just bought, counted from zero, while the
  // parameter's own index has already moved on to 1.
  EXPECT_EQ(events[0].name, "upgrade_hawk_energy_0");
  EXPECT_NE(engine::Prefs::GetString("Hawk").find(R"({"Energy":{"CurValue":"110","ImprovementIdx":"1"}})"),
            std::string::npos);
  EXPECT_EQ(TextAt("Canvas/Rows/Energy/Values"), "110 / 130");
  EXPECT_EQ(TextAt("Canvas/Ship/Details/NameAndLevel"), "<ID_SHIP_PARAM_ENERGY> <ID_LEVEL_SHORT> 2 (3)");
  EXPECT_EQ(TextAt("Canvas/Ship/Details/Progress"), "110 +20");
  EXPECT_EQ(TextAt("Canvas/Top/Resources/Credits/Value"), "900");
  // the next step needs mineral 2, which the player has none of: nothing is bought
  EXPECT_FALSE(At("Canvas/Ship/Details/Bottom/Upgrade")->GetComponent<engine::Button>()->interactable());
  // Called although the button is disabled, to show that the method checks the costs itself. The
  // second step needs two pieces of Mineral2, so neither the index nor the credits may change.
  hangar->ImproveSelected();
  EXPECT_EQ(Ship(0)->m_Energy.ImprovementIdx(), 1);
  EXPECT_EQ(gamePlayer->PlayerCredits(), 900);
}

TEST_F(HangarTest, AFullyUpgradedParameterShowsNoGainAndNothingToBuy) {
  OpenHangar();
  // Takes all the steps at once without paying: 100 + 10 + 20 = 130. The row then uses its "full"
  // picture, and the details swap the cost area for the "Full" one.
  hangar->Cheats_Pumpitup();
  Click(0);
  EXPECT_EQ(Ship(0)->m_Energy.m_CurrentValue, 130);
  EXPECT_EQ(TextAt("Canvas/Ship/Details/Progress"), "130");
  EXPECT_EQ(TextAt("Canvas/Ship/Details/NameAndLevel"), "<ID_SHIP_PARAM_ENERGY> <ID_LEVEL_SHORT> 3 (3)");
  EXPECT_FALSE(At("Canvas/Ship/Details/Bottom")->activeSelf());
  EXPECT_TRUE(At("Canvas/Ship/Details/Full")->activeSelf());
  EXPECT_EQ(TextAt("Canvas/Rows/Energy/Values"), "130 / 130");
  EXPECT_EQ(At("Canvas/Rows/Energy")->GetComponent<engine::Image>()->sprite(), "art/hangar/row_back_full.svg");
  EXPECT_EQ(At("Canvas/Rows/Energy/Upgrade")->GetComponent<engine::Image>()->sprite(), "art/hangar/upgrade_not.svg");
  EXPECT_EQ(gamePlayer->PlayerCredits(), 1000) << "the cheat is free";
  // a parameter without improvements is "fully upgraded" at level 1 of 1
  Click(1);
  // Without steps there is no highest level to name, so the brackets are left out, unlike the "3
  // (3)" above.
  EXPECT_EQ(TextAt("Canvas/Ship/Details/NameAndLevel"), "<ID_SHIP_PARAM_AIR> <ID_LEVEL_SHORT> 1");
  EXPECT_EQ(TextAt("Canvas/Ship/Details/Progress"), "120");
  EXPECT_FALSE(At("Canvas/Ship/Details/Bottom")->activeSelf());
}

TEST_F(HangarTest, TheCheatControlIsShownOnlyWithCheatsOn) {
  OpenHangar();
  EXPECT_FALSE(At("Canvas/Hangar/Cheats")->activeSelf());
  GamePlayer::SetCheatsSetting(true);
  // The hangar is opened a second time because the control's visibility is checked on a freshly
  // loaded scene, after the setting has changed.
  OpenHangar();
  EXPECT_TRUE(At("Canvas/Hangar/Cheats")->activeSelf());
}

// ---------------------------------------------------------------- player level

TEST_F(HangarTest, ThePlayerLevelPanelShowsTheWayToTheNextLevelOrMax) {
  // levelExp is the total at which the level began and exp the total now, so the bar measures the
  // difference: at level 3, 202 - 135 = 67 of 90. The last three fields are the expected labels,
  // and `bar` the expected percentage.
  struct Case {
    int level;
    int64_t levelExp, exp;
    const char *current, *next, *progress;
    int bar;
  } cases[] = {
      {1, 0, 0, "1", "2", "0/60", 0},
      {3, 135, 202, "3", "4", "67/90", 74},  // 67 x 100 / 90 = 74.4: the floor
      {3, 135, 224, "3", "4", "89/90", 98},
      {4, 225, 900, "4", "", "max", 100},  // the last level the table reaches: the highest
  };
  OpenHangar();
  auto* panel = At("Canvas/Top/Level")->GetComponent<SpaceshipPlayerLevel>();
  // The profile is changed directly and Refresh() reads it again, so one open hangar serves all
  // the cases. The third gives 89 x 100 / 90 = 98.9, shown as 98: rounding down keeps an
  // unfinished level from looking complete. At the highest level the next label is empty and the
  // bar full, whatever the points.
  for (const Case& c : cases) {
    gamePlayer->SetPlayerLevel(c.level);
    gamePlayer->m_CurrentLevelExp = c.levelExp;
    gamePlayer->m_PlayerExp = c.exp;
    panel->Refresh();
    EXPECT_EQ(TextAt("Canvas/Top/Level/Current/Value"), c.current) << c.level;
    EXPECT_EQ(TextAt("Canvas/Top/Level/Next"), c.next) << c.level;
    EXPECT_EQ(TextAt("Canvas/Top/Level/Progress"), c.progress) << c.level;
    EXPECT_EQ(At("Canvas/Top/Level/Bar/Fill")->GetComponent<ProgressBar>()->Value(), c.bar) << c.level;
  }
}

}  // namespace
