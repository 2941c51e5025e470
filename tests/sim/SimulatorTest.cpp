// The balance simulator: the flights it plays are the game's flights (the same presses
// in the real binary end in the same stored profile), runs are reproducible from their
// seed however they are spread over workers, and the report is self-contained.
#include <gtest/gtest.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "app/Registration.h"
#include "engine/core/Engine.h"
#include "engine/data/PrefsStore.h"
#include "sim/Simulator.h"

namespace {
namespace fs = std::filesystem;
using json = nlohmann::json;

fs::path TempDir(const std::string& name) {
  fs::path p = fs::temp_directory_path() / ("starhive-sim-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

std::string ReadFile(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// A stored profile as a JSON object whose record values (JSON texts) are parsed, so a
// difference is reported member by member.
json Profile(const std::string& storeJson) {
  json j = json::parse(storeJson, nullptr, false);
  if (!j.is_object()) return json::object();
  for (auto& [key, value] : j.items()) {
    if (!value.is_string()) continue;
    json inner = json::parse(value.get<std::string>(), nullptr, false);
    if (!inner.is_discarded() && (inner.is_object() || inner.is_array())) value = inner;
  }
  // Wall-clock time of the flights (Statistics.Expeditions_Ticks): the same presses take
  // a different time in a window than in the simulator.
  if (j.contains("Statistics") && j["Statistics"].is_object()) j["Statistics"].erase("Expeditions_Ticks");
  // The language the game's localization manager stores on first start: the simulator
  // shows no text.
  j.erase("currentLangugeId");
  // The map screen's note that the player has seen the words for a very first failure.
  j.erase("d1f");
  // What the story and the tutorials have shown: the script starts past them (the
  // simulator plays no screens).
  j.erase("ComicsShown");
  for (auto it = j.begin(); it != j.end();) {
    const std::string& key = it.key();
    const std::string suffix = ".TutorialStepIndex";
    if (key.size() > suffix.size() && key.compare(key.size() - suffix.size(), suffix.size(), suffix) == 0) {
      it = j.erase(it);
    } else {
      ++it;
    }
  }
  return j;
}

class SimulatorTest : public ::testing::Test {
 protected:
  static void RegisterTypes() { starhive::RegisterGameTypes(); }
};

// The simulator's flights, pressed through the real controls of the game (the binary,
// its scenes and dialogs), end in the same stored profile: the same seed, the same
// choices, the same rules.
TEST_F(SimulatorTest, SameSeedAndChoicesInTheGameEndInTheSameStoredProfile) {
  struct Case {
    sim::Policy policy;
    uint64_t seed;
    int flights;
  };
  // Careless is rescued from a first-flight death and dies in a later flight; careful
  // repairs, sets the fuel level and flies on to new cells of the map.
  const Case cases[] = {{sim::Policy::Careful, 1, 3},
                        {sim::Policy::Careful, 7, 2},
                        {sim::Policy::Careless, 5, 5},
                        {sim::Policy::CarefulRandom, 5, 2}};
  std::map<std::string, int> presses;  // what the scripts pressed, over all cases
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(sim::PolicyName(c.policy)) + " seed " + std::to_string(c.seed));
    std::vector<std::string> lines;
    std::string simulated;
    {
      sim::World world(STARHIVE_ASSETS_DIR, RegisterTypes);
      simulated = world.PlayScripted(c.policy, c.seed, c.flights, [&](const std::string& l) { lines.push_back(l); });
    }
    ASSERT_FALSE(simulated.empty());
    for (const auto& l : lines)
      for (const char* what : {"DialogExpeditionEvent/Panel/Confirm", "DialogExpeditionEvent/Panel/Reject", "/Repair",
                               "/LevelEnhanced", "tap-cell", "DialogExpeditionFail", "Powerups/Long/Content"})
        if (l.find(what) != std::string::npos) ++presses[what];
    fs::path dir = TempDir("replay" + std::to_string(c.seed));
    {
      std::ofstream f(dir / "flight.qa", std::ios::binary);
      // The opening comics and the tutorials were seen: their overlays would take the presses.
      f << "set-pref ComicsShown int 1\n"
        << "set-pref TutorialExpedition.TutorialStepIndex int 11\n"
        << "set-pref TutorialExpedition2.TutorialStepIndex int 2\n"
        << "set-pref TutorialGlobalMap.TutorialStepIndex int 3\n"
        << "set-pref TutorialGlobalMap2.TutorialStepIndex int 1\n";
      for (const auto& l : lines) f << l << "\n";
    }
    const std::string cmd = std::string(STARHIVE_BINARY) + " --headless --quiet --prefs " +
                            (dir / "prefs.db").string() + " --data " + STARHIVE_ASSETS_DIR + " --seed " +
                            std::to_string(c.seed) + " --script " + (dir / "flight.qa").string() + " > " +
                            (dir / "out.txt").string() + " 2>&1";
    const int rc = std::system(cmd.c_str());
    ASSERT_EQ(rc, 0) << ReadFile(dir / "out.txt");
    engine::Engine::Reset();
    ASSERT_TRUE(engine::PrefsStore::OpenReadOnly((dir / "prefs.db").string()));
    const json game = Profile(engine::PrefsStore::Current().ToJsonObject());
    engine::PrefsStore::Open(":memory:");
    const json mine = Profile(simulated);
    EXPECT_GE(game.value("ExpeditionsDone", json(0)).is_string() ? std::stoi(game["ExpeditionsDone"].get<std::string>())
                                                                 : game.value("ExpeditionsDone", 0),
              1);
    for (const auto& [key, value] : mine.items()) {
      ASSERT_TRUE(game.contains(key)) << key << " is stored by the simulator only";
      EXPECT_EQ(value, game[key]) << "stored " << key << " differs";
    }
    for (const auto& [key, value] : game.items())
      EXPECT_TRUE(mine.contains(key)) << key << " is stored by the game only";
    fs::remove_all(dir);
  }
  // The cases cover both answers, repairs, the fuel level, a death and new cells of the
  // map. (Power-ups: the careful player needs none in the first galaxy's flights.)
  for (const char* what : {"DialogExpeditionEvent/Panel/Confirm", "DialogExpeditionEvent/Panel/Reject", "/Repair",
                           "/LevelEnhanced", "tap-cell", "DialogExpeditionFail"})
    EXPECT_GT(presses[what], 0) << what;
}

// A run is a function of its seed: the same seed replays the same campaign, and the
// same simulation spread over one or three workers gives the same runs in order.
TEST_F(SimulatorTest, RunsAreReproducibleFromTheSeedOnAnyNumberOfWorkers) {
  std::string a, b;
  {
    sim::World world(STARHIVE_ASSETS_DIR, RegisterTypes);
    a = sim::RunToJson(world.Play(sim::Policy::Careful, 42, 0, 40));
    b = sim::RunToJson(world.Play(sim::Policy::Careful, 42, 0, 40));
    EXPECT_NE(a, sim::RunToJson(world.Play(sim::Policy::Careful, 43, 0, 40)));
  }
  EXPECT_EQ(a, b);
  sim::SimOptions o;
  o.dataDir = STARHIVE_ASSETS_DIR;
  o.runs = 4;
  o.seed = 9;
  o.campaign = false;
  o.galaxy = 1;
  o.maxExpeditions = 30;
  o.jobs = 1;
  auto one = sim::PlayRuns(o, sim::Policy::CarefulRandom, RegisterTypes, {});
  o.jobs = 3;
  int reports = 0;
  auto three = sim::PlayRuns(o, sim::Policy::CarefulRandom, RegisterTypes, [&](int, int) { ++reports; });
  ASSERT_EQ(one.size(), 4u);
  ASSERT_EQ(three.size(), 4u);
  EXPECT_EQ(reports, 4);
  for (size_t i = 0; i < one.size(); ++i) {
    EXPECT_EQ(sim::RunToJson(one[i]), sim::RunToJson(three[i])) << "run " << i;
    EXPECT_EQ(one[i].seed, sim::RunSeed(9, static_cast<int>(i)));
    EXPECT_FALSE(one[i].expeditions.empty());
    for (const auto& e : one[i].expeditions) EXPECT_EQ(e.galaxy, 1) << "a galaxy run stays in its galaxy";
  }
}

// The record survives its trip through the workers' pipe.
TEST_F(SimulatorTest, RunRecordsRoundTripThroughJson) {
  sim::RunRecord r;
  r.seed = 77;
  r.finished = true;
  r.livesRestored = 2;
  r.expeditions.push_back({2, 14, 5, 4, 1, 23, 13, -40, 120, "Kestrel"});
  r.purchases.push_back({3, "Kestrel:fuel:1"});
  r.affordable["ship:Osprey"] = 9;
  r.answers[17] = {3, 1};
  r.galaxyLevels = {1, 7};
  sim::RunRecord back;
  ASSERT_TRUE(sim::RunFromJson(sim::RunToJson(r), back));
  EXPECT_EQ(sim::RunToJson(back), sim::RunToJson(r));
  EXPECT_EQ(back.draws.at(17), 4);
  EXPECT_FALSE(sim::RunFromJson("{\"seed\":1}", back));
  EXPECT_FALSE(sim::RunFromJson("not json", back));
}

// The policies play differently enough to be told apart by their figures: the careless
// player (no repairs, first answer) loses far more flights than the careful one.
TEST_F(SimulatorTest, CarelessPlayLosesMoreFlightsThanCarefulPlay) {
  sim::World world(STARHIVE_ASSETS_DIR, RegisterTypes);
  auto lossShare = [&](sim::Policy p) {
    int lost = 0, flown = 0;
    for (int i = 0; i < 3; ++i)
      for (const auto& e : world.Play(p, sim::RunSeed(5, i), 0, 15).expeditions) {
        ++flown;
        lost += e.result == 1;
      }
    return flown ? static_cast<double>(lost) / flown : 0.0;
  };
  const double careful = lossShare(sim::Policy::Careful), careless = lossShare(sim::Policy::Careless);
  EXPECT_GT(careless, careful + 0.3) << "careful " << careful << ", careless " << careless;
}

// The command line: the report is written, self-contained (no script, nothing fetched);
// bad arguments are refused with the usage's exit code.
TEST_F(SimulatorTest, CommandWritesASelfContainedReportAndRefusesBadArguments) {
  fs::path dir = TempDir("cli");
  const std::string out = (dir / "report").string();
  EXPECT_EQ(sim::RunSimulate({"--runs", "3", "--galaxy", "1", "--jobs", "2", "--out", out, "--policy", "all"},
                             STARHIVE_ASSETS_DIR, RegisterTypes),
            0);
  const std::string html = ReadFile(fs::path(out) / "report.html");
  const json report = json::parse(ReadFile(fs::path(out) / "report.json"), nullptr, false);
  ASSERT_TRUE(report.is_object());
  for (const char* p : {"careful", "careful-random", "careless"}) {
    ASSERT_TRUE(report["policies"].contains(p)) << p;
    EXPECT_EQ(report["policies"][p]["runs"], 3);
    EXPECT_FALSE(report["policies"][p]["passRateByGalaxy"].empty());
  }
  EXPECT_NE(html.find("<svg"), std::string::npos);
  EXPECT_EQ(html.find("<script"), std::string::npos);
  EXPECT_EQ(html.find("http://"), html.find("http://www.w3.org/2000/svg"));
  EXPECT_EQ(html.find("https://"), std::string::npos);
  struct Bad {
    std::vector<std::string> args;
  };
  for (const Bad& b : {Bad{{"--policy", "reckless"}}, Bad{{"--galaxy", "2", "--campaign"}}, Bad{{"--galaxy", "6"}},
                       Bad{{"--runs", "0"}}, Bad{{"--data", (dir / "none").string()}}}) {
    EXPECT_NE(sim::RunSimulate(b.args, STARHIVE_ASSETS_DIR, RegisterTypes), 0) << b.args[0];
  }
  fs::remove_all(dir);
}

}  // namespace
