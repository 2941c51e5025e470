// The localization manager: loading through the asset database, the start language, switching
// languages, look-ups with their fallbacks, and what a broken file leaves the player with.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <unistd.h>

#include "TextTestSupport.h"
#include "engine/core/Log.h"
#include "foundation/Constants.h"

using namespace TextUtils;
using text_test::TextTest;

namespace {

// Sets LANG (the first preferred locale SDL reports) for the life of the object.
class ScopedLocale {
 public:
  // Both variables are saved before either is changed. LANGUAGE is then removed, so that LANG
  // alone decides which locale is reported, whatever the machine running the tests has set.
  explicit ScopedLocale(const char* lang) {
    Save("LANG", lang_);
    Save("LANGUAGE", language_);
    ::setenv("LANG", lang, 1);
    ::unsetenv("LANGUAGE");
  }
  // Also runs when a failed ASSERT leaves the test early, so a changed locale can't leak into
  // later tests.
  ~ScopedLocale() {
    Restore("LANG", lang_);
    Restore("LANGUAGE", language_);
  }

 private:
  // Copies the value into a string at once, because the pointer from getenv may stop being valid
  // after a later setenv. A variable that is not set leaves the slot empty.
  static void Save(const char* name, std::optional<std::string>& slot) {
    if (const char* v = std::getenv(name)) slot = v;
  }
  static void Restore(const char* name, const std::optional<std::string>& slot) {
    // An empty slot means the variable did not exist, which differs from existing with an empty
    // value: the first is removed again, the second is set back to "".
    if (slot) ::setenv(name, slot->c_str(), 1);
    else ::unsetenv(name);
  }
  std::optional<std::string> lang_, language_;
};

using LocalizationManagerTest = TextTest;

TEST_F(LocalizationManagerTest, LoadsTheFileOnceAndStartsInTheDefaultLanguage) {
  // Has to exist before MakeManager: the file is loaded and the start language chosen while the
  // manager is being added to the scene, and the log lines checked below come from that moment.
  engine::LogCapture log;
  LocalizationManager* m = MakeManager();
  EXPECT_TRUE(m->Initialized());
  EXPECT_EQ(engine::AssetDatabase::ReadCount("strings.xml"), 1);
  ASSERT_EQ(m->GetLanguagesCount(), 3);
  EXPECT_EQ(m->GetLangugeId(0), "en");
  EXPECT_EQ(m->GetLangugeId(1), "ru");
  EXPECT_EQ(m->GetLangugeId(2), "de");
  EXPECT_EQ(m->GetCurrentLangugeId(), "en");
  // Counted in the first declared language.
  EXPECT_EQ(m->GetStringsCount(), 4);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "GetStartLanguage2 - en"));
  EXPECT_EQ(m->GetString("ID_YES")->stringValue(), "Yes");
  EXPECT_EQ(m->GetString("ID_EQUALS")->stringValue(), "a=b");
  // Checked before the look-up of language number 3, which logs an error of its own.
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
  // The valid numbers are 0 to 2 here. One past the end gives an empty id and an error line, not a
  // crash.
  EXPECT_EQ(m->GetLangugeId(3), "");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no language number 3"));
}

