/*
 * Checks the platform layer on the desktop: parsing and validating settings, the filter on
 * addresses to open, and the desktop versions of analytics, notifications, reachability, game
 * services and alerts. Settings feed much of the rest: the addresses they hold decide which hosts
 * may be opened, and a switch in them decides whether analytics events go to a file. Settings, the
 * service registry, the headless flag and the user data directory are global, so the fixture sets
 * them back around each test. Results are read from a log capture, from files in a temporary
 * folder and from doubles that record calls.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/DataTestUtil.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PlatformDesktop.h"
#include "engine/platform/PlatformDoubles.h"
#include "engine/platform/Settings.h"
#include "engine/platform/UrlOpener.h"

using engine::AlertButton;
using engine::GameSettings;
using engine::LogCapture;
using engine::LogLevel;
using engine::Platform;
using engine::Settings;

namespace {

// 32 hexadecimal digits with letters in both cases, so the key check has to accept upper and lower
// case alike.
constexpr const char* kKey = "0123456789abcdefABCDEF0123456789";

// Gives a text that parses without problems. Tests cut it at the key or replace pieces found by
// exact spelling, including the space after a colon, so a change of layout here can break their
// searches.
std::string ValidSettingsText() {
  return std::string(R"({
  "displayName": "Starhive",
  "versionName": "1.2.3",
  "analyticsKey": ")") + kKey + R"(",
  "analyticsToFile": true,
  "privacyPolicyUrl": "https://starhive.example/privacy",
  "storeUrl": "https://store.starhive.example/app"
})";
}

// Fills in just the two addresses. The analytics switch keeps its default of false, so a test that
// expects a file has to turn it on itself.
GameSettings TestSettings() {
  GameSettings s;
  s.privacyPolicyUrl = "https://starhive.example/privacy";
  s.storeUrl = "https://store.starhive.example/app";
  return s;
}

// A file that is missing or can't be opened gives an empty list and no error. A line break at the
// end of the file adds no empty entry, so the size can be compared directly with the number of
// records written.
std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Platform::Reset();
    Settings::ResetToDefaults();
    // The old directory must be read before the next line replaces it, or TearDown would have
    // nothing to put back.
    savedUserDir_ = engine::AssetDatabase::UserDataDir();
    engine::AssetDatabase::SetUserDataDir(dir_.Path().string());
  }
  void TearDown() override {
    Platform::Reset();
    Settings::ResetToDefaults();
    // Some tests switch headless mode on and leave it on. Carried over, it would make later tests
    // refuse to open even allowed addresses.
    engine::Application::SetHeadless(false);
    engine::AssetDatabase::SetUserDataDir(savedUserDir_);
  }
  // This path matches the file the code writes just as long as the user data directory is still
  // dir_, as SetUp leaves it.
  std::string AnalyticsFile() const { return dir_.File("analytics.jsonl"); }

  // GoogleTest builds a new fixture object for each test, so each one starts with its own folder
  // and finds no analytics lines from another.
  engine::test::TempDir dir_;
  std::string savedUserDir_;
};

}  // namespace

// ---- settings ----

TEST_F(PlatformTest, SettingsParseValidFile) {
  GameSettings s;
  std::vector<std::string> problems;
  // The streamed text is evaluated only when the assertion fails, so front() is not called on the
  // empty list of a successful parse. It does rely on a failed parse reporting at least one
  // problem.
  ASSERT_TRUE(Settings::Parse(ValidSettingsText(), "settings.json", s, problems)) << problems.front();
  EXPECT_EQ(s.displayName, "Starhive");
  EXPECT_EQ(s.versionName, "1.2.3");
  EXPECT_EQ(s.analyticsKey, kKey);
  EXPECT_TRUE(s.analyticsToFile);
  EXPECT_EQ(s.privacyPolicyUrl, "https://starhive.example/privacy");
  EXPECT_EQ(s.storeUrl, "https://store.starhive.example/app");
}

// A broken settings file is reported with its place but never with the text read there: the
// analytics key must not reach the log.
TEST_F(PlatformTest, SettingsParseErrorsNeverEchoTheKey) {
  const std::string base = ValidSettingsText();
  // Index of the first digit of the key. The opening quote is therefore at key - 1 and the closing
  // quote at key + 32, which is where the cuts below are made.
  const size_t key = base.find(kKey);
  const std::string broken[] = {
      base.substr(0, key + 8) + "\n" + base.substr(key + 8),                  // a line break inside the key
      base.substr(0, key + std::string(kKey).size()) + base.substr(key + std::string(kKey).size() + 1),  // no closing quote
      base.substr(0, key - 1) + base.substr(key),                             // no opening quote
      base.substr(0, key + std::string(kKey).size() + 1) + " " + kKey + base.substr(key + std::string(kKey).size() + 1),
  };
  for (const std::string& text : broken) {
    GameSettings s;
    std::vector<std::string> problems;
    EXPECT_FALSE(Settings::Parse(text, "settings.json", s, problems));
    ASSERT_FALSE(problems.empty());
    for (const auto& p : problems) {
      // Searching for the first 6 digits, not the whole key, also catches a report that quotes
      // part of it. The first broken text, for example, has a line break after 8 digits, so a
      // parser message that repeats the token it was reading would show 01234567.
      EXPECT_EQ(p.find(std::string(kKey).substr(0, 6)), std::string::npos) << p;
      EXPECT_NE(p.find("settings.json: line "), std::string::npos) << p;
      EXPECT_NE(p.find("column"), std::string::npos) << p;
    }
  }
}

// Reads the settings file in the assets directory instead of a text built here, so a bad edit to
// that data fails a test and not the running game.
TEST_F(PlatformTest, ShippedSettingsFileIsComplete) {
  std::ifstream in(std::string(STARHIVE_ASSETS_DIR) + "/data/settings.json");
  ASSERT_TRUE(in) << "assets/data/settings.json is missing";
  std::stringstream text;
  text << in.rdbuf();
  GameSettings s;
  std::vector<std::string> problems;
  EXPECT_TRUE(Settings::Parse(text.str(), "data/settings.json", s, problems))
      << (problems.empty() ? "" : problems.front());
  EXPECT_EQ(s.displayName, "Starhive");
  EXPECT_TRUE(Settings::IsValidAnalyticsKey(s.analyticsKey));
  // The allowed hosts come from the same settings as the address, so the host matches by itself.
  // What this adds is that both addresses are present and well formed.
  EXPECT_TRUE(engine::IsAllowedUrl(s.privacyPolicyUrl, s));
  EXPECT_TRUE(engine::IsAllowedUrl(s.storeUrl, s));
}

TEST_F(PlatformTest, SettingsProblemsNameTheMemberAndKeepDefaults) {
  // Each row makes one replacement in the valid text, and the parse must then report exactly one
  // problem, which names the given member.
  struct Case {
    const char* what;
    std::string from, to;  // replaced in the valid text
    const char* member;
  };
  // As long as the valid key, 32 characters, but ending in Z, so a check of the length alone would
  // let it through.
  const std::string badKey = "0123456789abcdefABCDEF012345678Z";
  // The replacements keep the text valid JSON, so the failure comes from the checks on members and
  // not from the parser. That is why the row for a missing version also removes the trailing
  // comma, and the row for a key that is not a string replaces the quotes too.
  const Case cases[] = {
      {"key not hex", kKey, badKey, "analyticsKey"},
      {"key too short", kKey, "0123", "analyticsKey"},
      {"key not a string", std::string("\"") + kKey + "\"", "12", "analyticsKey"},
      {"plain http", "https://starhive.example/privacy", "http://starhive.example/privacy", "privacyPolicyUrl"},
      {"user info", "https://store.starhive.example/app", "https://a@store.starhive.example/app", "storeUrl"},
      {"odd port", "https://store.starhive.example/app", "https://store.starhive.example:8443/app", "storeUrl"},
      {"empty name", "\"Starhive\"", "\"\"", "displayName"},
      {"switch as string", "\"analyticsToFile\": true", "\"analyticsToFile\": \"yes\"", "analyticsToFile"},
      {"missing version", "\"versionName\": \"1.2.3\",", "", "versionName"},
      {"unknown member", "\"displayName\"", "\"colour\": 1, \"displayName\"", "colour"},
  };
  for (const auto& c : cases) {
    std::string text = ValidSettingsText();
    size_t at = text.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.what;
    text.replace(at, c.from.size(), c.to);
    GameSettings s;
    std::vector<std::string> problems;
    EXPECT_FALSE(Settings::Parse(text, "settings.json", s, problems)) << c.what;
    // One bad member must not cause follow-up reports about the others, so the count is exact.
    ASSERT_EQ(problems.size(), 1u) << c.what;
    EXPECT_NE(problems[0].find(std::string("settings.json: ") + c.member), std::string::npos)
        << c.what << ": " << problems[0];
    // The key's value never appears in a report.
    EXPECT_EQ(problems[0].find(badKey), std::string::npos) << c.what;
    EXPECT_EQ(problems[0].find(kKey), std::string::npos) << c.what;
    const std::string member = c.member;
    // A rejected value must not be stored, even in part: the key and the store address stay empty,
    // the name stays Starhive and the switch stays false.
    if (member == "analyticsKey") {
      EXPECT_EQ(s.analyticsKey, "") << c.what;
    } else if (member == "storeUrl") {
      EXPECT_EQ(s.storeUrl, "") << c.what;
    } else if (member == "displayName") {
      EXPECT_EQ(s.displayName, "Starhive") << c.what;
    } else if (member == "analyticsToFile") {
      EXPECT_FALSE(s.analyticsToFile) << c.what;
    }
  }
}

TEST_F(PlatformTest, SettingsMalformedTextIsReportedWithPosition) {
  // Not all of these are broken JSON. The second is a valid array where an object is required, and
  // the last is a valid object that has to be refused for its content.
  for (const char* text : {"{\"displayName\": ", "[1, 2]", "", "{\"a\":[[[[[[[[[[1]]]]]]]]]]}"}) {
    GameSettings s;
    std::vector<std::string> problems;
    EXPECT_FALSE(Settings::Parse(text, "settings.json", s, problems)) << text;
    ASSERT_FALSE(problems.empty()) << text;
    // With a start position of 0, rfind can match only at the beginning, so this tests for a
    // prefix.
    EXPECT_EQ(problems[0].rfind("settings.json: ", 0), 0u) << problems[0];
    EXPECT_EQ(s.displayName, "Starhive");
  }
}

TEST_F(PlatformTest, LoadFileGivesNamesToApplicationAndFallsBackWhenMissing) {
  engine::test::TempDir assets;
  engine::test::WriteFile(assets.File("data/settings.json"), ValidSettingsText());
  std::string savedRoot = engine::AssetDatabase::Root();
  engine::AssetDatabase::SetRoot(assets.Path().string());
  // Must be read before LoadFile, which passes the version name from the settings on to
  // Application.
  std::string savedVersion = engine::Application::VersionName();

  EXPECT_TRUE(Settings::LoadFile());
  EXPECT_EQ(Settings::Current().analyticsKey, kKey);
  EXPECT_EQ(engine::Application::VersionName(), "1.2.3");
  EXPECT_EQ(engine::PackageVersionName(), "1.2.3");

  {
    LogCapture log;
    // A failed load does not keep the settings loaded before it. The key read above must be gone
    // and the store address empty, as in the defaults.
    EXPECT_FALSE(Settings::LoadFile("data/absent.json"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "data/absent.json"));
    EXPECT_EQ(Settings::Current().analyticsKey, "");
    EXPECT_EQ(Settings::Current().storeUrl, "");
  }
  // The fixture does not restore the asset root or the version name, so this test does it. The
  // checks above are non-fatal, which means these lines are reached even when one of them fails.
  engine::AssetDatabase::SetRoot(savedRoot);
  engine::Application::SetVersionName(savedVersion);
}

// ---- URLs ----

TEST_F(PlatformTest, OnlyHttpsAddressesOnTheSettingsHostsAreAllowed) {
  GameSettings s = TestSettings();
  struct Case {
    const char* url;
    bool allowed;
  };
  // Hosts are compared whole and without regard to case: store.starhive.example passes because the
  // store address names it, while evil.starhive.example merely shares an ending and is refused.
  // Paths and queries are free, and port 443 is accepted as the standard one for https. In an
  // address with an @, the host is what follows it, so an allowed name in front of the @ does not
  // count.
  const Case cases[] = {
      {"https://starhive.example/privacy", true},
      {"https://starhive.example/other?page=2#top", true},
      {"HTTPS://StarHive.Example/privacy", true},
      {"https://starhive.example:443/privacy", true},
      {"https://store.starhive.example", true},
      {"http://starhive.example/privacy", false},
      {"https://evil.example/privacy", false},
      {"https://evil.starhive.example/", false},
      {"https://starhive.example.evil.com/", false},
      {"https://starhive.example@evil.com/", false},
      {"https://user:pw@starhive.example/", false},
      {"https://starhive.example:8443/", false},
      {"https://starhive.example/pri vacy", false},
      {"https://starhive.example/\nSet-Cookie", false},
      {"https://starhive.example\\@evil.com/", false},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"https:///privacy", false},
      {"https://", false},
      {"", false},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_EQ(engine::IsAllowedUrl(c.url, s, &why), c.allowed) << c.url;
    if (!c.allowed) {
      EXPECT_FALSE(why.empty()) << c.url;
    }
  }
  // The host is allowed and the characters are harmless, so the length alone has to cause the
  // refusal.
  EXPECT_FALSE(engine::IsAllowedUrl("https://starhive.example/" + std::string(3000, 'a'), s));
  // Default settings hold no addresses, so there is no host to match and even a well-formed
  // address is refused.
  EXPECT_FALSE(engine::IsAllowedUrl("https://starhive.example/privacy", GameSettings{}));
}

TEST_F(PlatformTest, OpenUrlRefusesLogsAndOpensOnlyAllowedAddresses) {
  engine::ScopedPlatformDoubles doubles;
  Settings::Set(TestSettings());
  LogCapture log;

  // This address is refused for its host, and it also carries a line break, which the check on the
  // log entries below relies on.
  EXPECT_FALSE(engine::OpenUrl("https://evil.example/\r\nx"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Refused to open the address"));
  EXPECT_TRUE(doubles.launcher->launched.empty());
  // A raw line break would let an address split one log entry into what looks like two.
  for (const auto& e : log.Entries()) EXPECT_EQ(e.message.find('\n'), std::string::npos);

  EXPECT_TRUE(engine::OpenUrl("https://starhive.example/privacy"));
  EXPECT_TRUE(engine::OpenStorePage());
  EXPECT_TRUE(engine::OpenInAppBrowser("https://starhive.example/privacy", "Privacy policy", false));
  // The launcher double records addresses in call order. The in-app browser goes through the same
  // launcher, which is why the privacy address appears a second time at the end.
  EXPECT_EQ(doubles.launcher->launched,
            (std::vector<std::string>{"https://starhive.example/privacy", "https://store.starhive.example/app",
                                      "https://starhive.example/privacy"}));

  // A headless run never opens anything, even an allowed address.
  engine::Application::SetHeadless(true);
  EXPECT_FALSE(engine::OpenPrivacyPolicy());
  EXPECT_EQ(doubles.launcher->launched.size(), 3u);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "headless"));
}

// SetUp has reset the settings, so both addresses are empty. Each call must then report its own
// error and stop before it reaches the launcher.
TEST_F(PlatformTest, StorePageWithoutAddressIsAnError) {
  engine::ScopedPlatformDoubles doubles;
  LogCapture log;
  EXPECT_FALSE(engine::OpenStorePage());
  EXPECT_FALSE(engine::OpenPrivacyPolicy());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "no store address"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "no privacy address"));
  EXPECT_TRUE(doubles.launcher->launched.empty());
}

TEST_F(PlatformTest, DesktopLauncherOpensNothingWithoutAWindow) {
  // Tests never initialise SDL video, so the real launcher must refuse.
  auto launcher = engine::CreateDesktopUrlLauncher();
  LogCapture log;
  EXPECT_FALSE(launcher->Launch("https://starhive.example/privacy"));
  EXPECT_TRUE(log.Contains("without a window"));
}

// ---- analytics ----

TEST_F(PlatformTest, DesktopAnalyticsWritesJsonLinesWhenAllowedAndLogsEachEvent) {
  GameSettings s = TestSettings();
  s.analyticsToFile = true;
  Settings::Set(s);
  LogCapture log;
  auto engineAnalytics = engine::CreateDesktopEngineAnalytics();
  auto client = engine::CreateDesktopAnalyticsClient();
  client->Init(kKey);
  client->SetLogging(true);

  engineAnalytics->GameStart();
  engineAnalytics->LevelUp(4);
  engineAnalytics->CutsceneStart("Comics");
  engineAnalytics->TutorialStep(2);
  // The values are chosen for what can go wrong in writing them. 5000000000 does not fit in 32
  // bits, 0.1f must come out as 0.1 and not as the longer decimal it becomes when widened to
  // double, and the quote and line break in the name must be escaped so that the record stays on
  // one line.
  engineAnalytics->CustomEvent("ship_bought_scout",
                               {{"player_level", int32_t{3}}, {"player_money", int64_t{5000000000}},
                                {"distance", 0.1f}, {"name", std::string("a\"b\nc")}});
  client->LogEvent("game_start");
  client->LogEvent("rateme_yes", {{"ok", true}});

  auto lines = ReadLines(AnalyticsFile());
  // Five engine events and two client events make 7 lines, so Init and SetLogging must not write
  // records of their own.
  ASSERT_EQ(lines.size(), 7u);
  struct Want {
    const char* channel;
    const char* event;
    const char* properties;  // dumped, or nullptr when absent
  };
  const Want want[] = {
      {"engine", "game_start", nullptr},
      {"engine", "level_up", R"({"level":4})"},
      {"engine", "cutscene_start", R"({"name":"Comics"})"},
      {"engine", "tutorial_step", R"({"step":2})"},
      {"engine", "ship_bought_scout",
       R"({"player_level":3,"player_money":5000000000,"distance":0.1,"name":"a\"b\nc"})"},
      {"client", "game_start", nullptr},
      {"client", "rateme_yes", R"({"ok":true})"},
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    // The last argument turns exceptions off: a bad line gives a discarded value, which the next
    // check reports with its text. The ordered type keeps members as written, so the dumped
    // properties can be compared as strings, order included.
    auto j = nlohmann::ordered_json::parse(lines[i], nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << lines[i];
    EXPECT_EQ(j.value("channel", ""), want[i].channel) << lines[i];
    EXPECT_EQ(j.value("event", ""), want[i].event) << lines[i];
    EXPECT_TRUE(j.contains("time")) << lines[i];
    if (want[i].properties) {
      EXPECT_EQ(j.at("properties").dump(), want[i].properties) << lines[i];
    } else {
      EXPECT_FALSE(j.contains("properties")) << lines[i];
    }
    EXPECT_TRUE(log.Contains(LogLevel::Info, std::string("Analytics [") + want[i].channel + "] " + want[i].event))
        << want[i].event;
  }
  // The project key is neither logged nor written.
  for (const auto& e : log.Entries()) EXPECT_EQ(e.message.find(kKey), std::string::npos) << e.message;
  EXPECT_EQ(engine::test::ReadFile(AnalyticsFile()).find(kKey), std::string::npos);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Analytics client initialised"));
}

TEST_F(PlatformTest, DesktopAnalyticsFileSwitchAndClientLogging) {
  Settings::Set(TestSettings());  // analyticsToFile false
  LogCapture log;
  auto client = engine::CreateDesktopAnalyticsClient();
  client->Init(kKey);
  client->LogEvent("game_start");
  // With the switch off the file must not even be created, while the event still appears in the
  // log.
  EXPECT_FALSE(std::filesystem::exists(AnalyticsFile()));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Analytics [client] game_start"));

  // Logging off silences the log line but not the local record.
  GameSettings s = TestSettings();
  s.analyticsToFile = true;
  // The client was created while the switch was off, so it can't rely on a value read at creation.
  // The change has to take effect for the next event.
  Settings::Set(s);
  client->SetLogging(false);
  log.Clear();
  client->LogEvent("quiet_event");
  EXPECT_FALSE(log.Contains("quiet_event"));
  // One line, for quiet_event. The earlier event came while the switch was off and must not be
  // written afterwards.
  EXPECT_EQ(ReadLines(AnalyticsFile()).size(), 1u);
}

TEST_F(PlatformTest, DesktopAnalyticsClientRejectsMalformedKeyWithoutShowingIt) {
  // Exactly 32 characters long, so it has to be rejected for its characters and not for its
  // length.
  const std::string badKey = "not-a-key-but-a-secret-anyway!!!";
  LogCapture log;
  auto client = engine::CreateDesktopAnalyticsClient();
  client->Init(badKey);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "not 32 hexadecimal digits"));
  for (const auto& e : log.Entries()) EXPECT_EQ(e.message.find(badKey), std::string::npos);
  // A rejected key does not silence the client. Events are still logged, but under a channel name
  // that shows Init did not succeed.
  client->LogEvent("game_start");
  EXPECT_TRUE(log.Contains("Analytics [client-uninitialised] game_start"));
}

TEST_F(PlatformTest, AnalyticsFileFailureIsReportedOnce) {
  GameSettings s = TestSettings();
  s.analyticsToFile = true;
  Settings::Set(s);
  // This folder does not exist inside the temporary one, so opening the analytics file for writing
  // fails.
  engine::AssetDatabase::SetUserDataDir(dir_.File("no/such/folder"));
  LogCapture log;
  auto analytics = engine::CreateDesktopEngineAnalytics();
  analytics->GameStart();
  analytics->GameStart();
  // Both events fail to be written, yet one error is logged, so a lasting failure does not fill
  // the log with a line for each event.
  EXPECT_EQ(log.Count("Analytics: cannot write"), 1);
}

// ---- notifications, reachability, game services, alerts ----

TEST_F(PlatformTest, DesktopNotificationsRecordReplaceAndCancel) {
  LogCapture log;
  auto n = engine::CreateDesktopNotifications();
  n->Schedule(1, "Starhive", "Two hours", "notify_icon", 7200);
  n->Schedule(2, "Starhive", "A day", "notify_icon", 82800);
  // Scheduling an id that is already pending removes the old entry and adds the new one at the
  // end. After ids 1, 2 and 1 the list therefore holds 2 and then 1, with the text and delay of
  // the last call.
  n->Schedule(1, "Starhive", "Again", "notify_icon", 60);
  auto pending = n->Pending();
  ASSERT_EQ(pending.size(), 2u);
  EXPECT_EQ(pending[0].id, 2);
  EXPECT_EQ(pending[1].id, 1);
  EXPECT_EQ(pending[1].text, "Again");
  EXPECT_EQ(pending[1].smallIcon, "notify_icon");
  EXPECT_DOUBLE_EQ(pending[1].delaySeconds, 60);
  EXPECT_EQ(log.Count("Notification "), 3);
  n->CancelAll();
  EXPECT_TRUE(n->Pending().empty());
  // The count is that of the pending entries, 2, and not of the three calls to Schedule.
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Notifications cancelled (2 recorded)"));
}

TEST_F(PlatformTest, ReachabilityRule) {
  using engine::NetInterfaceInfo;
  using engine::NetworkReachability;
  struct Case {
    const char* what;
    std::vector<NetInterfaceInfo> interfaces;
    NetworkReachability want;
  };
  // As the rows show, the flags in each entry stand for loopback, up, running and having an
  // address, in that order. An interface counts when it is not loopback and has the other three.
  // The last row shows that one such interface is enough, even next to a loopback one.
  const Case cases[] = {
      {"nothing", {}, NetworkReachability::NotReachable},
      {"loopback only", {{true, true, true, true}}, NetworkReachability::NotReachable},
      {"down", {{false, false, false, true}}, NetworkReachability::NotReachable},
      {"up, cable out", {{false, true, false, true}}, NetworkReachability::NotReachable},
      {"running, no address", {{false, true, true, false}}, NetworkReachability::NotReachable},
      {"one working", {{true, true, true, true}, {false, true, true, true}},
       NetworkReachability::ReachableViaLocalAreaNetwork},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::ReachabilityFromInterfaces(c.interfaces), c.want) << c.what;
}

TEST_F(PlatformTest, DesktopGameServicesReportNotAvailable) {
  auto gs = engine::CreateDesktopGameServices();
  EXPECT_FALSE(gs->IsAvailable());
  int calls = 0;
  gs->MakeAvailable([&](bool ok) {
    ++calls;
    EXPECT_FALSE(ok);
  });
  gs->SignIn([&](const engine::SignInResult& r) {
    ++calls;
    EXPECT_FALSE(r.succeeded);
    EXPECT_FALSE(r.errorMessage.empty());
  });
  gs->LoadCurrentPlayer([&](const engine::PlayerResult& r) {
    ++calls;
    EXPECT_FALSE(r.succeeded);
  });
  // The callbacks must have run by the time the calls return, once each. They also capture calls
  // by reference, so a later answer would touch a variable that no longer exists.
  EXPECT_EQ(calls, 3);
}

TEST_F(PlatformTest, HeadlessAlertIsLoggedAndAnsweredWithTheConfiguredButton) {
  engine::Application::SetHeadless(true);
  auto alerts = engine::CreateDesktopAlerts();
  engine::AlertRequest req{"Rate Starhive", "Enjoying it?", "No", "Later", "Yes"};
  // Neutral has to come first. Its round sets no answer and so checks the default, but an answer
  // set in one round stays in force for the next.
  for (AlertButton want : {AlertButton::Neutral, AlertButton::Positive, AlertButton::Negative}) {
    if (want != AlertButton::Neutral) Platform::SetHeadlessAlertAnswer(want);
    // A new capture in each round keeps the log line of an earlier alert from satisfying this
    // round's check.
    LogCapture log;
    int calls = 0;
    AlertButton got{};
    alerts->Show(req, [&](AlertButton b) {
      ++calls;
      got = b;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got, want);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Alert \"Rate Starhive\""));
  }
}

// The engine's reset ends a run: the alerts it showed and the answer a script chose
// go, the installed services stay (a run installs them once).
TEST_F(PlatformTest, EngineResetForgetsTheRunsAlertsAndKeepsTheServices) {
  auto gs = std::make_unique<engine::ScriptedGameServices>();
  // Set before the move below, after which gs no longer points to the service.
  gs->available = true;
  Platform::SetGameServices(std::move(gs));
  Platform::SetHeadlessAlertAnswer(AlertButton::Positive);
  // Puts an entry in the record directly, without showing an alert, so that the reset has
  // something to clear.
  Platform::RecordShownAlert({"Rate Starhive", "Enjoying it?", "No", "Later", "Yes"}, AlertButton::Positive);
  engine::Engine::Reset();
  EXPECT_TRUE(Platform::ShownAlerts().empty());
  EXPECT_EQ(Platform::HeadlessAlertAnswer(), AlertButton::Neutral);
  EXPECT_TRUE(Platform::GameServices().IsAvailable());
}

TEST_F(PlatformTest, RegistryInstallsDoublesAndResetRestoresDesktop) {
  auto gs = std::make_unique<engine::ScriptedGameServices>();
  gs->available = true;
  Platform::SetGameServices(std::move(gs));
  EXPECT_TRUE(Platform::GameServices().IsAvailable());
  // Unlike the engine's reset, this one also drops installed services. The next lookup gives the
  // desktop version, which reports that it is not available.
  Platform::Reset();
  EXPECT_FALSE(Platform::GameServices().IsAvailable());

  Platform::SetHeadlessAlertAnswer(AlertButton::Positive);
  Platform::Reset();
  EXPECT_EQ(Platform::HeadlessAlertAnswer(), AlertButton::Neutral);
}
