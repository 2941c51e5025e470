/*
 * Tests the QA script language and the game's start and save handling, partly in-process and
 * partly through the real executable. In-process tests parse text into errors with line numbers,
 * or run it with a callback that stands for a frame. The tests of the executable write a script
 * into a temporary folder, run it headless through the shell, and judge the exit code, the error
 * output and the JSON files the script dumped. The store tests hold, lock or roll back a
 * preference file and answer the player's questions from callbacks. The current store, the engine
 * and the quit request are shared by the whole process, so these tests close or reset them before
 * going on.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

#include "app/ScriptRunner.h"
#include "app/StoreSetup.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/data/PrefsStore.h"

#include <sqlite3.h>

namespace fs = std::filesystem;
using starhive::ScriptRunner;

// Parsing goes on after a bad line, so one call gathers four errors. Comments and blank lines give
// no error but still count, which is why the reported lines are 3, 4, 6 and 7.
TEST(ScriptParse, ReportsEveryMalformedLineWithItsNumber) {
  ScriptRunner r([] {});
  std::vector<std::string> errors;
  const char* text =
      "# a comment\n"
      "frames 1\n"
      "wait\n"              // 3: missing argument
      "explode now\n"       // 4: unknown command
      "   \n"
      "dump \"unclosed\n"   // 6: quote
      "quit extra\n";       // 7: too many arguments
  EXPECT_FALSE(r.Parse(text, "s.qa", errors));
  ASSERT_EQ(errors.size(), 4u);
  // rfind with start position 0 can match at the very beginning only, so this tests for a prefix.
  EXPECT_EQ(errors[0].rfind("s.qa:3: ", 0), 0u) << errors[0];
  EXPECT_NE(errors[1].find("s.qa:4: unknown command 'explode'"), std::string::npos) << errors[1];
  EXPECT_EQ(errors[2].rfind("s.qa:6: ", 0), 0u) << errors[2];
  EXPECT_EQ(errors[3].rfind("s.qa:7: ", 0), 0u) << errors[3];
}

// The two limits describe the same hour: 3600 seconds at 60 frames a second are 216000 frames.
// Both limits are themselves accepted.
TEST(ScriptParse, RefusesWaitsAndFrameCountsBeyondAnHourAndPathsOutsideTheFolder) {
  struct Case {
    const char* line;
    const char* problem;  // nullptr: accepted
  };
  // 2147483648 is one more than a 32-bit int holds, so it fails as a number before the frame limit
  // is looked at. The last path enters one folder and climbs two, ending one level above the
  // output folder, although it does not start with "..".
  const Case cases[] = {
      {"wait 3600", nullptr},
      {"wait 1e300", "more than the 3600"},
      {"wait 3600.5", "more than the 3600"},
      {"frames 216000", nullptr},
      {"frames 216001", "more than the 216000"},
      {"frames 2147483647", "more than the 216000"},
      {"frames 2147483648", "expected a whole number"},
      {"dump out.json", nullptr},
      {"dump sub/out.json", nullptr},
      {"dump /tmp/out.json", "no absolute paths"},
      {"dump ../out.json", "leaves the output folder"},
      {"dump sub/../../out.json", "leaves the output folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ScriptRunner r([] {});
    std::vector<std::string> errors;
    bool ok = r.Parse(std::string(c.line) + "\n", "s.qa", errors);
    if (!c.problem) {
      EXPECT_TRUE(ok) << (errors.empty() ? "" : errors[0]);
      continue;
    }
    ASSERT_FALSE(ok);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(c.problem), std::string::npos) << errors[0];
    EXPECT_EQ(errors[0].rfind("s.qa:1: ", 0), 0u) << errors[0];
  }
}

// The arguments lose their quotes, while rest keeps the text after the command as it was written,
// for commands that want the whole line.
TEST(ScriptParse, QuotedArgumentsKeepTheirBlanks) {
  std::string err;
  auto line = starhive::ParseScriptLine("tap-text \"Start game\" x", 5, &err);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->command, "tap-text");
  ASSERT_EQ(line->args.size(), 2u);
  EXPECT_EQ(line->args[0], "Start game");
  EXPECT_EQ(line->rest, "\"Start game\" x");
}

// The callback counts frames: three from the first command, then the failed expectation ends the
// run. A count of 8 would mean that the last line had run too.
TEST(ScriptRun, StopsAtTheFirstFailedCommand) {
  int steps = 0;
  ScriptRunner r([&] { ++steps; });
  std::vector<std::string> errors;
  ASSERT_TRUE(r.Parse("frames 3\nexpect-scene Nowhere\nframes 5\n", "s.qa", errors));
  EXPECT_EQ(r.Run(), 1);
  EXPECT_EQ(steps, 3);
}

// ---- the real binary -------------------------------------------------------

namespace {
// A code of -1 means that the command did not end with an ordinary exit.
struct RunResult {
  int code = -1;
  std::string err;
};

// Runs a script in `dir` and waits for the game to end. The shell changes into `dir` first, so
// relative names in `prefs`, `extra` and the script are resolved there. `extra` stays unquoted so
// that it can carry several options; `dir` and `prefs` stand in single quotes and must not contain
// one. The preference file remains between calls, so a second run in the same folder starts from
// the profile the first one left.
RunResult RunGame(const fs::path& dir, const std::string& script, const std::string& extra = "",
                  const std::string& prefs = "prefs.db") {
  fs::create_directories(dir);
  std::ofstream(dir / "s.qa") << script;
  std::string cmd = "cd '" + dir.string() + "' && '" STARHIVE_BINARY "' --headless --quiet --prefs '" + prefs +
                    "' --seed 3 " + extra + " --script s.qa 2> err.txt";
  int status = std::system(cmd.c_str());
  RunResult r;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(dir / "err.txt");
  std::stringstream ss;
  ss << in.rdbuf();
  r.err = ss.str();
  return r;
}

// The process id keeps test processes that run side by side apart. Leftovers under the name are
// removed but the folder is not created: a test that writes into it before RunGame has to create
// it first.
fs::path TempDir(const std::string& name) {
  fs::path p = fs::temp_directory_path() / ("starhive-app-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(p);
  return p;
}
}  // namespace

TEST(HeadlessBinary, FramesDumpQuitWritesTheDumpAndExitsZero) {
  fs::path dir = TempDir("dump");
  RunResult r = RunGame(dir, "frames 1\ndump out.json\nquit\n");
  ASSERT_EQ(r.code, 0) << r.err;
  std::ifstream in(dir / "out.json");
  ASSERT_TRUE(in.good());
  // With the last argument false a syntax error gives a discarded value instead of an exception,
  // so a broken dump shows up as a failed assertion.
  auto j = nlohmann::ordered_json::parse(in, nullptr, false);
  ASSERT_FALSE(j.is_discarded());
  ASSERT_TRUE(j.is_object());
  for (const char* member : {"scene", "dialogs", "texts", "prefs"}) EXPECT_TRUE(j.contains(member)) << member;
  EXPECT_TRUE(j.at("scene").is_string());
  EXPECT_TRUE(j.at("prefs").is_object());
  EXPECT_TRUE(fs::exists(dir / "prefs.db"));
  fs::remove_all(dir);
}

// Tells two kinds of failure apart: code 1 for a script that started and failed at a command, code
// 2 for one that was refused while being parsed.
TEST(HeadlessBinary, FailedExpectationAndMalformedScriptsExitNonZero) {
  fs::path dir = TempDir("fail");
  RunResult bad = RunGame(dir, "frames 1\nexpect-scene NoSuchScene\n");
  EXPECT_EQ(bad.code, 1);
  EXPECT_NE(bad.err.find("s.qa:2: expect-scene"), std::string::npos) << bad.err;
  RunResult malformed = RunGame(dir, "frames x\n");
  EXPECT_EQ(malformed.code, 2);
  EXPECT_NE(malformed.err.find("s.qa:1:"), std::string::npos) << malformed.err;
  RunResult missingScene = RunGame(dir, "quit\n", "--scene NoSuchScene");
  EXPECT_NE(missingScene.code, 0);
  EXPECT_NE(missingScene.err.find("NoSuchScene"), std::string::npos) << missingScene.err;
  fs::remove_all(dir);
}

TEST(HeadlessBinary, ScreenshotsAndDumpsStayInsideTheirFolder) {
  fs::path dir = TempDir("confined");
  // The game runs one level below `dir`, so a file that escaped through "../" would land in `dir`,
  // where the test looks for it and the cleanup removes it.
  fs::create_directories(dir / "shots");
  for (const char* line : {"screenshot ../escaped.png", "dump ../escaped.json", "screenshot /tmp/escaped.png"}) {
    SCOPED_TRACE(line);
    RunResult r = RunGame(dir / "shots", std::string("frames 1\n") + line + "\nquit\n");
    // Code 2 rather than 1 shows that the path is refused when the script is parsed, before its
    // first frame.
    EXPECT_EQ(r.code, 2) << r.err;
    EXPECT_NE(r.err.find("s.qa:2:"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir / "escaped.png"));
    EXPECT_FALSE(fs::exists(dir / "escaped.json"));
  }
  // Inside the folder both still write.
  RunResult ok = RunGame(dir / "shots", "frames 1\nscreenshot in.png\ndump in.json\nquit\n");
  EXPECT_EQ(ok.code, 0) << ok.err;
  EXPECT_TRUE(fs::exists(dir / "shots" / "in.png"));
  EXPECT_TRUE(fs::exists(dir / "shots" / "in.json"));
  fs::remove_all(dir);
}

TEST(HeadlessBinary, ADamagedOpeningSceneOpensTheMenuAndSaysWhy) {
  fs::path dir = TempDir("splash");
  fs::create_directories(dir);
  // The damage is done to a copy, because the other tests read the same assets folder.
  fs::copy(STARHIVE_ASSETS_DIR, dir / "assets", fs::copy_options::recursive);
  // The text breaks off inside an object, so the file exists and can be opened but is not valid
  // JSON.
  std::ofstream(dir / "assets" / "scenes" / "Splash.json", std::ios::trunc) << "{\"objects\": [ {\"name\": ";
  RunResult r = RunGame(dir,
                        "frames 2\nexpect-scene LaunchExpedition\nexpect-alert \"opening screen could not be read\"\n"
                        "expect-alert scenes/Splash.json\nquit\n",
                        "--data assets");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("scenes/Splash.json"), std::string::npos) << r.err;
  // A scene asked for by name is not replaced: it is an error of the command line.
  RunResult named = RunGame(dir, "quit\n", "--data assets --scene Splash");
  EXPECT_EQ(named.code, 2) << named.err;
  fs::remove_all(dir);
}

// "--scene Cabin" on a new profile flies a launched sector (as "Fly" from the menu would), not an
// empty one whose first turn would end it and record a passed flight of no length.
TEST(HeadlessBinary, TheCabinAskedForByNameFliesALaunchedSector) {
  fs::path dir = TempDir("cabin-scene");
  RunResult r = RunGame(dir, "expect-scene Cabin\nwait 1\ndump d.json\nquit\n", "--scene Cabin");
  ASSERT_EQ(r.code, 0) << r.err;
  std::ifstream in(dir / "d.json");
  auto j = nlohmann::ordered_json::parse(in, nullptr, false);
  ASSERT_TRUE(j.is_object());
  // Searches the dumped texts in order for the first one starting with "0/" after the title;
  // "0/12" would give 12. It stays -1 if there is no such text, and "0/0" gives 0, so the check
  // for more than 0 catches a missing and an empty sector alike.
  int full = -1;
  bool afterTitle = false;
  for (const auto& t : j["texts"]) {
    const std::string text = t.value("text", "");
    if (text == "Expedition 1") afterTitle = true;
    else if (afterTitle && full < 0 && text.rfind("0/", 0) == 0) full = std::atoi(text.c_str() + 2);
  }
  EXPECT_GT(full, 0) << "the cabin shows no sector length";
  // Being in the cabin must not count as a finished flight; the fallback of -1 keeps a missing key
  // from passing as 0.
  EXPECT_EQ(j["prefs"].value("ExpeditionsDone", -1), 0);
  fs::remove_all(dir);
}

// Damaged stored numbers and designer numbers at the edges of their types: the real game reads
// them and plays whole flights on them. In the sanitizer build any conversion out of range or
// any counter that overflows stops the run (UBSan), so this is the damaged-store and
// damaged-asset corpus run under UBSan.
TEST(HeadlessBinary, DamagedNumbersInTheStoreAndTheDataPlayWholeFlights) {
  struct Case {
    const char* name;
    std::string prefs;                                      // set-pref lines
    // The second string holds the old and the new text with '|' between them, split at the first
    // one, so the old text cannot contain that character.
    std::vector<std::pair<std::string, std::string>> data;  // designer file -> text replacements
    // An empty string leaves a blank line in the script, which the parser skips.
    const char* expectPref;                                 // an expect-pref line after the flights, or ""
  };
  // A profile with one finished flight. A case adds its damaged values behind these lines, so a
  // key set twice ends up with the later value.
  const std::string played =
      "set-pref BaseSector string JWV1716-LG\nset-pref ExpeditionsDone int 1\nset-pref PlayerLevel int 1\n"
      "set-pref Galaxy int 0\nset-pref GMI string 0,-1,-1,-1,-1\n"
      "set-pref-json KnownSectors {\"JWV1433-WP\":{\"SectorName\":\"JWV1433-WP\",\"Attempts\":1,\"Result\":"
      "\"Passed\",\"SectorType\":\"Normal\",\"GlobalMapRow\":3,\"GlobalMapColumn\":3,\"Galaxy\":0,\"Length\":12,"
      "\"Distance\":1.2,\"DistanceDone\":1.2}}\n";
  // `played` starts at one finished flight and the script wins two, so the normal result is 3.
  // From 2147483647 the count has to stay where it is, since one more would not fit an int. The
  // designer case has no preferences of its own and flies from a new profile.
  const Case cases[] = {
      {"experience and credits of 1e38",
       played + "set-pref PlayerExp float 1e38\nset-pref PlayerCredits float 1e38\n",
       {},
       "expect-pref ExpeditionsDone = 3"},
      {"counters at the int limit",
       played + "set-pref-json Statistics {\"_Expeditions_Successfull\":2147483647,\"_Expeditions_Total_Moves\":"
                "2147483647,\"_Credits_Earned\":2147483647,\"_Expeditions_Distance_Total\":2.15e7,"
                "\"Expeditions_Ticks\":9.2e18,\"Spaceships_Flights_By_Type\":[2147483647,2147483647,0,0,0]}\n"
                "set-pref-json EpisodeDynamics {\"SectorsCompleted\":2147483647,\"BSectorAttempts\":2147483647,"
                "\"PSectorAttempts\":2147483647,\"XSectorAttempts\":2147483647,\"SSectorAttempts\":2147483647}\n",
       {},
       ""},
      {"records with 1e38 and -1e308",
       played + "set-pref-json Statistics {\"_Expeditions_Successfull\":1e38,\"_Expeditions_Failed\":-1e308,"
                "\"_Expeditions_Distance_Total\":1e38,\"_Expeditions_Longest_Sector\":1e38}\n"
                "set-pref-json Inventory {\"Inventory\":[{\"ItemId\":\"Mineral1\",\"Count\":1e38},"
                "{\"ItemId\":\"PowerUpHealth\",\"Count\":-1e308}]}\n",
       {},
       ""},
      {"flight count at the int limit",
       played + "set-pref ExpeditionsDone int 2147483647\n",
       {},
       "expect-pref ExpeditionsDone = 2147483647"},
      {"designer numbers of 1e308",
       "",
       {{"data/catalogue.json", "\"m_MinimumExp\": 5,|\"m_MinimumExp\": 1e308,"},
        {"data/episodes.json", "\"m_GainedXP\": 200,|\"m_GainedXP\": -1e308,"}},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path dir = TempDir("damaged-numbers");
    std::string extra;
    if (!c.data.empty()) {
      fs::create_directories(dir);
      fs::copy(STARHIVE_ASSETS_DIR, dir / "assets", fs::copy_options::recursive);
      for (const auto& [file, change] : c.data) {
        std::ifstream in(dir / "assets" / file);
        std::stringstream ss;
        ss << in.rdbuf();
        std::string text = ss.str();
        const std::string from = change.substr(0, change.find('|')), to = change.substr(change.find('|') + 1);
        // Guards the replacement below, which would throw on a text that is not found. It also
        // fails the case when the designer file no longer holds the old number, instead of flying
        // on undamaged data.
        ASSERT_NE(text.find(from), std::string::npos) << file << ": " << from;
        text.replace(text.find(from), from.size(), to);
        std::ofstream(dir / "assets" / file, std::ios::trunc) << text;
      }
      extra = "--data assets";
    }
    // The damaged values are saved and the profile is reloaded before the menu scene and the
    // flights, so the game meets them on its reading path and not just as values set during play.
    RunResult r = RunGame(dir,
                          c.prefs +
                              "set-pref SettingCheats int 1\nsave-prefs\nreload-profile\nload-scene LaunchExpedition\n"
                              "wait 1\nfly win 2\n" +
                              c.expectPref + "\nquit\n",
                          extra);
    EXPECT_EQ(r.code, 0) << r.err;
    // UBSan's reports contain these words. A build that reports and carries on would still exit
    // with 0, so the exit code alone is not enough.
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
    fs::remove_all(dir);
  }
}

TEST(HeadlessBinary, TextAtAPathIsCheckedThere) {
  fs::path dir = TempDir("text-at");
  const std::string menu = "load-scene LaunchExpedition\nwait 1\n";
  RunResult shown = RunGame(dir, menu + "expect-text-at Canvas/Buttons/Start/Label Fly\nquit\n");
  EXPECT_EQ(shown.code, 0) << shown.err;
  // "Hangar" is on the screen, but not on the start button: the failure names both.
  RunResult elsewhere = RunGame(dir, menu + "expect-text-at Canvas/Buttons/Start/Label Hangar\n");
  EXPECT_EQ(elsewhere.code, 1);
  EXPECT_NE(elsewhere.err.find("s.qa:3: expect-text-at: 'Canvas/Buttons/Start/Label' shows 'Fly', not 'Hangar'"),
            std::string::npos)
      << elsewhere.err;
  // Canvas/Buttons exists but shows no text itself; the label further down must not be taken for
  // it. The next script covers a path with no object at all.
  RunResult noText = RunGame(dir, menu + "expect-text-at Canvas/Buttons Fly\n");
  EXPECT_EQ(noText.code, 1);
  EXPECT_NE(noText.err.find("has no active text"), std::string::npos) << noText.err;
  RunResult noObject = RunGame(dir, menu + "expect-text-at Canvas/Nothing Fly\n");
  EXPECT_EQ(noObject.code, 1);
  EXPECT_NE(noObject.err.find("no active object at 'Canvas/Nothing'"), std::string::npos) << noObject.err;
  fs::remove_all(dir);
}

TEST(HeadlessBinary, AFreshStartStoresTheFirstProfile) {
  fs::path dir = TempDir("first");
  RunResult r = RunGame(dir, "frames 2\ndump out.json\nquit\n");
  ASSERT_EQ(r.code, 0) << r.err;
  std::ifstream in(dir / "out.json");
  auto j = nlohmann::ordered_json::parse(in, nullptr, false);
  ASSERT_TRUE(j.is_object() && j.contains("prefs"));
  const auto& p = j.at("prefs");
  // The fallbacks of -1 differ from the expected values, so a key that was never stored cannot
  // pass for a stored 0.
  EXPECT_EQ(p.value("PlayerLevel", -1), 1);
  EXPECT_EQ(p.value("PlayerExp", -1.0), 0.0);
  EXPECT_EQ(p.value("PlayerCredits", -1.0), 100.0);
  EXPECT_EQ(p.value("Galaxy", -1), 0);
  EXPECT_EQ(p.value("ExpeditionsDone", -1), 0);
  EXPECT_FALSE(p.value("BaseSector", std::string()).empty());
  EXPECT_TRUE(p.contains("Statistics"));
  EXPECT_TRUE(p.contains("EpisodeDynamics"));
  // Every ship of the fleet saved itself once: its key holds a record named after it.
  int ships = 0;
  // A ship's record is a string that opens with its own key: under a key K it starts with {"K":[.
  // Other strings in the profile do not repeat their key this way and are not counted.
  for (auto it = p.begin(); it != p.end(); ++it)
    if (it->is_string() && it->get<std::string>().rfind("{\"" + it.key() + "\":[", 0) == 0) ++ships;
  EXPECT_EQ(ships, 10);
  fs::remove_all(dir);
}

// ---- a store that cannot be used ---------------------------------------------

// The player is told, in words naming the file, and the run does not claim success: a store path
// that is a folder or in a missing folder makes save-prefs fail and the run end with "not saved".
TEST(HeadlessBinary, UnusableStoreIsReportedAndSavePrefsFails) {
  fs::path dir = TempDir("unusable");
  // Creates a folder where the store file should be; the parent folder of the second path is
  // deliberately left out.
  fs::create_directories(dir / "folder.db");
  for (std::string prefs : {(dir / "folder.db").string(), (dir / "missing" / "p.db").string()}) {
    SCOPED_TRACE(prefs);
    // The first script asks for a save, so the failing command ends it with code 1. The second
    // never asks and its commands succeed, yet the run still ends with the "not saved" code.
    RunResult save = RunGame(dir, "frames 2\nset-pref a int 1\nsave-prefs\nquit\n", "", prefs);
    EXPECT_EQ(save.code, 1) << save.err;
    EXPECT_NE(save.err.find("s.qa:3: save-prefs: saving failed: The save file " + prefs), std::string::npos)
        << save.err;
    RunResult play = RunGame(dir, "frames 2\nquit\n", "", prefs);
    EXPECT_EQ(play.code, starhive::kExitNotSaved) << play.err;
    EXPECT_NE(play.err.find("starhive: The save file " + prefs), std::string::npos) << play.err;
    EXPECT_NE(play.err.find("goes on without saving"), std::string::npos) << play.err;
    EXPECT_NE(play.err.find("not saved to " + prefs), std::string::npos) << play.err;
  }
  // A failed opening must leave the disk as it was: nothing put into the folder, and the absent
  // parent not created.
  EXPECT_TRUE(fs::is_empty(dir / "folder.db"));
  EXPECT_FALSE(fs::exists(dir / "missing"));
  fs::remove_all(dir);
}

// A second game on a store that a running game holds says so, shows the real profile read-only
// and writes nothing over it.
TEST(HeadlessBinary, SecondGameOnAHeldStoreShowsTheRealProfileReadOnly) {
  fs::path dir = TempDir("in-use");
  fs::create_directories(dir);
  const std::string path = (dir / "prefs.db").string();
  // This store stays open in the test process and plays the running game, while the executable is
  // the second one.
  engine::PrefsStore running;
  ASSERT_TRUE(running.OpenFile(path));
  running.SetString("BaseSector", "Vega");
  running.SetInt("PlayerLevel", 31);
  running.SetInt("ExpeditionsDone", 342);
  ASSERT_TRUE(running.Save());
  // The dump comes before set-pref, so it shows what was read from the held store and not the
  // script's own change. No quit is needed, as the failed save-prefs ends the run.
  RunResult r = RunGame(dir, "frames 2\ndump out.json\nset-pref PlayerLevel int 1\nsave-prefs\n");
  EXPECT_EQ(r.code, 1) << r.err;
  EXPECT_NE(r.err.find("already running with the save file " + path), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("save-prefs: saving failed"), std::string::npos) << r.err;
  std::ifstream in(dir / "out.json");
  auto j = nlohmann::ordered_json::parse(in, nullptr, false);
  ASSERT_TRUE(j.is_object() && j.contains("prefs"));
  EXPECT_EQ(j.at("prefs").value("BaseSector", std::string()), "Vega");
  EXPECT_EQ(j.at("prefs").value("PlayerLevel", -1), 31);
  // The hold has to be given up before the file is opened again to see what is really in it.
  running.Close();
  engine::PrefsStore after;
  ASSERT_TRUE(after.OpenFile(path));
  EXPECT_EQ(after.GetInt("PlayerLevel"), 31);
  EXPECT_EQ(after.GetInt("ExpeditionsDone"), 342);
  after.Close();
  fs::remove_all(dir);
}

// The choices of the prompt, in-process: retry opens once the problem is gone, going on keeps
// what could be read, quitting stops.
TEST(StoreSetup, PromptChoicesAtStart) {
  fs::path dir = TempDir("prompt");
  fs::create_directories(dir);
  const std::string path = (dir / "p.db").string();
  {
    engine::PrefsStore holder;
    ASSERT_TRUE(holder.OpenFile(path));
    holder.SetInt("PlayerLevel", 5);
    ASSERT_TRUE(holder.Save());
    // One holder serves all three choices in turn: it still holds the file for the first two and
    // lets go during the third. `asked` counts the questions per opening.
    int asked = 0;
    // Quit.
    EXPECT_FALSE(starhive::OpenPreferenceStore(path, [&](const engine::StoreProblem& p, bool atStart) {
      ++asked;
      EXPECT_TRUE(atStart);
      EXPECT_EQ(p.kind, engine::StoreProblem::Kind::InUse);
      EXPECT_NE(starhive::StoreProblemText(p, atStart).find(path), std::string::npos);
      return starhive::StoreChoice::Quit;
    }));
    EXPECT_EQ(asked, 1);
    // Go on without saving: the held store is read.
    EXPECT_TRUE(starhive::OpenPreferenceStore(path, [](const engine::StoreProblem&, bool) {
      return starhive::StoreChoice::GoOnWithoutSaving;
    }));
    EXPECT_EQ(engine::PrefsStore::Current().Status(), engine::StoreStatus::ReadOnly);
    EXPECT_EQ(engine::Prefs::GetInt("PlayerLevel"), 5);
    // A read-only store gives its values but reports every save as failed.
    EXPECT_FALSE(engine::Prefs::Save());
    // Retry: the other game quits while the player reads the message.
    asked = 0;
    EXPECT_TRUE(starhive::OpenPreferenceStore(path, [&](const engine::StoreProblem&, bool) {
      ++asked;
      // Closing inside the callback frees the file before the answer is returned, so the retry
      // succeeds at once and a single question is enough.
      holder.Close();
      return starhive::StoreChoice::Retry;
    }));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(engine::PrefsStore::Current().Status(), engine::StoreStatus::Writable);
    EXPECT_EQ(engine::Prefs::GetInt("PlayerLevel"), 5);
  }
  engine::PrefsStore::CloseCurrent();
  fs::remove_all(dir);
}

// The real game commits once per player action: the new profile once, a turn once (its
// statistics, achievements and the rest all land in that one transaction at the end of the frame).
TEST(HeadlessBinary, ANewProfileAndATurnCommitOnceEach) {
  fs::path dir = TempDir("commits");
  RunResult r = RunGame(dir,
                        // the first flight's tutorial was seen: it would hold the end-turn button
                        "set-pref TutorialExpedition.TutorialStepIndex int 11\n"
                        "load-scene LaunchExpedition\nwait 1\ndump menu.json\ntap Canvas/Buttons/Start\nwait 2\n"
                        "expect-scene Cabin\ndump before.json\ntap Canvas/Cabin/EndTurn/Button\nwait 1.5\n"
                        "dump after.json\nquit\n");
  ASSERT_EQ(r.code, 0) << r.err;
  // Returns the "store" part of a dump. An EXPECT is used because an ASSERT cannot stand in a
  // lambda that returns a value; a bad dump gives an empty object, and the lookups below then fall
  // back to their defaults.
  auto store = [&](const char* file) {
    std::ifstream in(dir / file);
    auto j = nlohmann::ordered_json::parse(in, nullptr, false);
    EXPECT_TRUE(j.is_object() && j.contains("store")) << file;
    return j.is_object() && j.contains("store") ? j.at("store") : nlohmann::ordered_json::object();
  };
  auto menu = store("menu.json"), before = store("before.json"), after = store("after.json");
  EXPECT_EQ(menu.value("status", std::string()), "writable");
  EXPECT_EQ(menu.value("commits", -1), 1) << "the new profile";
  // The difference leaves out whatever was committed on the way from the menu to the cabin. If
  // both counts were missing, it would be 0 and the check would fail.
  EXPECT_EQ(after.value("commits", -1) - before.value("commits", -1), 1) << "one turn";
  EXPECT_EQ(after.value("pending", -1), 0);
  fs::remove_all(dir);
}

// A store that has fewer finished flights than its newest backup was rolled back: the player is
// offered the backup; restoring keeps the replaced file, declining changes nothing.
TEST(StoreSetup, ARolledBackStoreIsOfferedItsNewerBackup) {
  fs::path dir = TempDir("backup");
  fs::create_directories(dir);
  const std::string path = (dir / "p.db").string();
  // Both answers begin with an empty folder, since the file and backup left by the first would
  // change what the second finds.
  for (bool restore : {false, true}) {
    SCOPED_TRACE(restore ? "restore" : "keep");
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
      engine::PrefsStore s;
      ASSERT_TRUE(s.OpenFile(path));
      // The backup is written while the count is 7 and the store is then saved with 5, so the
      // backup is ahead by two flights. Leaving the block ends the use of `s` before the same file
      // becomes the current store.
      s.SetInt("ExpeditionsDone", 7);
      ASSERT_TRUE(s.WriteBackup());
      s.SetInt("ExpeditionsDone", 5);  // the store lost two flights
      ASSERT_TRUE(s.Save());
    }
    ASSERT_TRUE(engine::PrefsStore::Open(path));
    std::string asked;
    // The result is the player's answer: true after a restore, false when the offer was declined.
    EXPECT_EQ(starhive::OfferNewerBackup(path, [&](const std::string& m) {
                asked = m;
                return restore;
              }),
              restore);
    EXPECT_NE(asked.find(path + ".backup-1"), std::string::npos) << asked;
    EXPECT_NE(asked.find("5 finished flights"), std::string::npos) << asked;
    EXPECT_EQ(engine::Prefs::GetInt("ExpeditionsDone"), restore ? 7 : 5);
    EXPECT_EQ(engine::PrefsStore::Current().Status(), engine::StoreStatus::Writable);
    // Nothing to offer once the store is as new as its backup.
    bool askedAgain = false;
    // After a declined offer this raises the count from 5 to 7, equal to the backup's; after a
    // restore it is 7 already. An equal count must not lead to a question, so the callback should
    // never run.
    engine::Prefs::SetInt("ExpeditionsDone", 7);
    ASSERT_TRUE(engine::Prefs::Save());
    EXPECT_FALSE(starhive::OfferNewerBackup(path, [&](const std::string&) { return askedAgain = true; }));
    EXPECT_FALSE(askedAgain);
    engine::PrefsStore::CloseCurrent();
  }
  fs::remove_all(dir);
}

// During play a commit that fails at the end of a frame asks the player: retry commits again
// (asking again while it still fails), playing on stops the questions, quitting ends the run
// with "not saved".
TEST(StoreSetup, AFailedCommitDuringPlayAsksThePlayer) {
  fs::path dir = TempDir("play-fail");
  fs::create_directories(dir);
  const std::string path = (dir / "p.db").string();
  for (auto choice : {starhive::StoreChoice::Retry, starhive::StoreChoice::GoOnWithoutSaving,
                      starhive::StoreChoice::Quit}) {
    SCOPED_TRACE(static_cast<int>(choice));
    // The engine and the quit request belong to the process, so a round must not inherit them from
    // the one before it.
    engine::Engine::Reset();
    engine::Application::ClearQuit();
    ASSERT_TRUE(engine::PrefsStore::Open(path));
    // The commit waits this long for a lock before it fails; a short wait keeps the repeated
    // failures quick.
    engine::PrefsStore::Current().SetBusyTimeoutMs(5);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock right away, without writing anything, so the
    // game's commits fail for as long as this transaction is open.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    int asked = 0;
    starhive::InstallStoreFailureHandling([&](const engine::StoreProblem& p, bool atStart) {
      ++asked;
      EXPECT_FALSE(atStart);
      EXPECT_EQ(p.kind, engine::StoreProblem::Kind::WriteFailed);
      EXPECT_NE(p.message.find(path), std::string::npos);
      // The lock is still held at the first question, so that retry fails and leads to a second.
      // It is released before the second answer, and that retry can commit.
      if (choice == starhive::StoreChoice::Retry && asked == 2) {  // the other program lets go
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
      }
      return choice;
    });
    // Two changed frames follow each other because one failure would not show whether a choice
    // lasts. The question comes from the commit at the end of a step.
    engine::Prefs::SetInt("flight", 1);
    engine::Prefs::Save();
    engine::Engine::Step(engine::Time::kFixedStep);
    engine::Prefs::SetInt("flight", 2);
    engine::Prefs::Save();
    engine::Engine::Step(engine::Time::kFixedStep);
    switch (choice) {
      case starhive::StoreChoice::Retry:
        // Both questions belong to the first frame; by the second the lock is gone and its commit
        // asks nothing.
        EXPECT_EQ(asked, 2);  // the first retry still failed, the second landed
        EXPECT_FALSE(engine::PrefsStore::Current().HasPendingChanges());
        break;
      case starhive::StoreChoice::GoOnWithoutSaving:
        EXPECT_EQ(asked, 1) << "asked again after the player chose to play on";
        // The lock was held through both frames, so the changes are still waiting; playing on does
        // not throw them away.
        EXPECT_TRUE(engine::PrefsStore::Current().HasPendingChanges());
        break;
      case starhive::StoreChoice::Quit:
        EXPECT_TRUE(engine::Application::IsQuitRequested());
        EXPECT_EQ(engine::Application::ExitCode(), starhive::kExitNotSaved);
        break;
    }
    // The handler refers to locals of this round, such as `asked` and `other`, so it has to be
    // gone before they are.
    starhive::RemoveStoreFailureHandling();
    // After the retry round the transaction has already ended, and this call then just returns an
    // error that is ignored. In the other two rounds it releases the lock.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    engine::PrefsStore::CloseCurrent();
    engine::Application::ClearQuit();
  }
  fs::remove_all(dir);
}