// Each row pairs the settings with the language that ends up current and with the log line naming
// the candidate. The two can differ, because the candidate is logged even when the file does not
// have it.
TEST_F(LocalizationManagerTest, StartLanguageFollowsSavedChoiceDeviceAndDefault) {
  struct Case {
    const char* name;
    bool saveLanguage;
    const char* saved;  // nullptr: no saved key
    bool trySystem;
    const char* locale;
    // Also the fallback when the saved or device language is not in the file: device "fr_FR.UTF-8"
    // with default "ru" ends in "ru".
    const char* defaultLanguage;
    const char* expected;  // "" when no language becomes current
    const char* logLine;
  };
  // The digit in the log line tells the source: 0 for the saved choice, 1 for the device, 2 for
  // the default. A saved "fr" logs "GetStartLanguage0 - fr" and still ends in "en". The device
  // locale "ru_RU.UTF-8" is logged as "RU" and matches the file's "ru", since case is ignored.
  const Case cases[] = {
      {"saved choice", true, "ru", false, "en_US.UTF-8", "en", "ru", "GetStartLanguage0 - ru"},
      {"saved choice wins over the device", true, "de", true, "ru_RU.UTF-8", "en", "de", "GetStartLanguage0 - de"},
      {"saved choice in another case", true, "RU", false, "en_US", "en", "ru", "GetStartLanguage0 - RU"},
      {"saved language the file lacks", true, "fr", false, "en_US", "en", "en", "GetStartLanguage0 - fr"},
      {"saved key ignored without saveLanguage", false, "ru", false, "en_US", "en", "en", "GetStartLanguage2 - en"},
      {"no saved key: device language", true, nullptr, true, "ru_RU.UTF-8", "en", "ru", "GetStartLanguage1 - RU"},
      {"device language the file lacks", false, nullptr, true, "fr_FR.UTF-8", "ru", "ru", "GetStartLanguage1 - FR"},
      {"default language", false, nullptr, false, "ru_RU", "de", "de", "GetStartLanguage2 - de"},
      {"default the file lacks", false, nullptr, false, "en_US", "xx", "", "GetStartLanguage2 - xx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row must start without the manager and the saved key of the row before. The sixth row
    // depends on this: it expects no saved key right after the fifth has stored "ru".
    Isolate();
    engine::PrefsStore::Open(":memory:");
    // The key and the locale must both be in place before MakeManager, because the start language
    // is picked during that call and not looked at again here.
    if (c.saved) engine::Prefs::SetString(LocalizationManager::kLanguagePrefKey, c.saved);
    ScopedLocale locale(c.locale);
    engine::LogCapture log;
    // The callback runs while the object is still detached, so these settings are already there
    // when Awake loads the file.
    LocalizationManager* m = MakeManager("strings.xml", [&](LocalizationManager& lm) {
      lm.saveLanguage = c.saveLanguage;
      lm.trySystemLanguageAsDefault = c.trySystem;
      lm.defaultLanguage = c.defaultLanguage;
    });
    EXPECT_EQ(m->GetCurrentLangugeId(), c.expected);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, c.logLine));
    // Only the "xx" row gets here: neither the candidate nor the default is in the file, so no
    // language is current and a look-up gives back the id itself.
    if (std::string(c.expected).empty()) {
      EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "has no language \"xx\""));
      EXPECT_EQ(m->GetString("ID_YES")->stringValue(), "ID_YES");
    }
  }
}

