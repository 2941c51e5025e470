/*
 * Exercises the player profile GamePlayer from start to quit: creating, loading, repairing, saving
 * and resetting it, choosing ships, moving credits, changing scenes, and talking to notifications
 * and game services. A typical case writes Prefs first, then calls AddPlayer, which runs the
 * start-up load, and finally compares the object with the store. Prefs, the engine and the
 * GameData and GamePlayer singletons are shared state, so tests that loop over several starts drop
 * the singletons and reopen the store or reset the engine each round. The second half adds a
 * fixture with empty scenes and fakes for the platform interfaces.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <regex>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/data/Record.h"
#include "foundation/PrefsExtensions.h"
#include "progression/ProgressionTestSupport.h"

namespace {

using namespace progression_test;
using engine::Prefs;

// Adds nothing to the fixture; the scene tests further down use a fixture of their own.
class GamePlayerTest : public ProgressionFixture {};

// Three capitals, four digits, a dash and two capitals, as in ABC1234-XY. The name is drawn at
// random, so tests check its shape, not its value.
const std::regex kBaseName("[A-Z]{3}[0-9]{4}-[A-Z]{2}");

TEST_F(GamePlayerTest, FirstStartCreatesAndStoresANewProfile) {
  AddGameData();
  // The ship index is set before the profile is created, and the main ship must take the same
  // index, 1, both in memory and in the store.
  GamePlayer* gp = AddPlayer(4, [](GamePlayer& p) { p.m_CurrentShipIndex = 1; });
  ASSERT_EQ(GamePlayer::Instance(), gp);

  EXPECT_EQ(gp->PlayerLevel(), 1);
  EXPECT_EQ(gp->PlayerExp(), 0);
  EXPECT_EQ(gp->m_CurrentLevelExp, 0);
  EXPECT_EQ(gp->PlayerCredits(), 100);
  EXPECT_EQ(gp->CurrentGalaxy(), 0);
  EXPECT_EQ(gp->ExpeditionCount(), 0);
  EXPECT_EQ(gp->m_MainShipIndex, 1);
  EXPECT_TRUE(reports.empty()) << "the start credits move no statistic";

  EXPECT_TRUE(std::regex_match(gp->BaseSectorName(), kBaseName)) << gp->BaseSectorName();
  EXPECT_EQ(Prefs::GetString("BaseSector"), gp->BaseSectorName());
  EXPECT_EQ(gp->SectorName(), gp->BaseSectorName());
  // The fallback of -1 tells a missing key from a stored 0, which matters for the many values
  // below that start at 0.
  EXPECT_EQ(Prefs::GetInt("PlayerLevel", -1), 1);
  EXPECT_EQ(Prefs::GetFloat("PlayerExp", -1), 0.0f);
  EXPECT_EQ(Prefs::GetFloat("PlayerLevelExp", -1), 0.0f);
  EXPECT_EQ(Prefs::GetFloat("PlayerCredits", -1), 100.0f);
  EXPECT_EQ(Prefs::GetInt("ExpeditionsDone", -1), 0);
  EXPECT_EQ(Prefs::GetInt("CurrentShip", -1), 1);
  EXPECT_EQ(Prefs::GetInt("MainShip", -1), 1);
  EXPECT_EQ(Prefs::GetInt("Galaxy", -1), 0);
  // The first of five slots may be 0, 1 or 2, so the pattern accepts any of them; the other four
  // galaxies are still at -1.
  EXPECT_TRUE(std::regex_match(Prefs::GetString("GMI"), std::regex("[012],-1,-1,-1,-1"))) << Prefs::GetString("GMI");
  // Statistics are compared with the player's own record rather than with a new Statistics(),
  // because a fresh profile's record has been through Init, which a bare object has not.
  EXPECT_EQ(Prefs::GetString("Statistics"), gp->m_Statistics.ToJson());
  EXPECT_EQ(Prefs::GetString("EpisodeDynamics"), EpisodeDynamics().ToJson());
  // A first start has no sectors to store, and the key stays absent instead of holding an empty
  // object.
  EXPECT_FALSE(Prefs::HasKey("KnownSectors"));

  // Every ship was initialised and saved.
  for (const auto& ref : gp->m_SpaceShips) {
    Spaceship* ship = ref.Get();
    ASSERT_NE(ship, nullptr);
    // A ship without a stored name takes its localised one, which here is the text key in angle
    // brackets.
    EXPECT_EQ(ship->m_UserDefinedName, "<" + ship->m_LocalizedNameID + ">");
    // A new profile owns exactly the ships that the designer marked as open.
    EXPECT_EQ(ship->SpaceShipOwned(), ship->m_ShipIsOpen);
    EXPECT_EQ(Prefs::GetString(ship->m_InternalName), ship->GetJson()) << ship->m_InternalName;
  }
  // The map of galaxy 0 is loaded.
  EXPECT_EQ(gp->lastLoadedMap, 0);
  EXPECT_EQ(gp->MAX_GLOBALMAP_ROWS, 4);
  EXPECT_EQ(gp->MAX_GLOBALMAP_COLUMNS, 3);
  EXPECT_EQ(gp->CountClosedSectors(), 3);
}

TEST_F(GamePlayerTest, LaterStartLoadsTheProfile) {
  AddGameData();
  // This key is what makes the start a later one; it has to be in the store before AddPlayer runs.
  Prefs::SetString("BaseSector", "ABC1234-XY");
  Prefs::SetInt("PlayerLevel", 7);
  Prefs::SetFloat("PlayerExp", 1234.0f);
  Prefs::SetFloat("PlayerLevelExp", 1000.0f);
  // Between 2^24 and 2^25 a float can only step by 2, so this literal is already 20000000 before
  // it reaches the store.
  Prefs::SetFloat("PlayerCredits", 20000001.0f);
  Prefs::SetInt("ExpeditionsDone", 12);
  Prefs::SetInt("CurrentShip", 2);
  Prefs::SetInt("MainShip", 3);
  Prefs::SetInt("Galaxy", 1);
  Prefs::SetString("GMI", "0,2,-1,-1,-1");
  // The JSON names a single counter; a record may be partial, and the members it leaves out keep
  // their defaults.
  Prefs::SetString("Statistics", R"({"_Expeditions_Successfull":5})");
  Prefs::SetString("EpisodeDynamics", R"({"SectorsCompleted":3,"Failures":1})");
  Prefs::SetString("KnownSectors", R"({"ABC1100-AA":{"SectorName":"ABC1100-AA","Attempts":2,"Galaxy":1}})");
  {
    // The entry is written through GetJson of a real Spaceship, so the test follows the stored
    // format instead of spelling it out. Ship1 is the only ship that gets an entry.
    Spaceship saved;
    saved.m_InternalName = "Ship1";
    saved.m_UserDefinedName = "Kestrel";
    saved.m_ShipIsOwned = true;
    Prefs::SetString("Ship1", saved.GetJson());
  }

  // Ships 0 and 1 get the same penalties, one without and one with a stored entry, so their speeds
  // can be compared below.
  GamePlayer* gp = AddPlayer(4, [](GamePlayer& p) {
    p.m_SpaceShips[0]->m_FuelPenalties = {25, 20, 10};
    p.m_SpaceShips[1]->m_FuelPenalties = {25, 20, 10};
  });
  EXPECT_EQ(gp->BaseSectorName(), "ABC1234-XY");
  EXPECT_EQ(gp->PlayerLevel(), 7);
  EXPECT_EQ(gp->PlayerExp(), 1234);
  EXPECT_EQ(gp->m_CurrentLevelExp, 1000);
  EXPECT_EQ(gp->PlayerCredits(), 20000000);  // stored as a 32-bit float
  EXPECT_EQ(gp->ExpeditionCount(), 12);
  EXPECT_EQ(gp->m_CurrentShipIndex, 2);
  EXPECT_EQ(gp->m_MainShipIndex, 3);
  EXPECT_EQ(gp->CurrentGalaxy(), 1);
  EXPECT_EQ(gp->m_GalaxyMapIndexes, (std::vector<int32_t>{0, 2, -1, -1, -1}));
  EXPECT_EQ(gp->m_Statistics.Expeditions_Successfull(), 5);
  EXPECT_EQ(gp->m_EpisodeDynamics.SectorsCompleted, 3);
  EXPECT_EQ(gp->m_EpisodeDynamics.Failures, 1);
  ASSERT_EQ(gp->Sectors().size(), 1u);
  EXPECT_EQ(gp->Sectors().Find("ABC1100-AA")->Attempts(), 2);
  EXPECT_EQ(gp->m_SpaceShips[1]->m_UserDefinedName, "Kestrel");
  EXPECT_TRUE(gp->m_SpaceShips[1]->SpaceShipOwned());
  // The speed is the reciprocal of the level's penalty: level 1 has 20, so 1 / 20 = 0.05. In the
  // same way level 0 of ship 0 gives 1 / 25 = 0.04.
  EXPECT_FLOAT_EQ(gp->m_SpaceShips[1]->SpeedAtLevel(1), 0.05f);
  // Ships without a stored entry (a lost key, or ships added by an update) start from
  // their designer values: capacities, speed, name, and the starting ship owned.
  for (int i : {0, 2}) {
    const Spaceship& ship = *gp->m_SpaceShips[static_cast<size_t>(i)];
    EXPECT_EQ(ship.m_Energy.m_CurrentValue, 100) << i;
    EXPECT_EQ(ship.m_UserDefinedName, "<" + ship.m_LocalizedNameID + ">") << i;
    EXPECT_EQ(ship.SpaceShipOwned(), i == 0) << i;
  }
  EXPECT_EQ(gp->m_SpaceShips[0]->m_FuelBasicPenalty.m_CurrentValue, 5);
  EXPECT_FLOAT_EQ(gp->m_SpaceShips[0]->SpeedAtLevel(0), 0.04f);
  EXPECT_FLOAT_EQ(gp->m_SpaceShips[0]->SpeedAtLevel(1), 0.05f);
  EXPECT_FLOAT_EQ(gp->m_SpaceShips[2]->SpeedAtLevel(1), 1.0f);  // designer penalties 1, 1, 1
  // The map loaded is that of the stored galaxy 1, not of galaxy 0 as on a first start.
  EXPECT_EQ(gp->lastLoadedMap, 1);
  EXPECT_EQ(Prefs::GetString("BaseSector"), "ABC1234-XY") << "a later start draws no name";
}

// A played profile whose "BaseSector" is lost, empty or of another type keeps everything else:
// only the base sector name is drawn again (logged, stored); a stored value of another type is
// kept aside. Without any other profile key it is a first start, as before.
TEST_F(GamePlayerTest, APlayedProfileWithoutABaseSectorIsRepairedNotReplaced) {
  // baseSector puts the key into its broken state, logged is the reason that the error line must
  // give, and keptAside is the value expected under "BaseSector.damaged", with nullopt when there
  // is nothing worth keeping.
  struct Case {
    const char* name;
    std::function<void()> baseSector;
    const char* logged;
    std::optional<engine::PrefValue> keptAside;
  };
  const Case cases[] = {
      {"missing", [] {}, "(missing)", std::nullopt},
      {"empty", [] { Prefs::SetString("BaseSector", ""); }, "(empty)", std::nullopt},
      {"an int", [] { Prefs::SetInt("BaseSector", 5); }, "stored as int", engine::PrefValue::Int(5)},
      {"a float", [] { Prefs::SetFloat("BaseSector", 2.5f); }, "stored as float", engine::PrefValue::Float(2.5f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rounds share one fixture set-up, so each needs an empty in-memory store and no
    // singletons left over. Otherwise the name repaired in one round would be found in the next,
    // and the new player would be refused as a second one.
    engine::PrefsStore::Open(":memory:");
    GamePlayer::ResetForTests();
    GameData::ResetForTests();
    // The "missing" case writes nothing here; the keys that follow are what mark the profile as
    // played.
    c.baseSector();
    Prefs::SetInt("PlayerLevel", 31);
    Prefs::SetInt("ExpeditionsDone", 342);
    Prefs::SetFloat("PlayerCredits", 5000.0f);
    Prefs::SetInt("Galaxy", 2);
    Prefs::SetString("GMI", "0,1,2,-1,-1");
    Prefs::SetString("Statistics", R"({"_Expeditions_Successfull":300})");
    Prefs::SetString("KnownSectors", R"({"ABC1100-AA":{"SectorName":"ABC1100-AA","Attempts":2,"Galaxy":1}})");
    AddGameData();
    // Starts after the catalogue is created, so the entries come from the player's start alone.
    engine::LogCapture log;
    GamePlayer* gp = AddPlayer(4);
    EXPECT_EQ(gp->PlayerLevel(), 31);
    EXPECT_EQ(gp->ExpeditionCount(), 342);
    EXPECT_EQ(gp->PlayerCredits(), 5000);
    EXPECT_EQ(gp->CurrentGalaxy(), 2);
    EXPECT_EQ(gp->m_Statistics.Expeditions_Successfull(), 300);
    EXPECT_EQ(gp->Sectors().size(), 1u);
    EXPECT_TRUE(std::regex_match(gp->BaseSectorName(), kBaseName)) << gp->BaseSectorName();
    EXPECT_EQ(Prefs::GetString("BaseSector"), gp->BaseSectorName());
    // The object could show the right level while the store had been overwritten, so both are
    // checked.
    EXPECT_EQ(Prefs::GetInt("PlayerLevel"), 31) << "the stored profile was replaced";
    EXPECT_EQ(Prefs::GetInt("ExpeditionsDone"), 342);
    EXPECT_FALSE(engine::PrefsStore::Current().HasPendingChanges()) << "the repair is not saved";
    // One single error line has to carry the new name, the reason and the progress. Separate
    // Contains calls would also accept them spread over several lines.
    bool named = false;
    for (const auto& e : log.Entries())
      if (e.level == engine::LogLevel::Error && e.message.find(gp->BaseSectorName()) != std::string::npos &&
          e.message.find(c.logged) != std::string::npos && e.message.find("level 31, 342 expeditions") != std::string::npos)
        named = true;
    EXPECT_TRUE(named) << "no error line names the repair";
    // Comparing with nullopt also proves that a missing or empty name leaves no copy behind.
    EXPECT_EQ(engine::PrefsStore::Current().Find("BaseSector.damaged"), c.keptAside);
  }
  // Nothing else stored (a new player, or after a reset): a first start.
  engine::PrefsStore::Open(":memory:");
  GamePlayer::ResetForTests();
  // Settings and the language can be stored before a profile exists, so these keys must not make
  // the start count as a repair. Level 1 and 100 credits are the values of a new player.
  Prefs::SetInt("SettingSound", 0);
  Prefs::SetString("currentLangugeId", "ru");
  GamePlayer* gp = AddPlayer(4);
  EXPECT_EQ(gp->PlayerLevel(), 1);
  EXPECT_EQ(gp->PlayerCredits(), 100);
}

// Stored numbers of the wrong type or out of range are read sensibly and logged, instead of
// reading as 0 forever: a fractional level, credits stored as an int, a negative flight count
// (which would bring back the first-flight rules) repaired from the known sectors.
TEST_F(GamePlayerTest, StoredNumbersOfAnotherTypeOrRangeAreReadAndLogged) {
  // store damages one key, check looks at the loaded player, and logged is the part of the message
  // that names the key and the problem.
  struct Case {
    const char* name;
    std::function<void()> store;
    std::function<void(GamePlayer&)> check;
    const char* logged;
  };
  // A fraction is cut off, not rounded: 7.6 gives level 7. Level 0 is raised to the minimum of 1,
  // and text that is no number gives 0. The flight count of -1 is replaced by the attempts of the
  // known sectors, 2 + 3 = 5.
  const Case cases[] = {
      {"level as a float", [] { Prefs::SetFloat("PlayerLevel", 7.0f); },
       [](GamePlayer& gp) { EXPECT_EQ(gp.PlayerLevel(), 7); }, "\"PlayerLevel\" is stored as float"},
      {"level with a fraction", [] { Prefs::SetFloat("PlayerLevel", 7.6f); },
       [](GamePlayer& gp) { EXPECT_EQ(gp.PlayerLevel(), 7); }, "\"PlayerLevel\" is stored as float"},
      {"level 0", [] { Prefs::SetInt("PlayerLevel", 0); }, [](GamePlayer& gp) { EXPECT_EQ(gp.PlayerLevel(), 1); },
       "\"PlayerLevel\" = 0 is below 1"},
      {"credits as an int", [] { Prefs::SetInt("PlayerCredits", 4500); },
       [](GamePlayer& gp) { EXPECT_EQ(gp.PlayerCredits(), 4500); }, "\"PlayerCredits\" is stored as int"},
      {"experience as a string", [] { Prefs::SetString("PlayerExp", "lots"); },
       [](GamePlayer& gp) { EXPECT_EQ(gp.PlayerExp(), 0); }, "\"PlayerExp\" is stored as a string"},
      {"negative flight count",
       [] {
         Prefs::SetInt("ExpeditionsDone", -1);
         Prefs::SetString("KnownSectors", R"({"ABC1100-AA":{"SectorName":"ABC1100-AA","Attempts":2},)"
                                          R"("ABC1200-BB":{"SectorName":"ABC1200-BB","Attempts":3}})");
       },
       [](GamePlayer& gp) { EXPECT_EQ(gp.ExpeditionCount(), 5); }, "\"ExpeditionsDone\" -1 is negative"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::PrefsStore::Open(":memory:");
    GamePlayer::ResetForTests();
    GameData::ResetForTests();
    // A valid base sector keeps the name repair out of this test, so only the damaged number is at
    // work.
    Prefs::SetString("BaseSector", "ABC1234-XY");
    Prefs::SetInt("PlayerLevel", 3);
    // Runs after the level of 3 is stored, so the level cases replace it and the others keep a
    // valid level.
    c.store();
    AddGameData();
    engine::LogCapture log;
    GamePlayer* gp = AddPlayer(4);
    c.check(*gp);
    EXPECT_TRUE(log.Contains(c.logged)) << "not logged: " << c.logged;
  }
}

// The game was stopped after the flight that passed galaxy 1's X sector was stored, before the
// map moved it on: the next start still owes the move to galaxy 2 (the map plays it), while a
// galaxy whose X sector is not passed owes nothing.
TEST_F(GamePlayerTest, AGalaxyFinishedButNotLeftIsLeftAtTheNextStart) {
  // The known sector lies in galaxy 0 in each case; galaxy is the player's stored current one.
  struct Case {
    const char* name;
    const char* type;
    const char* result;
    int galaxy;
    GamePlayer::ExpeditionTrigger owed;
  };
  // Only an X sector that was passed in the player's current galaxy owes the move. In the last
  // case the player is already in galaxy 1, so the passed sector of galaxy 0 was dealt with
  // before.
  const Case cases[] = {
      {"X sector passed", "XSector", "Passed", 0, GamePlayer::ExpeditionTrigger::GalaxyComics},
      {"X sector failed", "XSector", "Failed", 0, GamePlayer::ExpeditionTrigger::None},
      {"normal sector passed", "Normal", "Passed", 0, GamePlayer::ExpeditionTrigger::None},
      {"X sector of an earlier galaxy", "XSector", "Passed", 1, GamePlayer::ExpeditionTrigger::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::PrefsStore::Open(":memory:");
    GamePlayer::ResetForTests();
    GameData::ResetForTests();
    Prefs::SetString("BaseSector", "ABC1234-XY");
    Prefs::SetInt("ExpeditionsDone", 2);
    Prefs::SetInt("Galaxy", c.galaxy);
    // The raw strings are joined around the two varying values; the first case ends in
    // "SectorType":"XSector","Result":"Passed"}}.
    Prefs::SetString("KnownSectors",
                     std::string(R"({"ABC1100-AA":{"SectorName":"ABC1100-AA","Attempts":2,"Galaxy":0,)") +
                         R"("SectorType":")" + c.type + R"(","Result":")" + c.result + R"("}})");
    AddGameData();
    engine::LogCapture log;
    GamePlayer* gp = AddPlayer(4);
    // The trigger is already set when AddPlayer returns; no scene has to run for it.
    EXPECT_EQ(gp->m_ExpeditionTrigger, c.owed);
    // Comparing two booleans checks both directions: the line appears when the move is owed and is
    // absent otherwise.
    EXPECT_EQ(log.Contains("was finished (\"ABC1100-AA\" passed) but not left"),
              c.owed == GamePlayer::ExpeditionTrigger::GalaxyComics);
  }
}

TEST_F(GamePlayerTest, CreditsAboveTheFloatPrecisionComeBackRounded) {
  AddGameData();
  GamePlayer* gp = AddPlayer();
  // The fields are set directly, which skips the reports of SetPlayerCredits. 16777217 is 2^24 +
  // 1, the first whole number that a 32-bit float cannot hold; it comes back as 16777216.
  gp->m_PlayerCredits = 20000001;
  gp->m_PlayerExp = 16777217;
  // The running game keeps the exact amounts; only the way through the store rounds them, so the
  // test saves and then loads into the same object.
  gp->SaveData();
  gp->LoadData();
  EXPECT_EQ(gp->PlayerCredits(), 20000000);
  EXPECT_EQ(gp->PlayerExp(), 16777216);
}

TEST_F(GamePlayerTest, CreditsMoveEarnedOrSpent) {
  AddGameData();
  GamePlayer* gp = AddPlayer();
  struct Case {
    // stored is the balance after the call, which differs from to when to is negative.
    int64_t from, to, stored;
    int earned, spent;
  };
  // Going from 5 to -10 stops at a balance of 0, yet the full difference of 15 counts as spent,
  // not just the 5 that were there.
  const Case cases[] = {
      {120, 150, 150, 30, 0},
      {150, 150, 150, 0, 0},
      {5, -10, 0, 0, 15},
      {500, 200, 200, 0, 300},
  };
  for (const auto& c : cases) {
    // Reports and statistics are cleared each round, so the numbers below belong to a single
    // change.
    reports.clear();
    gp->m_Statistics = Statistics();
    // Sets the opening balance past the setter, which would add a report of its own and break the
    // count of 1.
    gp->m_PlayerCredits = c.from;
    gp->SetPlayerCredits(c.to);
    EXPECT_EQ(gp->PlayerCredits(), c.stored) << c.from << " -> " << c.to;
    EXPECT_EQ(gp->m_Statistics.Credits_Earned(), c.earned) << c.from << " -> " << c.to;
    EXPECT_EQ(gp->m_Statistics.Credits_Spent(), c.spent) << c.from << " -> " << c.to;
    ASSERT_EQ(reports.size(), 1u) << c.from << " -> " << c.to;
    // An unchanged balance is not an increase, so 150 to 150 still sends one report: 0 credits
    // spent.
    const StatReport expected = c.to > c.from ? StatReport{SimpleEvents::StatisticsCreditsEarned, c.earned, true}
                                              : StatReport{SimpleEvents::StatisticsCreditsSpent, c.spent, true};
    EXPECT_EQ(reports[0], expected);
  }
}

TEST_F(GamePlayerTest, ShipCyclingWrapsAtTheAvailableShips) {
  AddGameData();
  // Ten ships form two halves, 0 to 4 and 5 to 9; the second opens only when "ExtraShips" is 1.
  GamePlayer* gp = AddPlayer(10);
  struct Case {
    int extraShips;  // stored "ExtraShips"; -1 for none
    int from;
    bool next;
    int to;
  };
  // With the second half closed, next from 4 wraps to 0 and previous from 0 wraps to 4. With it
  // open, 4 leads on to 5 and the wrap moves to 9. From the closed ship 7, previous goes to 4, the
  // last available one, and not to 6.
  const Case cases[] = {
      {-1, 4, true, 0}, {-1, 0, false, 4}, {-1, 2, true, 3}, {-1, 3, false, 2},
      {2, 4, true, 0},  // only 1 reads as true
      {1, 4, true, 5},  {1, 9, true, 0},   {1, 0, false, 9},
      {-1, 7, false, 4},  // a second-half ship while the second half is closed
  };
  for (const auto& c : cases) {
    // Deleting the key matters for the last case, which would otherwise still see the 1 stored by
    // the case before it.
    if (c.extraShips < 0) Prefs::DeleteKey("ExtraShips");
    else Prefs::SetInt("ExtraShips", c.extraShips);
    gp->m_CurrentShipIndex = c.from;
    Spaceship* ship = c.next ? gp->NextShip() : gp->PrevShip();
    EXPECT_EQ(gp->m_CurrentShipIndex, c.to) << c.extraShips << " " << c.from << (c.next ? " next" : " prev");
    // The returned pointer must be the ship at the new index, not the one that was left.
    EXPECT_EQ(ship, gp->m_SpaceShips[static_cast<size_t>(c.to)].Get());
  }
}

TEST_F(GamePlayerTest, ShipSelectionHelpers) {
  AddGameData();
  GamePlayer* gp = AddPlayer(4);
  gp->m_CurrentShipIndex = 2;
  gp->m_MainShipIndex = 0;
  EXPECT_FALSE(gp->IsMainShip());
  EXPECT_EQ(gp->SpaceShip()->m_InternalName, "Ship2");
  EXPECT_FALSE(gp->SpaceShipOwned());
  // Ownership is written to the current ship, here index 2; there is no index argument.
  gp->SetSpaceShipOwned(true);
  EXPECT_TRUE(gp->SpaceShipOwned());
  gp->SetCurrentAsMainShip();
  EXPECT_TRUE(gp->IsMainShip());
  // Moving the selection away first shows that ActivateMainShip brings it back to 2, the main ship
  // chosen just above.
  gp->m_CurrentShipIndex = 1;
  gp->ActivateMainShip();
  EXPECT_EQ(gp->m_CurrentShipIndex, 2);
  EXPECT_EQ(gp->GetSpaceShip("Ship3"), gp->m_SpaceShips[3].Get());
  EXPECT_EQ(gp->GetSpaceShip("Nope"), nullptr);
  // 17 is past the four ships: the lookup gives null, and the ownership question must answer false
  // instead of using that null.
  gp->m_CurrentShipIndex = 17;
  EXPECT_EQ(gp->SpaceShip(), nullptr);
  EXPECT_FALSE(gp->SpaceShipOwned());
}

// No player is created: these switches are static and work on Prefs alone, so they can be used
// before a profile exists.
TEST_F(GamePlayerTest, SettingSwitches) {
  // With no key stored, sound, effects and casual mode are on and cheats are off.
  EXPECT_TRUE(GamePlayer::GetSoundSetting());
  EXPECT_TRUE(GamePlayer::GetSfxSetting());
  EXPECT_TRUE(GamePlayer::GetCasualSetting());
  EXPECT_FALSE(GamePlayer::GetCheatsSetting());
  // Any value other than 0 might be meant as on; 2 has to read as on here, unlike "ExtraShips",
  // where only 1 counts.
  Prefs::SetInt("SettingSound", 2);
  EXPECT_TRUE(GamePlayer::GetSoundSetting());
  GamePlayer::SetSoundSetting(false);
  GamePlayer::SetSfxSetting(false);
  GamePlayer::SetCasualSetting(false);
  GamePlayer::SetCheatsSetting(true);
  EXPECT_EQ(Prefs::GetInt("SettingSound", -1), 0);
  EXPECT_EQ(Prefs::GetInt("SettingSfx", -1), 0);
  EXPECT_EQ(Prefs::GetInt("SettingCasual", -1), 0);
  EXPECT_EQ(Prefs::GetInt("SettingCheats", -1), 1);
  EXPECT_FALSE(GamePlayer::GetSoundSetting());
  EXPECT_TRUE(GamePlayer::GetCheatsSetting());

  EXPECT_TRUE(GamePlayer::ThisIsFirstFail());
  // A 2 under this key does not count as a recorded failure; the answer changes only once
  // SetFirstFail has run.
  Prefs::SetInt("d1f", 2);
  EXPECT_TRUE(GamePlayer::ThisIsFirstFail());
  GamePlayer::SetFirstFail();
  EXPECT_FALSE(GamePlayer::ThisIsFirstFail());
}

// Fills the store with keys of both kinds, those a reset keeps and those it drops, then checks the
// survivors and the next start.
TEST_F(GamePlayerTest, ResetKeepsSettingsLanguageAchievementsAndCausesThenQuits) {
  GameData* data = AddGameData();
  GamePlayer* gp = AddPlayer(3);
  data->OpenCOD(3);
  // OpenCOD stores the opened flag by itself, but the reviewed flag is set on the field, so it
  // needs the explicit save below to be in the store.
  data->m_CauseOfDeathes[3].Reviewed = true;
  data->SaveCODFlags();
  // Gives the ship one bought improvement, so the index falling back to 0 shows that the ship
  // objects are reset too, not only their stored text.
  gp->m_SpaceShips[0]->m_Energy.m_Improvements = {{10, 5, 0, InventoryItemId::Unknown}};
  gp->m_SpaceShips[0]->m_Energy.m_ImprovementIdx = 1;
  GamePlayer::SetSoundSetting(false);
  GamePlayer::SetSfxSetting(true);
  GamePlayer::SetCasualSetting(false);
  // Cheats, the first failure, the extra ships, the comics and the tutorial step are progress, not
  // preferences: their keys must be gone afterwards.
  GamePlayer::SetCheatsSetting(true);
  GamePlayer::SetFirstFail();
  Prefs::SetString("currentLangugeId", "ru");
  Prefs::SetInt("ExtraShips", 1);
  Prefs::SetInt("ComicsShown", 1);
  Prefs::SetString("Tutorial.TutorialStepIndex", "3");
  gp->SaveKnownSectors();
  Prefs::Save();

  // Ends by asking the application to quit, which the fixture counts instead of stopping the test
  // run.
  gp->ResetGame();

  EXPECT_EQ(quits, 1);
  EXPECT_EQ(achievementSaves, 1);
  EXPECT_EQ(gp->m_SpaceShips[0]->m_Energy.m_ImprovementIdx, 0);
  // The complete key list is compared, so a leftover that nobody thought of fails the test as
  // well. A new setting that should outlive a reset has to be added here.
  std::vector<std::string> keys;
  for (const auto& e : engine::PrefsStore::Current().Keys()) keys.push_back(e.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"COD", "CODR", "SettingCasual", "SettingSfx", "SettingSound",
                                             "currentLangugeId"}));
  EXPECT_EQ(Prefs::GetInt("SettingSound", -1), 0);
  EXPECT_EQ(Prefs::GetInt("SettingSfx", -1), 1);
  EXPECT_EQ(Prefs::GetInt("SettingCasual", -1), 0);
  EXPECT_EQ(Prefs::GetString("currentLangugeId"), "ru");
  EXPECT_EQ(Prefs::GetString("COD"), "0,0,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
  EXPECT_EQ(Prefs::GetString("CODR"), "0,0,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
  EXPECT_FALSE(engine::PrefsStore::Current().HasPendingChanges()) << "the reset is durable";

  // The next start is a first start.
  engine::Engine::Reset();
  // The engine and both singletons are dropped but the store is not reopened, so the new player
  // sees exactly what the reset left behind.
  GamePlayer::ResetForTests();
  GameData::ResetForTests();
  AddGameData();
  GamePlayer* next = AddPlayer(3);
  EXPECT_EQ(next->PlayerCredits(), 100);
  // The reset removed this key, so finding it here means that the new start drew and stored a name
  // again.
  EXPECT_TRUE(Prefs::HasKey("BaseSector"));
  EXPECT_EQ(Prefs::GetString("currentLangugeId"), "ru");
}

// Each record is broken in its own way: cut off, of the wrong JSON type, or no JSON at all. The
// valid base sector makes this a later start, so the records are really read.
TEST_F(GamePlayerTest, DamagedStoredRecordsGiveFreshRecords) {
  AddGameData();
  Prefs::SetString("BaseSector", "ABC1234-XY");
  Prefs::SetString("Statistics", "{\"_Expeditions_Successfull\":");
  Prefs::SetString("EpisodeDynamics", "[1,2,3]");
  Prefs::SetString("KnownSectors", "{{{");
  // The list is read item by item: the 1 is kept, x becomes -1 with a warning, and the absent
  // slots are filled with -1 up to five.
  Prefs::SetString("GMI", "1,x");
  engine::LogCapture log;
  GamePlayer* gp = AddPlayer();
  // A fresh Statistics record is one that has been through Init, so the expected text is built the
  // same way; a bare Statistics() is not the right reference.
  EXPECT_EQ(gp->m_Statistics.ToJson(), [] {
    Statistics s;
    s.Init();
    return s.ToJson();
  }());
  EXPECT_EQ(gp->m_EpisodeDynamics.ToJson(), EpisodeDynamics().ToJson());
  EXPECT_TRUE(gp->Sectors().empty());
  EXPECT_EQ(gp->m_GalaxyMapIndexes, (std::vector<int32_t>{1, -1, -1, -1, -1}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Statistics"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "EpisodeDynamics"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "KnownSectors"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "\"GMI\" item 1"));
  // The unreadable texts are kept, also after the profile is saved over them, and once only.
  gp->SaveData();
  gp->SaveKnownSectors();
  EXPECT_EQ(Prefs::GetString("Statistics.damaged"), "{\"_Expeditions_Successfull\":");
  EXPECT_EQ(Prefs::GetString("EpisodeDynamics.damaged"), "[1,2,3]");
  EXPECT_EQ(Prefs::GetString("KnownSectors.damaged"), "{{{");
  EXPECT_FALSE(engine::PrefsStore::Current().HasPendingChanges());
  // The same text as the first copy adds no second one, so repeated starts do not pile up copies.
  // A different text gets the suffix "-2" and leaves the first copy as it was.
  GamePlayer::KeepDamagedRecord("KnownSectors", "{{{");
  EXPECT_FALSE(Prefs::HasKey("KnownSectors.damaged-2"));
  GamePlayer::KeepDamagedRecord("KnownSectors", "[[[");
  EXPECT_EQ(Prefs::GetString("KnownSectors.damaged-2"), "[[[");
  EXPECT_EQ(Prefs::GetString("KnownSectors.damaged"), "{{{");
}

TEST_F(GamePlayerTest, StartLogsTheGalaxyCounters) {
  AddGameData();
  // X and S attempts are left out of the JSON and have to show as 0 in the trace.
  Prefs::SetString("EpisodeDynamics", R"({"SectorsCompleted":3,"PSectorAttempts":2,"BSectorAttempts":1,"Failures":1})");
  // The counters are logged during the player's start, so the capture has to be in place before
  // AddPlayer.
  engine::LogCapture log;
  AddPlayer();
  // A developer trace: the debug level, not the player's console.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Debug, "==ED==SC:3 XSA:0 PSA:2 BSA:1 SSA:0 Fs:1"));
}

TEST_F(GamePlayerTest, SavesWriteTheirKeysDurably) {
  AddGameData();
  GamePlayer* gp = AddPlayer();
  gp->m_GalaxyMapIndexes = {3, -1, -1, -1, -1};
  gp->m_Statistics.SetMinerals_Found(4);
  gp->m_EpisodeDynamics.Failures = 2;
  // The sector is added before SaveData, so the missing key below means that SaveData left it out,
  // not that there was nothing to write.
  auto sector = std::make_shared<Sector>();
  sector->SetSectorName("AAA1111-AA");
  gp->Sectors().Set("AAA1111-AA", sector);
  gp->SaveData();
  EXPECT_EQ(Prefs::GetString("GMI"), "3,-1,-1,-1,-1");
  EXPECT_EQ(Prefs::GetString("Statistics"), gp->m_Statistics.ToJson());
  EXPECT_EQ(Prefs::GetString("EpisodeDynamics"), gp->m_EpisodeDynamics.ToJson());
  EXPECT_FALSE(Prefs::HasKey("KnownSectors")) << "sectors are written only by SaveKnownSectors";
  // No Prefs::Save is called in this test: both save methods have to flush the store themselves,
  // or progress would be lost when the process is killed.
  EXPECT_FALSE(engine::PrefsStore::Current().HasPendingChanges());
  gp->SaveKnownSectors();
  EXPECT_EQ(Prefs::GetString("KnownSectors"), gp->Sectors().ToJson());
  EXPECT_FALSE(engine::PrefsStore::Current().HasPendingChanges());
}

TEST_F(GamePlayerTest, SecondManagerIsRefused) {
  AddGameData();
  GamePlayer* first = AddPlayer();
  engine::LogCapture log;
  // A second object is still created and returned, but it must not take over Instance.
  GamePlayer* second = AddPlayer();
  EXPECT_EQ(GamePlayer::Instance(), first);
  EXPECT_NE(second, first);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Attempt to initialize singleton GamePlayer second time."));
}

// ---------------------------------------------------------------- scenes

class GamePlayerScenesTest : public ProgressionFixture {
 protected:
  // The base set-up comes first; the scene list is then replaced by empty scenes with the names
  // that the navigation code loads.
  void SetUp() override {
    ProgressionFixture::SetUp();
    UseEmptyScenes({"LaunchExpedition", "GlobalMap", "Settings", "About", "Spaceship"});
  }
  // Advances one frame, so that a scene change asked for before the call has taken place, and
  // returns the name of the scene now active.
  std::string Run() {
    engine::Engine::RunFrames(1);
    return engine::SceneManager::ActiveName();
  }
};

TEST_F(GamePlayerScenesTest, OpenAndCloseScenesWithTheReturnScene) {
  AddGameData();
  GamePlayer* gp = AddPlayer();
  gp->OpenScene("About", "Settings");
  EXPECT_EQ(Run(), "About");
  EXPECT_EQ(gp->m_sceneToReturn, "Settings");
  // The first close goes back to the remembered "Settings" and clears the name. The second finds
  // no name and falls back to "LaunchExpedition".
  gp->CloseScene();
  EXPECT_EQ(Run(), "Settings");
  EXPECT_TRUE(gp->m_sceneToReturn.empty());
  gp->CloseScene();
  EXPECT_EQ(Run(), "LaunchExpedition");
  // Two closes and one open happened, so 2 means that only closing plays this sound.
  EXPECT_EQ(closeSounds, 2);
  ASSERT_EQ(GamePlayer::Instance(), gp) << "the profile survives scene loads";
}

TEST_F(GamePlayerScenesTest, OpenGlobalMapOpensTheMapOnceTheShownGalaxyHasSectors) {
  // What counts is the galaxy shown on the map, which stays one behind the current
  // galaxy while the galaxy comics are due.
  struct Case {
    int current, displayed, knownIn;  // knownIn: galaxy of the one known sector, -1 none
    bool map;
  } cases[] = {{0, 0, 0, true}, {0, 0, -1, false}, {1, 0, 0, true}, {1, 0, 1, false}};
  // In the last case the one known sector lies in the current galaxy 1, but the map would show
  // galaxy 0, which has none, so a flight is launched.
  for (const Case& c : cases) {
    // The test framework sets the fixture up once per test, so each further round is rebuilt by
    // hand. The loop ends after a SetUp, which leaves the final TearDown to the framework.
    TearDown();
    SetUp();
    AddGameData();
    GamePlayer* gp = AddPlayer();
    gp->m_CurrentGalaxy = c.current;
    gp->m_DisplayedGalaxy = c.displayed;
    if (c.knownIn >= 0) {
      auto sector = std::make_shared<Sector>();
      sector->SetGalaxy(c.knownIn);
      gp->Sectors().Set("S", sector);
    }
    // Cleared so that a sector found after the call can only come from the flight that the call
    // launched.
    gp->m_Sector = nullptr;
    // A marker value: if no map opens, the return scene must be left untouched and still read
    // "Before".
    gp->m_sceneToReturn = "Before";
    gp->OpenGlobalMap("Spaceship");
    const std::string where = std::to_string(c.current) + "/" + std::to_string(c.displayed) + "/" +
                              std::to_string(c.knownIn);
    EXPECT_EQ(Run() == "GlobalMap", c.map) << where;
    EXPECT_EQ(gp->m_sceneToReturn, c.map ? "Spaceship" : "Before") << where;
    EXPECT_EQ(gp->m_Sector != nullptr, !c.map) << where << ": a flight is launched instead";
  }
}

TEST_F(GamePlayerScenesTest, AfterTheLastGalaxyTheMapAlwaysOpens) {
  AddGameData();
  GamePlayer* gp = AddPlayer();
  // Galaxies count from 0 to 4, so 5 means that the last one is finished. No sector is known here,
  // which would otherwise launch a flight, yet the map has to open.
  gp->m_CurrentGalaxy = 5;
  gp->m_DisplayedGalaxy = 4;
  gp->OpenGlobalMap("LaunchExpedition");
  EXPECT_EQ(Run(), "GlobalMap");
  EXPECT_EQ(gp->m_sceneToReturn, "LaunchExpedition");
}

// ---------------------------------------------------------------- platform

class FakeNotifications : public engine::ILocalNotifications {
 public:
  // The calls go into the test's own vector, because the platform takes ownership of the fake and
  // the test has no pointer to it afterwards.
  explicit FakeNotifications(std::vector<engine::LocalNotification>& log) : log_(log) {}
  void Schedule(int id, const std::string& title, const std::string& text, const std::string& icon,
                double delay) override {
    log_.push_back({id, title, text, icon, delay});
  }
  // A cancel is recorded in the same list under id -1, which no reminder uses, so its place among
  // the scheduled calls can be seen.
  void CancelAll() override { log_.push_back({-1, "cancel", "", "", 0}); }
  std::vector<engine::LocalNotification> Pending() const override { return {}; }

 private:
  std::vector<engine::LocalNotification>& log_;
};

TEST_F(GamePlayerTest, PauseSchedulesRemindersAndSavesResumeCancels) {
  std::vector<engine::LocalNotification> calls;
  engine::Platform::SetNotifications(std::make_unique<FakeNotifications>(calls));
  engine::Application::SetDisplayName("Starhive");
  AddGameData();
  GamePlayer* gp = AddPlayer();
  // Leaves an unsaved change in the store, so the check after the pause proves that pausing saved
  // it.
  Prefs::SetInt("SettingSfx", 0);
  gp->OnApplicationPause(true);
  EXPECT_FALSE(engine::PrefsStore::Current().HasPendingChanges());
  ASSERT_EQ(calls.size(), 4u);
  // Delays are in seconds, so 2 hours are 7200. Apart from the first, they fall one hour short of
  // 1, 3 and 7 days.
  const std::pair<const char*, double> expected[] = {
      {"<PUSH2H>", 2 * 3600.0}, {"<PUSH23H>", 23 * 3600.0}, {"<PUSH71H>", 71 * 3600.0}, {"<PUSH167H>", 167 * 3600.0}};
  for (size_t i = 0; i < 4; ++i) {
    // Ids run from 1 to 4 in the order of the delays.
    EXPECT_EQ(calls[i].id, static_cast<int>(i) + 1);
    EXPECT_EQ(calls[i].title, "Starhive");
    EXPECT_EQ(calls[i].text, expected[i].first);
    EXPECT_EQ(calls[i].smallIcon, "notify_icon");
    EXPECT_EQ(calls[i].delaySeconds, expected[i].second);
  }
  // Coming back adds a single cancel and schedules nothing.
  gp->OnApplicationPause(false);
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[4].id, -1);

  // A new unsaved change, this time for the quit handler to write.
  Prefs::SetInt("SettingSfx", 1);
  gp->OnApplicationQuit();
  EXPECT_FALSE(engine::PrefsStore::Current().HasPendingChanges());
}

// Reports one fixed network state, so the sign-in can be tested without a real connection.
class FakeReachability : public engine::INetworkReachability {
 public:
  explicit FakeReachability(bool reachable) : reachable_(reachable) {}
  engine::NetworkReachability Reachability() override {
    return reachable_ ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                      : engine::NetworkReachability::NotReachable;
  }

 private:
  bool reachable_;
};

// Game services whose outcome is set by flags. The callbacks run inside the call itself, so a
// whole sign-in chain is finished by the time the frame ends. The counters tell the test how often
// the player code asked.
class FakeGameServices : public engine::IGameServices {
 public:
  bool available = true, resolves = false, signInOk = true, playerOk = true;
  int signIns = 0, listeners = 0;
  bool IsAvailable() override { return available; }
  // Answers with resolves but leaves available as it is. The "resolved" case therefore signs in on
  // the strength of this answer, although IsAvailable still says no.
  void MakeAvailable(std::function<void(bool)> done) override { done(resolves); }
  void SignIn(std::function<void(const engine::SignInResult&)> done) override {
    ++signIns;
    done({signInOk, signInOk ? "" : "boom"});
  }
  void LoadCurrentPlayer(std::function<void(const engine::PlayerResult&)> done) override {
    engine::PlayerResult r;
    r.succeeded = playerOk;
    r.player.id = "p-1";
    r.player.displayName = "Ada";
    // hasHiResImage is not set, and its default is what the expected "player.HasHiResImage: False"
    // rests on.
    r.player.hasIconImage = true;
    r.errorMessage = playerOk ? "" : "offline";
    done(r);
  }
  void AddPlayerChangedListener(std::function<void()>) override { ++listeners; }
};

TEST_F(GamePlayerTest, GameServicesSignIn) {
  struct Case {
    const char* name;
    bool reachable, available, resolves, signInOk, playerOk;
    int signIns;
    // True means that the attempt is over, not that it succeeded: the unresolved and refused cases
    // expect it as well. Only the offline case leaves it false.
    bool signed_;
    std::vector<const char*> logged;
  };
  // The "resolved" case also fails to load the player, which shows that an error after the sign-in
  // is logged without undoing it.
  const Case cases[] = {
      {"offline", false, true, false, true, true, 0, false, {}},
      {"signed in", true, true, false, true, true, 1, true,
       {"SignIn IsSucceeded: True", "SignIn Succeeded ", "player.Id: p-1", "player.DisplayName: Ada",
        "player.HasIconImage: True", "player.HasHiResImage: False"}},
      {"resolved", true, false, true, true, false, 1, true,
       {"Google Api not avaliable on current device, trying to resolve", "SignIn IsSucceeded: True",
        "Failed to load Current Player offline"}},
      {"unresolved", true, false, false, true, true, 0, true,
       {"Google Api not avaliable on current device, trying to resolve"}},
      {"refused", true, true, false, false, true, 1, true, {"SignIn IsSucceeded: False", "SignIn filed: boom"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The engine is reset together with the singletons, so each round has a new manager whose
    // Start has not run yet.
    engine::Engine::Reset();
    GamePlayer::ResetForTests();
    GameData::ResetForTests();
    engine::Platform::SetReachability(std::make_unique<FakeReachability>(c.reachable));
    auto services = std::make_unique<FakeGameServices>();
    // Ownership moves to the platform below; this pointer stays usable for setting the flags and
    // reading the counters while the platform holds the fake.
    FakeGameServices* gs = services.get();
    gs->available = c.available;
    gs->resolves = c.resolves;
    gs->signInOk = c.signInOk;
    gs->playerOk = c.playerOk;
    engine::Platform::SetGameServices(std::move(services));
    AddGameData();
    GamePlayer* gp = AddPlayer();
    // Opened after the player is added, so the lines of the profile load are not counted and the
    // offline case can demand an empty log.
    engine::LogCapture log;
    engine::Engine::RunFrames(1);  // the manager starts
    EXPECT_EQ(gs->signIns, c.signIns);
    EXPECT_EQ(gp->GPGSSigned, c.signed_);
    // Count, not Contains: a line logged twice would mean that the sign-in ran twice.
    for (const char* line : c.logged) EXPECT_EQ(log.Count(line), 1) << line;
    if (!c.signed_) {
      EXPECT_EQ(log.Entries().size(), 0u);
    }
    // A second start attempt does nothing once signed.
    int before = gs->signIns;
    // Calls Start directly, as the engine has already run it once. The unchanged count shows that
    // the signed flag stops a second attempt, also after a refused one.
    gp->Start();
    if (c.signed_) {
      EXPECT_EQ(gs->signIns, before);
    }
  }
}

}  // namespace
