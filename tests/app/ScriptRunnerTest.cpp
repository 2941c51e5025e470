#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

#include "app/ScriptRunner.h"

namespace fs = std::filesystem;
using starhive::ScriptRunner;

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
  EXPECT_EQ(errors[0].rfind("s.qa:3: ", 0), 0u) << errors[0];
  EXPECT_NE(errors[1].find("s.qa:4: unknown command 'explode'"), std::string::npos) << errors[1];
  EXPECT_EQ(errors[2].rfind("s.qa:6: ", 0), 0u) << errors[2];
  EXPECT_EQ(errors[3].rfind("s.qa:7: ", 0), 0u) << errors[3];
}

TEST(ScriptParse, QuotedArgumentsKeepTheirBlanks) {
  std::string err;
  auto line = starhive::ParseScriptLine("tap-text \"Start game\" x", 5, &err);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->command, "tap-text");
  ASSERT_EQ(line->args.size(), 2u);
  EXPECT_EQ(line->args[0], "Start game");
  EXPECT_EQ(line->rest, "\"Start game\" x");
}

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
struct RunResult {
  int code = -1;
  std::string err;
};

RunResult RunGame(const fs::path& dir, const std::string& script, const std::string& extra = "") {
  fs::create_directories(dir);
  std::ofstream(dir / "s.qa") << script;
  std::string cmd = "cd '" + dir.string() + "' && '" STARHIVE_BINARY "' --headless --quiet --prefs prefs.db --seed 3 " +
                    extra + " --script s.qa 2> err.txt";
  int status = std::system(cmd.c_str());
  RunResult r;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(dir / "err.txt");
  std::stringstream ss;
  ss << in.rdbuf();
  r.err = ss.str();
  return r;
}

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
  auto j = nlohmann::ordered_json::parse(in, nullptr, false);
  ASSERT_FALSE(j.is_discarded());
  ASSERT_TRUE(j.is_object());
  for (const char* member : {"scene", "dialogs", "texts", "prefs"}) EXPECT_TRUE(j.contains(member)) << member;
  EXPECT_TRUE(j.at("scene").is_string());
  EXPECT_TRUE(j.at("prefs").is_object());
  EXPECT_TRUE(fs::exists(dir / "prefs.db"));
  fs::remove_all(dir);
}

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
  for (auto it = p.begin(); it != p.end(); ++it)
    if (it->is_string() && it->get<std::string>().rfind("{\"" + it.key() + "\":[", 0) == 0) ++ships;
  EXPECT_EQ(ships, 10);
  fs::remove_all(dir);
}