TEST_F(LocalizationManagerTest, SavedLanguageSurvivesARestart) {
  // The process id in the folder name keeps test processes that run at the same time from sharing
  // one preference file.
  const auto dir = std::filesystem::temp_directory_path() / ("starhive_text_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "prefs.db").string();
  // Both managers need saveLanguage: the first to write the key, the second to take notice of it
  // when it starts.
  auto configure = [](LocalizationManager& m) { m.saveLanguage = true; };

  ASSERT_TRUE(engine::PrefsStore::Open(path));
  LocalizationManager* first = MakeManager("strings.xml", configure);
  // Asked for as "RU" but stored as "ru": what is saved is the id as the file spells it, not the
  // text the caller passed.
  ASSERT_TRUE(first->SetLanguage("RU"));
  // The choice is durable at once: nothing is left pending.
  EXPECT_FALSE(engine::PrefsStore::Current().HasPendingChanges());
  EXPECT_EQ(engine::Prefs::GetString(LocalizationManager::kLanguagePrefKey), "ru");

  // A new process: the store is reopened from disk and a new manager is made.
  Isolate();
  engine::PrefsStore::CloseCurrent();
  ASSERT_TRUE(engine::PrefsStore::Open(path));
  // The engine was reset above, so `first` must not be used from here on.
  LocalizationManager* second = MakeManager("strings.xml", configure);
  EXPECT_EQ(second->GetCurrentLangugeId(), "ru");
  EXPECT_EQ(second->GetString("ID_YES")->stringValue(), "Да");

  // Moves the store off the file before its folder is removed, and leaves later code with an
  // in-memory store.
  engine::PrefsStore::Open(":memory:");
  std::error_code ec;
  // The overload with an error code does not throw, so a folder that can't be removed does not
  // fail the test.
  std::filesystem::remove_all(dir, ec);
}

TEST_F(LocalizationManagerTest, KeptAcrossScenesOnlyWhenAsked) {
  for (bool keep : {false, true}) {
    Isolate();
    LocalizationManager* m = MakeManager("strings.xml", [&](LocalizationManager& lm) { lm.setDoNotDestroyOnLoad = keep; });
    // Compares two booleans, so both directions are tested: without the flag the object must not
    // be in the persistent scene, with it the object must be there.
    EXPECT_EQ(m->gameObject()->GetScene() == &engine::SceneManager::Persistent(), keep);
  }
}

TEST_F(LocalizationManagerTest, LanguageIsNotSavedUnlessAsked) {
  // No configure callback is passed, so saveLanguage keeps its default, and the switch below must
  // leave the preference store untouched.
  LocalizationManager* m = MakeManager();
  ASSERT_TRUE(m->SetLanguage("ru"));
  EXPECT_FALSE(engine::Prefs::HasKey(LocalizationManager::kLanguagePrefKey));
}

TEST_F(LocalizationManagerTest, SwitchingLanguagesWrapsAndAnnouncesEveryChange) {
  LocalizationManager* m = MakeManager();
  std::vector<std::string> heard;
  std::vector<std::string> textsSeen;
  // The listener refers to local vectors, so no language change may be triggered after this test
  // has returned.
  m->AddLanguageChangedListener([&](const std::string& lang) {
    heard.push_back(lang);
    // Listeners are called outside the lock and may look texts up.
    textsSeen.emplace_back(m->GetString("ID_GREETING")->stringValue());
  });
  EXPECT_TRUE(m->HasLanguage("EN"));
  EXPECT_FALSE(m->HasLanguage("fr"));

  // The file declares en, ru, de in that order. The calls below go en, de (wrapping back from the
  // first), en (wrapping on from the last), ru, which gives the four announcements checked at the
  // end.
  EXPECT_TRUE(m->SetLanguage("EN"));  // already current: announced all the same
  EXPECT_EQ(m->GetCurrentLangugeId(), "en");
  m->SetPrevLanguage();  // first -> last
  EXPECT_EQ(m->GetCurrentLangugeId(), "de");
  m->SetNextLanguage();  // last -> first
  EXPECT_EQ(m->GetCurrentLangugeId(), "en");
  m->SetNextLanguage();
  EXPECT_EQ(m->GetCurrentLangugeId(), "ru");

  engine::LogCapture log;
  // A refused switch returns false, keeps the current language and announces nothing: `heard`
  // still has four entries although five switches to a language or a neighbour were asked for.
  EXPECT_FALSE(m->SetLanguage("fr"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "has no language \"fr\""));
  EXPECT_EQ(m->GetCurrentLangugeId(), "ru");

  EXPECT_EQ(heard, (std::vector<std::string>{"en", "de", "en", "ru"}));
  // ID_GREETING has no English text, so both "en" announcements see the bare id. The other two see
  // the new language's text, which shows that the language is already switched when listeners are
  // called.
  EXPECT_EQ(textsSeen, (std::vector<std::string>{"ID_GREETING", "Hallo", "ID_GREETING", "Привет"}));
}

TEST_F(LocalizationManagerTest, ListenerRemovedDuringAnAnnouncementIsNotCalled) {
  LocalizationManager* m = MakeManager();
  int secondCalls = 0;
  // Captured by reference below, because the second listener's number is known only after the
  // first listener has been added.
  int second = 0;
  // Added first so that it runs before the second one and removes it in the middle of the same
  // announcement. A removal must therefore take effect at once, not from the next announcement on.
  m->AddLanguageChangedListener([&](const std::string&) { m->RemoveLanguageChangedListener(second); });
  second = m->AddLanguageChangedListener([&](const std::string&) { ++secondCalls; });
  m->SetNextLanguage();
  EXPECT_EQ(secondCalls, 0);
  EXPECT_EQ(m->LanguageChangedListenerCount(), 1u);
}

// A failed look-up never gives null. It gives an entry whose text is the id, whose worksheet is
// "error" and whose description is "ID Not found", so a missing text is visible on screen.
TEST_F(LocalizationManagerTest, LookUpsAndTheirFallbacks) {
  LocalizationManager* m = MakeManager();
  struct Case {
    const char* id;
    // An empty string means the current language, which is "en" throughout this test.
    const char* language;
    const char* value;
    const char* worksheet;
    const char* description;
    const char* warning;  // nullptr: no warning
  };
  // Of a composite id only the part before the first "+" is looked up: "ID_NOPE+ID_YES" fails on
  // ID_NOPE although ID_YES exists, and the warning quotes both forms. A text missing in "de" is
  // not borrowed from "en". The empty id is a valid request with an empty text, so it logs
  // nothing.
  const Case cases[] = {
      {"ID_YES", "", "Yes", "menu", "dialog button", nullptr},
      {"", "", "", "", "empty string", nullptr},
      {"ID_MISSING", "", "ID_MISSING", "error", "ID Not found",
       "LocalizationManager - string not found! String ID:ID_MISSING (original string id:ID_MISSING)."},
      {"ID_YES+ID_NO", "", "Yes", "menu", "dialog button", nullptr},
      {"ID_NOPE+ID_YES", "", "ID_NOPE", "error", "ID Not found",
       "String ID:ID_NOPE (original string id:ID_NOPE+ID_YES)."},
      {"ID_YES", "RU", "Да", "menu", "dialog button", nullptr},
      {"ID_GREETING", "de", "Hallo", "extra", "only two languages", nullptr},
      {"ID_YES", "de", "ID_YES", "error", "ID Not found", "String ID:ID_YES (original string id:ID_YES)."},
      {"ID_YES", "fr", "ID_YES", "error", "ID Not found", "String ID:ID_YES"},
      {"id_yes", "", "id_yes", "error", "ID Not found", "String ID:id_yes"},  // ids are case-sensitive
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " / " + c.language);
    // Made anew for each row, so the count of one warning below belongs to this look-up alone.
    engine::LogCapture log;
    LocalizationEntryPtr e = m->GetString(c.id, c.language);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->stringValue(), c.value);
    EXPECT_EQ(e->worksheetName(), c.worksheet);
    EXPECT_EQ(e->description(), c.description);
    EXPECT_FLOAT_EQ(e->scaleMultiplier(), 1.0f);
    if (c.warning) {
      EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 1);
      EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, c.warning));
    } else {
      // Stricter than having no warning: a successful look-up must not log anything at any level.
      EXPECT_TRUE(log.Entries().empty());
    }
  }
  // Reading another language leaves the current one alone.
  EXPECT_EQ(m->GetCurrentLangugeId(), "en");
  EXPECT_EQ(m->GetString("ID_YES")->stringValue(), "Yes");
  // Loaded entries are shared, fallbacks are fresh for each call.
  EXPECT_EQ(m->GetString("ID_YES").get(), m->GetString("ID_YES").get());
  EXPECT_NE(m->GetString("ID_MISSING").get(), m->GetString("ID_MISSING").get());
}

