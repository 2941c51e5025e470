#pragma once
// The balance simulator: plays expeditions and whole campaigns headless through the
// game's own rules (the Expedition controller of the cabin scene file, GamePlayer and
// its expedition lifecycle, the catalogue and data readers) with a player policy in
// place of the person at the controls. The engine keeps global state, so one process
// plays one run at a time; RunSimulate spreads the runs over forked worker processes.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace sim {

enum class Policy { Careful, CarefulRandom, Careless };
const char* PolicyName(Policy p);
bool PolicyFromName(const std::string& name, Policy& out);

// One flight as the profile saw it.
struct ExpeditionRecord {
  int galaxy = 0;         // 0-based, at launch
  int level = 0;          // player level at launch
  int band = 0;           // index of the level band at launch
  int sectorType = 0;     // Sector::Type
  int result = 0;         // Sector::ResultType
  int turns = 0;          // turns flown
  int cause = -1;         // cause of death code when lost
  long long credits = 0;  // credits won in the flight (events, completion, level rewards)
  long long exp = 0;      // experience won
  std::string ship;       // internal name of the ship flown
};

// What the careful shopper bought, and when (index of the expedition before which).
struct Purchase {
  int expedition = 0;
  std::string what;  // "ship:NAME" or "NAME:PARAM:INDEX"
};

struct RunRecord {
  uint64_t seed = 0;
  std::vector<ExpeditionRecord> expeditions;
  std::vector<Purchase> purchases;
  // First expedition index at which each ship and each improvement of the main ship
  // could be paid ("ship:NAME", "NAME:PARAM:INDEX").
  std::map<std::string, int> affordable;
  std::map<int, std::array<int, 2>> answers;  // event number -> times answer 1 / 2 was chosen
  std::map<int, int> draws;                   // event number -> times drawn
  std::vector<int> galaxyLevels;              // level when each galaxy was reached
  // The value each achievement's statistic reached by the end of the run (the
  // simulated player never takes the rewards, so every value keeps counting).
  std::map<std::string, long long> achievementValues;
  int livesRestored = 0;
  int galaxyRestarts = 0;
  bool finished = false;  // the story ended (galaxy 5's X-sector passed)
};

// One step the policy took, in the words of the game's QA script (taps through the real
// controls): played by the binary, it makes the same flight.
using ScriptSink = std::function<void(const std::string& line)>;

struct SimOptions {
  std::string dataDir;
  Policy policy = Policy::Careful;
  int runs = 50;
  uint64_t seed = 1;
  int galaxy = -1;  // 0-based; -1 with campaign
  bool campaign = true;
  std::string outDir = "sim-report";
  int jobs = 0;              // worker processes; 0: every core
  int maxExpeditions = 600;  // a campaign that has not ended by then stops (reported)
  bool progress = true;
  bool allPolicies = false;  // the report compares the three policies (same seeds)
};

// The game's world in this process, set up from the data folder once; every run starts
// from a new profile. `registerTypes` registers the component types (the app's list).
class World {
 public:
  World(const std::string& dataDir, const std::function<void()>& registerTypes);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // A campaign from a new profile (galaxy < 0), or one galaxy from a profile placed
  // in it at the level it expects.
  RunRecord Play(Policy policy, uint64_t seed, int galaxy, int maxExpeditions);
  // The first `flights` expeditions of a new profile (new cells only, nothing bought),
  // every press written to `script` as a QA script line; returns the stored profile
  // (the preference store as JSON) afterwards.
  std::string PlayScripted(Policy policy, uint64_t seed, int flights, const ScriptSink& script);

 private:
  struct Impl;
  Impl* impl_;
};

// The level a player is expected to have on reaching each galaxy.
int ExpectedLevel(int galaxy);

// Seed of run `index` of a simulation seeded with `seed`.
uint64_t RunSeed(uint64_t seed, int index);

// JSON line of a run, and back.
std::string RunToJson(const RunRecord& r);
bool RunFromJson(const std::string& line, RunRecord& out);

// Plays `options.runs` runs on `jobs` forked workers; results in run order.
std::vector<RunRecord> PlayRuns(const SimOptions& options, Policy policy, const std::function<void()>& registerTypes,
                                const std::function<void(int done, int total)>& progress);

// The figures of a simulation: one object per policy (its runs) plus static checks.
std::string ReportJson(const std::map<std::string, std::vector<RunRecord>>& byPolicy, const SimOptions& options,
                       const std::string& dataDir);
// The self-contained HTML page of the figures (SVG charts, no scripts).
std::string ReportHtml(const std::string& reportJson);

// `starhive simulate ...`: returns the exit code.
int RunSimulate(const std::vector<std::string>& args, const std::string& defaultDataDir,
                const std::function<void()>& registerTypes);

}  // namespace sim