// The mode changes the id that is asked for, not the ids in the file. With Lowercase, "ID_YES"
// becomes "id_yes", which the file does not have, and the fallback shows the changed id.
TEST_F(LocalizationManagerTest, IdsAreNormalisedAsConfigured) {
  struct Case {
    LocalizationManager::IDSProcessing mode;
    const char* id;
    const char* value;
  };
  const Case cases[] = {
      {LocalizationManager::IDSProcessing::Uppercase, "id_yes", "Yes"},
      {LocalizationManager::IDSProcessing::Uppercase, "Id_Yes+id_no", "Yes"},
      {LocalizationManager::IDSProcessing::Lowercase, "ID_YES", "id_yes"},  // the file's ids are upper case
      {LocalizationManager::IDSProcessing::NoProcessing, "id_yes", "id_yes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Isolate();
    LocalizationManager* m = MakeManager("strings.xml", [&](LocalizationManager& lm) { lm.idsProcessingMode = c.mode; });
    EXPECT_EQ(m->GetString(c.id)->stringValue(), c.value);
  }
}

TEST_F(LocalizationManagerTest, DuplicatesInTheFileAreReportedAndTheLastWins) {
  // Duplicates are reported while the file loads, so the capture has to be in place before the
  // manager is made.
  engine::LogCapture log;
  LocalizationManager* m = MakeManager("duplicates.xml");
  EXPECT_EQ(log.Count("Localization manager - string duplicate! String id:ID_YES"), 1);
  EXPECT_EQ(m->GetString("ID_YES")->stringValue(), "Sure");
  // The later entry replaces the earlier one as a whole: the worksheet changes along with the
  // text.
  EXPECT_EQ(m->GetString("ID_YES")->worksheetName(), "second");
}

TEST_F(LocalizationManagerTest, BrokenFileIsReportedAndEveryTextShowsItsId) {
  struct Case {
    const char* file;
    const char* detail;  // part of the second error line
  };
  // Each detail starts with the file name and the line of the problem, so that whoever edits the
  // file can find the place.
  const Case cases[] = {
      {"bad_root.xml", "bad_root.xml:2: the root element is <strings>, not <localizations>"},
      {"wrong_element.xml", "wrong_element.xml:6: <text> inside <string id=\"ID_YES\">"},
      {"not_xml.xml", "not_xml.xml:1: the text is not well-formed XML"},
      {"empty.xml", "empty.xml:1: the text is not well-formed XML"},
      {"truncated.xml", "truncated.xml:6: the text is not well-formed XML"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Isolate();
    engine::LogCapture log;
    LocalizationManager* m = MakeManager(c.file);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Incorrect format of localization file!"));
    // The text after << is only printed on failure. It shows the last message logged, and the
    // check for an empty log keeps back() from being called on nothing.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.detail)) << (log.Entries().empty() ? "" : log.Entries().back().message);
    EXPECT_FALSE(m->Initialized());
    EXPECT_EQ(m->GetLanguagesCount(), 0);
    EXPECT_EQ(m->GetCurrentLangugeId(), "");
    // No start language is chosen for a file that did not load.
    EXPECT_FALSE(log.Contains("GetStartLanguage"));

    // With nothing loaded, look-ups take the same fallback as for an unknown id, so callers need
    // no special case. Naming a language explicitly makes no difference.
    LocalizationEntryPtr yes = m->GetString("ID_YES");
    EXPECT_EQ(yes->stringValue(), "ID_YES");
    EXPECT_EQ(yes->worksheetName(), "error");
    EXPECT_EQ(m->GetString("ID_YES", "en")->stringValue(), "ID_YES");
    // Switching has nothing to switch to, and says so.
    m->SetNextLanguage();
    EXPECT_FALSE(m->SetLanguage("en"));
    EXPECT_EQ(m->GetCurrentLangugeId(), "");
  }
}

TEST_F(LocalizationManagerTest, MissingFileIsReportedAndTextsShowTheirIds) {
  engine::LogCapture log;
  LocalizationManager* m = MakeManager("no_such_file.xml");
  // A file that can't be read has its own message, distinct from the one for a file with the wrong
  // format.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "\"no_such_file.xml\" could not be read"));
  EXPECT_FALSE(m->Initialized());
  EXPECT_EQ(m->GetString("ID_NO")->stringValue(), "ID_NO");
}

TEST_F(LocalizationManagerTest, EnumeratesTheStringsOfOneLanguage) {
  LocalizationManager* m = MakeManager();
  std::map<std::string, std::string> seen;
  m->EnumStringsForLanguage("ru", [&](const std::string& key, const std::string& val) { seen[key] = val; });
  // Five texts here, while the count in the first test is four: ID_GREETING has no text in "en",
  // the language that count is taken from.
  EXPECT_EQ(seen, (std::map<std::string, std::string>{{"ID_YES", "Да"},
                                                      {"ID_NO", "Нет"},
                                                      {"ID_MONEY", "У вас %TOTAL_MONEY% кредитов"},
                                                      {"ID_EQUALS", "а=б"},
                                                      {"ID_GREETING", "Привет"}}));
  engine::LogCapture log;
  int calls = 0;
  // Unlike SetLanguage, HasLanguage and GetString, which accept "RU" for "ru". A language that
  // isn't found means no callbacks and a warning.
  m->EnumStringsForLanguage("RU", [&](const std::string&, const std::string&) { ++calls; });  // exact ids only
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no language \"RU\""));
}

TEST_F(LocalizationManagerTest, FirstUseCreatesTheManagerFromTheShippedFile) {
  // Replaces the fixture folder set by SetUp. TearDown puts the earlier root back, so nothing has
  // to be undone here.
  engine::AssetDatabase::SetRoot(STARHIVE_ASSETS_DIR);
  engine::LogCapture log;
  // No manager has been made in this test, so this call has to create the object, load the file
  // and return it ready for use. The second call below must return the same one.
  LocalizationManager* m = LocalizationManager::Instance();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->gameObject()->Name(), "(singleton) LocalizationManager");
  EXPECT_TRUE(m->Initialized());
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
  EXPECT_EQ(LocalizationManager::Instance(), m);

  // The shipped file has every id the code asks for, in both languages, and nothing twice.
  ASSERT_TRUE(m->HasLanguage(Constants::Languages::c_en));
  ASSERT_TRUE(m->HasLanguage(Constants::Languages::c_ru));
  for (const char* language : {Constants::Languages::c_en, Constants::Languages::c_ru}) {
    std::set<std::string> ids;
    m->EnumStringsForLanguage(language, [&](const std::string& key, const std::string& val) {
      // Empty texts are left out, so an id that is present but has no text counts as lacking in
      // the check below.
      if (!val.empty()) ids.insert(key);
    });
    for (const char* id : Constants::TextIds::kAll) EXPECT_TRUE(ids.count(id)) << language << " lacks " << id;
  }
  EXPECT_EQ(m->GetString(Constants::TextIds::c_YES, "ru")->stringValue(), "Да");
}

TEST_F(LocalizationManagerTest, AfterTheManagerIsDestroyedNoNewOneIsCreated) {
  LocalizationManager* m = MakeManager();
  EXPECT_EQ(LocalizationManager::Instance(), m);
  // `m` is dangling after this and is not touched again.
  engine::DestroyImmediate(m->gameObject());
  engine::LogCapture log;
  // Code that asks for the manager during shutdown gets null and has to cope with it, instead of
  // bringing a new object to life.
  EXPECT_EQ(LocalizationManager::Instance(), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "already destroyed on application quit"));
}

}  // namespace
