/*
 * Tests the key-value store that keeps typed values in memory and writes the pending changes to an
 * SQLite file on a save. Many tests follow one path: open a store on a file in a temporary folder,
 * change it, save, close it, then open the file again and compare, because a new store object can
 * only know what reached the disk. Later groups damage the file first, use the process-wide store
 * through Prefs, gather several saves into one commit, and check backups and newer formats. Tests
 * that use the process-wide store close it at their end, since it would otherwise outlive them.
 */
#include "engine/data/PrefsStore.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/data/DataTestUtil.h"

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using engine::PrefsStore;
using engine::PrefType;
using engine::test::ReadFile;
using engine::test::TempDir;
using engine::test::WriteFile;

namespace {

uint32_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

// Files named "<name>.damaged-*" in the folder of `path`.
std::vector<std::string> AsideFiles(const std::string& path) {
  std::vector<std::string> out;
  fs::path p(path);
  std::string prefix = p.filename().string() + ".damaged-";
  for (const auto& e : fs::directory_iterator(p.parent_path())) {
    std::string n = e.path().filename().string();
    // SQLite names its side files by adding -wal or -shm to the database name. Such files may have
    // moved along with a damaged store, and leaving them out makes the result count stores, not
    // files.
    if (n.rfind(prefix, 0) == 0 && n.find("-wal") == std::string::npos && n.find("-shm") == std::string::npos)
      out.push_back(e.path().string());
  }
  return out;
}

}  // namespace

// A key holds one value with one type. A getter of another type returns its default and converts
// nothing: the int -42 read as a float gives 2.5, the default passed in.
TEST(PrefsStore, TypesAndDefaults) {
  PrefsStore s;
  ASSERT_TRUE(s.OpenFile(":memory:"));
  EXPECT_FALSE(s.IsPersistent());
  EXPECT_EQ(s.GetInt("missing", 7), 7);
  EXPECT_EQ(s.GetFloat("missing", 1.5f), 1.5f);
  EXPECT_EQ(s.GetString("missing", "def"), "def");
  EXPECT_EQ(s.GetInt("missing"), 0);
  EXPECT_EQ(s.GetString("missing"), "");
  EXPECT_FALSE(s.HasKey("missing"));

  s.SetInt("i", -42);
  s.SetFloat("f", 0.1f);
  s.SetString("s", "text");
  EXPECT_EQ(s.GetInt("i", 1), -42);
  EXPECT_EQ(Bits(s.GetFloat("f", 1)), Bits(0.1f));
  EXPECT_EQ(s.GetString("s", "x"), "text");
  EXPECT_TRUE(s.HasKey("i"));
  EXPECT_TRUE(s.HasKey("f"));
  EXPECT_TRUE(s.HasKey("s"));

  // Another type than stored reads as the default.
  EXPECT_EQ(s.GetFloat("i", 2.5f), 2.5f);
  EXPECT_EQ(s.GetString("i", "d"), "d");
  EXPECT_EQ(s.GetInt("f", 3), 3);
  EXPECT_EQ(s.GetString("f", "d"), "d");
  EXPECT_EQ(s.GetInt("s", 4), 4);
  EXPECT_EQ(s.GetFloat("s", 4.5f), 4.5f);

  // A set of another type replaces the value and its type.
  s.SetString("i", "now a string");
  EXPECT_EQ(s.GetInt("i", 9), 9);
  EXPECT_EQ(s.GetString("i"), "now a string");
  // Find gives something that can be empty, so this assertion has to stop the test before the next
  // line reads through it.
  ASSERT_TRUE(s.Find("i"));
  EXPECT_EQ(s.Find("i")->type, PrefType::String);

  s.DeleteKey("i");
  EXPECT_FALSE(s.HasKey("i"));
  EXPECT_EQ(s.GetString("i", "gone"), "gone");
  s.DeleteKey("never-there");  // harmless

  s.DeleteAll();
  EXPECT_EQ(s.Count(), 0u);
  EXPECT_FALSE(s.HasKey("f"));
  EXPECT_TRUE(s.Save());  // in memory: nothing to write, still success
}

// 2 is what SQLite's synchronous setting reports for FULL. In WAL mode, FULL syncs the log on each
// commit, so a commit that returned survives a power loss; with NORMAL the latest commits could be
// rolled back.
TEST(PrefsStore, WalAndFullSynchronous) {
  TempDir dir;
  PrefsStore s;
  ASSERT_TRUE(s.OpenFile(dir.File("prefs.db")));
  EXPECT_TRUE(s.IsPersistent());
  EXPECT_EQ(s.JournalMode(), "wal");
  EXPECT_EQ(s.Synchronous(), 2);  // FULL
}

// Three stores open the same file one after another. Each block ends by destroying its store, so
// the next one starts from the disk and shows that changes after the last Save are gone.
TEST(PrefsStore, ValuesSurviveReopenOnlyAfterSave) {
  TempDir dir;
  const std::string path = dir.File("prefs.db");
  {
    PrefsStore s;
    ASSERT_TRUE(s.OpenFile(path));
    s.SetInt("unsaved", 1);
    EXPECT_TRUE(s.HasPendingChanges());
  }  // closed without Save
  {
    PrefsStore s;
    ASSERT_TRUE(s.OpenFile(path));
    EXPECT_FALSE(s.HasKey("unsaved"));
    s.SetInt("i", std::numeric_limits<int32_t>::min());
    s.SetInt("imax", std::numeric_limits<int32_t>::max());
    s.SetFloat("f", 0.1f);
    s.SetFloat("neg0", -0.0f);
    s.SetFloat("big", 3.4028235e38f);
    s.SetFloat("tiny", 1e-45f);
    s.SetFloat("inf", std::numeric_limits<float>::infinity());
    // The length is given because a plain literal would end at the NUL: four letters, the NUL and
    // three letters make 8 bytes.
    s.SetString("s", std::string("with\0nul", 8));
    s.SetString("empty", "");
    EXPECT_EQ(s.PendingCount(), 9u);
    EXPECT_TRUE(s.Save());
    EXPECT_FALSE(s.HasPendingChanges());
    s.SetInt("after-save", 5);  // not saved
  }
  {
    PrefsStore s;
    ASSERT_TRUE(s.OpenFile(path));
    EXPECT_EQ(s.GetInt("i"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(s.GetInt("imax"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(Bits(s.GetFloat("f")), Bits(0.1f));
    EXPECT_EQ(Bits(s.GetFloat("neg0", 1)), Bits(-0.0f));
    EXPECT_EQ(Bits(s.GetFloat("big")), Bits(3.4028235e38f));
    EXPECT_EQ(Bits(s.GetFloat("tiny")), Bits(1e-45f));
    EXPECT_TRUE(std::isinf(s.GetFloat("inf")));
    EXPECT_EQ(s.GetString("s"), std::string("with\0nul", 8));
    // An empty string is a value. HasKey and the default "x" tell it from a missing key, which
    // would read as "x".
    EXPECT_TRUE(s.HasKey("empty"));
    EXPECT_EQ(s.GetString("empty", "x"), "");
    EXPECT_EQ(s.Find("empty")->type, PrefType::String);
    EXPECT_EQ(s.Find("i")->type, PrefType::Int);
    EXPECT_EQ(s.Find("f")->type, PrefType::Float);
    EXPECT_FALSE(s.HasKey("after-save"));
    EXPECT_FALSE(s.HasKey("unsaved"));
    EXPECT_EQ(s.Count(), 9u);
  }
}

TEST(PrefsStore, SaveWithNothingPendingIsFine) {
  TempDir dir;
  PrefsStore s;
  ASSERT_TRUE(s.OpenFile(dir.File("p.db")));
  LogCapture log;
  EXPECT_TRUE(s.Save());
  EXPECT_TRUE(s.Save());
  s.SetInt("a", 1);
  EXPECT_TRUE(s.Save());
  s.SetInt("a", 1);  // unchanged value: nothing becomes pending
  EXPECT_FALSE(s.HasPendingChanges());
  EXPECT_TRUE(s.Save());
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
  EXPECT_EQ(log.CountLevel(LogLevel::Warning), 0);
}

// The first Save puts "a" on disk, so the second has to remove a stored row and not just forget a
// change that was never written.
TEST(PrefsStore, DeleteKeyIsDurable) {
  TempDir dir;
  const std::string path = dir.File("p.db");
  {
    PrefsStore s;
    ASSERT_TRUE(s.OpenFile(path));
    s.SetInt("a", 1);
    s.SetInt("b", 2);
    ASSERT_TRUE(s.Save());
    s.DeleteKey("a");
    ASSERT_TRUE(s.Save());
  }
  PrefsStore s;
  ASSERT_TRUE(s.OpenFile(path));
  EXPECT_FALSE(s.HasKey("a"));
  EXPECT_EQ(s.GetInt("b"), 2);
}

TEST(PrefsStore, DeleteAllThenSaveSurvivesReopen) {
  TempDir dir;
  const std::string path = dir.File("p.db");
  {
    PrefsStore s;
    ASSERT_TRUE(s.OpenFile(path));
    for (int i = 0; i < 50; ++i) s.SetInt("k" + std::to_string(i), i);
    s.SetString("BaseSector", "Alpha");
    ASSERT_TRUE(s.Save());
  }
  {
    // "Reset progress": clear everything, write a few values back, save once.
    PrefsStore s;
    ASSERT_TRUE(s.OpenFile(path));
    EXPECT_EQ(s.Count(), 51u);
    // Order matters inside one save: the clearing comes before the two sets. Were the old rows
    // kept, 52 keys would be found after reopening (51 plus SettingSound); were the clearing
    // applied last, none. The right answer is 2, with k3 changed from 3 to 333.
    s.DeleteAll();
    EXPECT_EQ(s.Count(), 0u);
    s.SetInt("SettingSound", 0);
    s.SetInt("k3", 333);
    ASSERT_TRUE(s.Save());
  }
  {
    PrefsStore s;
    ASSERT_TRUE(s.OpenFile(path));
    EXPECT_EQ(s.Count(), 2u);
    EXPECT_EQ(s.GetInt("SettingSound", 1), 0);
    EXPECT_EQ(s.GetInt("k3"), 333);
    EXPECT_FALSE(s.HasKey("BaseSector"));
    EXPECT_FALSE(s.HasKey("k4"));
    // DeleteAll alone, then Save: the file is empty after reopen.
    s.DeleteAll();
    ASSERT_TRUE(s.Save());
  }
  PrefsStore s;
  ASSERT_TRUE(s.OpenFile(path));
  EXPECT_EQ(s.Count(), 0u);
}

// DeleteAll clears memory at once, but the file only at the next Save; without one the old value
// comes back.
TEST(PrefsStore, DeleteAllWithoutSaveIsNotDurable) {
  TempDir dir;
  const std::string path = dir.File("p.db");
  {
    PrefsStore s;
    ASSERT_TRUE(s.OpenFile(path));
    s.SetInt("a", 1);
    ASSERT_TRUE(s.Save());
    s.DeleteAll();
  }
  PrefsStore s;
  ASSERT_TRUE(s.OpenFile(path));
  EXPECT_EQ(s.GetInt("a"), 1);
}

TEST(PrefsStore, SpecialKeysWithQuotesAndUnicode) {
  TempDir dir;
  const std::string path = dir.File("p.db");
  // Quotes, SQL text, line breaks, the empty string and an embedded NUL all have to come back
  // unchanged as keys. The last key needs its length of 10, as it would otherwise end after "nul".
  const std::vector<std::string> keys = {
      "it's",
      "say \"hi\"",
      "'); DROP TABLE prefs; --",
      "ключ ✨ 星",
      "Tutorial1.TutorialStepIndex",
      "",
      "line\nbreak",
      "back\\slash",
      std::string("nul\0inside", 10),
  };
  {
    PrefsStore s;
    ASSERT_TRUE(s.OpenFile(path));
    for (size_t i = 0; i < keys.size(); ++i) s.SetString(keys[i], "value of " + keys[i] + " ✓");
    ASSERT_TRUE(s.Save());
  }
  PrefsStore s;
  ASSERT_TRUE(s.OpenFile(path));
  EXPECT_EQ(s.Count(), keys.size());
  for (const auto& k : keys) EXPECT_EQ(s.GetString(k), "value of " + k + " ✓") << k;

  // The JSON dump is valid JSON and holds every key.
  auto j = nlohmann::json::parse(s.ToJsonObject());
  ASSERT_TRUE(j.is_object());
  EXPECT_EQ(j.size(), keys.size());
  for (const auto& k : keys) EXPECT_EQ(j.at(k).get<std::string>(), "value of " + k + " ✓");
}

// No file is opened here, and the store still works in memory. Keys set in the order c, b, a, d
// come back sorted, both from Keys and in the dump. The float 100 is dumped as 100, so the JSON
// text does not tell an int from a whole float.
TEST(PrefsStore, KeysAndJsonDump) {
  PrefsStore s;
  s.SetString("c", "x\"y");
  s.SetFloat("b", 0.1f);
  s.SetInt("a", 1);
  s.SetFloat("d", 100.0f);
  auto keys = s.Keys();
  ASSERT_EQ(keys.size(), 4u);
  EXPECT_EQ(keys[0].key, "a");
  EXPECT_EQ(keys[0].value.type, PrefType::Int);
  EXPECT_EQ(keys[0].value.i, 1);
  EXPECT_EQ(keys[1].key, "b");
  EXPECT_EQ(keys[1].value.type, PrefType::Float);
  EXPECT_EQ(keys[2].value.type, PrefType::String);
  EXPECT_EQ(keys[2].value.s, "x\"y");
  EXPECT_EQ(s.ToJsonObject(), R"({"a":1,"b":0.1,"c":"x\"y","d":100})");
}

TEST(PrefsStore, NanIsStoredAsZeroWithWarning) {
  PrefsStore s;
  LogCapture log;
  s.SetFloat("f", std::numeric_limits<float>::quiet_NaN());
  // The default 5 proves that a zero was stored and the key is not simply missing. Infinity is
  // different: it is kept, as the reopen test shows.
  EXPECT_EQ(s.GetFloat("f", 5), 0.0f);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "NaN"));
}

TEST(PrefsStore, ManyKeysRoundTrip) {
  TempDir dir;
  const std::string path = dir.File("p.db");
  std::mt19937 rng(7);
  std::vector<float> floats(500);
  {
    PrefsStore s;
    ASSERT_TRUE(s.OpenFile(path));
    for (int i = 0; i < 500; ++i) {
      uint32_t u;
      // NaN is drawn again because the store turns it into zero and the bits would then differ.
      // Infinities and subnormals stay in.
      do {
        u = rng();
        std::memcpy(&floats[i], &u, 4);
      } while (std::isnan(floats[i]));
      s.SetFloat("f" + std::to_string(i), floats[i]);
      s.SetInt("i" + std::to_string(i), static_cast<int32_t>(rng()));
    }
    ASSERT_TRUE(s.Save());
  }
  PrefsStore s;
  ASSERT_TRUE(s.OpenFile(path));
  EXPECT_EQ(s.Count(), 1000u);
  for (int i = 0; i < 500; ++i) EXPECT_EQ(Bits(s.GetFloat("f" + std::to_string(i))), Bits(floats[i]));
}

TEST(PrefsStore, FailedSaveIsLoggedAndStaysPending) {
  TempDir dir;
  const std::string path = dir.File("p.db");
  PrefsStore s;
  ASSERT_TRUE(s.OpenFile(path));
  s.SetBusyTimeoutMs(20);
  s.SetInt("a", 1);
  ASSERT_TRUE(s.Save());

  // Another connection holds the write lock: Save cannot commit.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes the write lock at once; a plain BEGIN would wait for the first write and
  // leave Save free to commit.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  s.SetInt("a", 2);
  s.SetString("b", "two");
  {
    LogCapture log;
    EXPECT_FALSE(s.Save());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Save of"));
    EXPECT_TRUE(s.HasPendingChanges());
    EXPECT_EQ(s.GetInt("a"), 2);  // memory keeps the new value
  }
  ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);

  EXPECT_TRUE(s.Save());  // the retry writes what was pending
  EXPECT_FALSE(s.HasPendingChanges());
  s.Close();
  PrefsStore r;
  ASSERT_TRUE(r.OpenFile(path));
  EXPECT_EQ(r.GetInt("a"), 2);
  EXPECT_EQ(r.GetString("b"), "two");
}

// ---- damaged files ----

namespace {

// Makes a valid store file with some content and returns its bytes (after a checkpoint).
std::string MakeStoreFile(const std::string& path) {
  {
    PrefsStore s;
    EXPECT_TRUE(s.OpenFile(path));
    // 300 values of 100 bytes give at least 30000 bytes, so the file spans several pages and a cut
    // or scribble hits real content.
    for (int i = 0; i < 300; ++i) s.SetString("key" + std::to_string(i), std::string(100, 'a' + i % 26));
    EXPECT_TRUE(s.Save());
  }  // closing checkpoints the WAL into the file
  return ReadFile(path);
}

// Shared end of the damage tests: the file at path holds damagedBytes when this is called. Opening
// must succeed with an empty store, log an error, keep the damaged bytes under another name, and
// leave a store that saves and reopens.
void ExpectFreshWorkingStore(const std::string& path, const std::string& damagedBytes) {
  // Capturing starts before OpenFile, since the error is logged during the open.
  LogCapture log;
  {
    PrefsStore s;
    EXPECT_TRUE(s.OpenFile(path));
    EXPECT_TRUE(s.IsPersistent());
    EXPECT_EQ(s.Count(), 0u);
    // The error names both paths.
    bool named = false;
    for (const auto& e : log.Entries()) {
      if (e.level == LogLevel::Error && e.message.find("damaged") != std::string::npos &&
          e.message.find(path) != std::string::npos && e.message.find(".damaged-") != std::string::npos)
        named = true;
    }
    EXPECT_TRUE(named) << "no error naming both paths";
    // The damaged file was moved aside, not deleted.
    auto aside = AsideFiles(path);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(ReadFile(aside[0]) == damagedBytes) << "the aside file differs from the damaged file";
    // The new store works and persists.
    s.SetInt("PlayerLevel", 4);
    s.SetString("BaseSector", "Vega");
    EXPECT_TRUE(s.Save());
  }
  PrefsStore r;
  EXPECT_TRUE(r.OpenFile(path));
  EXPECT_EQ(r.GetInt("PlayerLevel"), 4);
  EXPECT_EQ(r.GetString("BaseSector"), "Vega");
}

}  // namespace

TEST(PrefsStoreDamage, TruncatedFile) {
  TempDir dir;
  const std::string path = dir.File("prefs.db");
  std::string bytes = MakeStoreFile(path);
  ASSERT_GT(bytes.size(), 8192u);
  // Half the file plus 100 bytes ends in the middle of a page, while the header still tells of the
  // full number of pages.
  std::string truncated = bytes.substr(0, bytes.size() / 2 + 100);
  WriteFile(path, truncated);
  ExpectFreshWorkingStore(path, truncated);
}

TEST(PrefsStoreDamage, HeaderOnly) {
  TempDir dir;
  const std::string path = dir.File("prefs.db");
  std::string bytes = MakeStoreFile(path);
  // An SQLite header is 100 bytes long, so 50 bytes keep its opening signature but lose the rest.
  std::string truncated = bytes.substr(0, 50);
  WriteFile(path, truncated);
  ExpectFreshWorkingStore(path, truncated);
}

TEST(PrefsStoreDamage, RandomBytes) {
  TempDir dir;
  const std::string path = dir.File("prefs.db");
  std::mt19937 rng(99);
  std::string bytes(20000, '\0');
  for (auto& c : bytes) c = static_cast<char>(rng());
  WriteFile(path, bytes);
  ExpectFreshWorkingStore(path, bytes);
}

TEST(PrefsStoreDamage, TextFile) {
  TempDir dir;
  const std::string path = dir.File("prefs.db");
  std::string bytes = "{\"PlayerLevel\": 3}\n";
  WriteFile(path, bytes);
  ExpectFreshWorkingStore(path, bytes);
}

TEST(PrefsStoreDamage, CorruptedPages) {
  TempDir dir;
  const std::string path = dir.File("prefs.db");
  std::string bytes = MakeStoreFile(path);
  // Keep the header, scribble over the b-tree pages.
  std::mt19937 rng(3);
  // Bytes 0 to 4103 stay as they were, so the file still begins like a healthy database and the
  // damage only shows further in.
  for (size_t i = 4096 + 8; i < bytes.size(); ++i) bytes[i] = static_cast<char>(rng());
  WriteFile(path, bytes);
  ExpectFreshWorkingStore(path, bytes);
}

TEST(PrefsStoreDamage, WrongSchema) {
  TempDir dir;
  const std::string path = dir.File("prefs.db");
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // A sound SQLite file that is not one of ours gets the same treatment as a broken one: it is
    // moved aside whole, so another program's data is not lost.
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE other(a, b, c); INSERT INTO other VALUES(1,2,3);", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  ExpectFreshWorkingStore(path, ReadFile(path));
}

TEST(PrefsStoreDamage, OurIdButWrongTableShape) {
  TempDir dir;
  const std::string path = dir.File("prefs.db");
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // The application id matches here, so the file can only be turned away for the shape of its
    // prefs table. An id check alone would let it through.
    std::string sql = "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER, value); PRAGMA application_id=" +
                      std::to_string(PrefsStore::kApplicationId) + ";";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  ExpectFreshWorkingStore(path, ReadFile(path));
}

TEST(PrefsStoreDamage, EmptyFileIsJustAnEmptyStore) {
  TempDir dir;
  const std::string path = dir.File("prefs.db");
  // To SQLite a file of zero bytes is a valid new database, so nothing is moved aside and no error
  // is logged.
  WriteFile(path, "");
  LogCapture log;
  PrefsStore s;
  EXPECT_TRUE(s.OpenFile(path));
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
  EXPECT_TRUE(AsideFiles(path).empty());
  s.SetInt("a", 1);
  EXPECT_TRUE(s.Save());
}

TEST(PrefsStoreDamage, TwoDamagesInARowKeepBothAsideFiles) {
  TempDir dir;
  const std::string path = dir.File("prefs.db");
  LogCapture log;
  WriteFile(path, std::string(5000, 'x'));
  { PrefsStore s; EXPECT_TRUE(s.OpenFile(path)); }
  // The second damage may come within the same moment as the first, so the aside name has to
  // differ even then, or the first file would be overwritten.
  WriteFile(path, std::string(5000, 'y'));
  { PrefsStore s; EXPECT_TRUE(s.OpenFile(path)); }
  EXPECT_EQ(AsideFiles(path).size(), 2u);
}

// ---- the process-wide store and the facade ----

TEST(PrefsFacade, ForwardsToTheOpenedStore) {
  TempDir dir;
  const std::string path = dir.File("p.db");
  ASSERT_TRUE(PrefsStore::Open(path));
  engine::Prefs::SetInt("PlayerLevel", 3);
  engine::Prefs::SetFloat("PlayerExp", 12.5f);
  engine::Prefs::SetString("BaseSector", "Sol");
  EXPECT_TRUE(engine::Prefs::Save());
  ASSERT_TRUE(PrefsStore::Open(path));  // reopen replaces the current store
  EXPECT_EQ(engine::Prefs::GetInt("PlayerLevel"), 3);
  EXPECT_EQ(engine::Prefs::GetFloat("PlayerExp"), 12.5f);
  EXPECT_EQ(engine::Prefs::GetString("BaseSector"), "Sol");
  EXPECT_TRUE(engine::Prefs::HasKey("BaseSector"));
  engine::Prefs::DeleteKey("BaseSector");
  EXPECT_FALSE(engine::Prefs::HasKey("BaseSector"));
  engine::Prefs::DeleteAll();
  EXPECT_FALSE(engine::Prefs::HasKey("PlayerLevel"));
  EXPECT_EQ(PrefsStore::Current().Path(), path);
  PrefsStore::CloseCurrent();
}

TEST(PrefsFacade, WithoutOpenUsesMemoryAndWarnsOnce) {
  // A test that stopped early could have left a store open; closing it first makes the facade fall
  // back to memory.
  PrefsStore::CloseCurrent();
  LogCapture log;
  engine::Prefs::SetInt("a", 1);
  EXPECT_EQ(engine::Prefs::GetInt("a"), 1);
  EXPECT_TRUE(engine::Prefs::Save());
  EXPECT_EQ(log.Count("no preference store was opened"), 1);
  EXPECT_FALSE(PrefsStore::Current().IsPersistent());
  PrefsStore::CloseCurrent();
}

// ---- one commit per frame, and groups ----

namespace {

// Reads the file as it is on disk now (without the lock the writer holds).
engine::PrefsStore& OnDisk(engine::PrefsStore& reader, const std::string& path) {
  // The reader is opened anew on each call, so it sees the latest commit. It is handed back for
  // chaining, and a caller can go on asking the same reader without another open.
  EXPECT_TRUE(reader.OpenFileReadOnly(path));
  return reader;
}

// Turns the global switches on for one test and back off when the test ends, even if an assertion
// returns early. Frames are driven by Engine::Step, so the engine is reset at both ends.
struct CoalescedStore {
  explicit CoalescedStore(const std::string& path) {
    engine::Engine::Reset();
    EXPECT_TRUE(PrefsStore::Open(path));
    PrefsStore::SetCoalesceSaves(true);
  }
  ~CoalescedStore() {
    PrefsStore::SetCoalesceSaves(false);
    // The handler goes before the store is closed: closing can commit, and by then the locals that
    // a test's handler refers to are already destroyed.
    PrefsStore::SetFailureHandler({});
    engine::SceneManager::RegisterBuilder("SavesOnLoad", {});
    engine::Engine::Reset();
    PrefsStore::CloseCurrent();
  }
};

}  // namespace

// Every Save of a frame, also one made while the frame's scene change builds the new scene,
// is committed in one transaction at the end of that frame; nothing of it is on disk before.
TEST(PrefsCoalesce, SavesOfOneFrameCommitOnceAtItsEnd) {
  TempDir dir;
  const std::string path = dir.File("p.db");
  CoalescedStore coalesced(path);
  PrefsStore& s = PrefsStore::Current();
  // This builder adds a fourth Save to the frame's three direct ones; all four must share one
  // commit.
  engine::SceneManager::RegisterBuilder("SavesOnLoad", [](const std::string&, engine::Scene&) {
    engine::Prefs::SetInt("loaded", 1);
    EXPECT_TRUE(engine::Prefs::Save());
    return true;
  });
  const uint64_t before = s.CommitCount();
  s.SetInt("statistics", 1);
  EXPECT_TRUE(s.Save());
  s.SetInt("achievement", 1);
  EXPECT_TRUE(s.Save());
  s.SetInt("profile", 1);
  EXPECT_TRUE(s.Save());
  engine::SceneManager::Load("SavesOnLoad");
  {
    PrefsStore r;
    EXPECT_FALSE(OnDisk(r, path).HasKey("statistics")) << "committed before the end of the frame";
  }
  EXPECT_EQ(s.CommitCount(), before);
  engine::Engine::Step(engine::Time::kFixedStep);
  EXPECT_EQ(s.CommitCount(), before + 1);
  PrefsStore r;
  for (const char* key : {"statistics", "achievement", "profile", "loaded"}) EXPECT_EQ(OnDisk(r, path).GetInt(key), 1) << key;
  // A frame that asks for nothing commits nothing.
  engine::Engine::Step(engine::Time::kFixedStep);
  EXPECT_EQ(s.CommitCount(), before + 1);
  // Flush commits at once, coalesced or not.
  s.SetInt("now", 1);
  EXPECT_TRUE(s.Flush());
  EXPECT_EQ(s.CommitCount(), before + 2);
}

// Closing the store (or opening another) makes a save that was asked for but not yet committed.
TEST(PrefsCoalesce, ClosingCommitsARequestedSave) {
  TempDir dir;
  const std::string path = dir.File("p.db");
  CoalescedStore coalesced(path);
  engine::Prefs::SetInt("asked", 7);
  EXPECT_TRUE(engine::Prefs::Save());
  ASSERT_TRUE(PrefsStore::Open(path));  // reopening closes the old store first
  EXPECT_EQ(engine::Prefs::GetInt("asked"), 7);
  engine::Prefs::SetInt("never-asked", 8);  // without a Save it is dropped, as before
  PrefsStore::CloseCurrent();
  PrefsStore r;
  EXPECT_EQ(OnDisk(r, path).GetInt("asked"), 7);
  // OnDisk on the line before has opened r, so the order of these two checks matters.
  EXPECT_FALSE(r.HasKey("never-asked"));
}

// A commit that fails at the end of a frame reaches the failure handler once per frame that
// asked; the changes stay pending and land when the store can write again.
TEST(PrefsCoalesce, FailedFrameCommitReachesTheHandler) {
  TempDir dir;
  const std::string path = dir.File("p.db");
  CoalescedStore coalesced(path);
  PrefsStore& s = PrefsStore::Current();
  s.SetBusyTimeoutMs(10);
  std::vector<engine::StoreProblem> told;
  PrefsStore::SetFailureHandler([&](const engine::StoreProblem& p) { told.push_back(p); });
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  s.SetInt("a", 1);
  // With coalescing, Save only notes the request and answers from the last commit's outcome.
  // Traced here: true before any failure, false at "b" after the first failed commit, false at "c"
  // although the lock is gone, and true at "d" once a commit has succeeded.
  EXPECT_TRUE(s.Save());  // asked for; the failure comes at the end of the frame
  engine::Engine::Step(engine::Time::kFixedStep);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].kind, engine::StoreProblem::Kind::WriteFailed);
  EXPECT_NE(told[0].message.find(path), std::string::npos);
  s.SetInt("b", 2);
  EXPECT_FALSE(s.Save()) << "a store whose last commit failed does not claim success";
  engine::Engine::Step(engine::Time::kFixedStep);
  // Each failed frame that asked adds one call: 1 after "a", 2 after "b", still 2 after the idle
  // frame although both changes are pending.
  EXPECT_EQ(told.size(), 2u);
  engine::Engine::Step(engine::Time::kFixedStep);  // nothing asked: nobody is bothered
  EXPECT_EQ(told.size(), 2u);
  ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  s.SetInt("c", 3);
  EXPECT_FALSE(s.Save()) << "still failing until a commit succeeds";
  engine::Engine::Step(engine::Time::kFixedStep);  // this one does
  EXPECT_EQ(told.size(), 2u);
  s.SetInt("d", 4);
  EXPECT_TRUE(s.Save());
  engine::Engine::Step(engine::Time::kFixedStep);
  EXPECT_FALSE(s.HasPendingChanges());
  PrefsStore r;
  EXPECT_EQ(OnDisk(r, path).GetInt("a"), 1);
  EXPECT_EQ(r.GetInt("b"), 2);
  EXPECT_EQ(r.GetInt("d"), 4);
}

// Without frame coalescing, a group makes the saves of one action one commit at its end.
TEST(PrefsCoalesce, GroupsCommitOnceAtTheOutermostEnd) {
  TempDir dir;
  const std::string path = dir.File("p.db");
  ASSERT_TRUE(PrefsStore::Open(path));
  PrefsStore& s = PrefsStore::Current();
  {
    // Groups nest by scope and only the end of the outermost one commits, so "a" and "b" reach the
    // disk together and neither can be there without the other.
    PrefsStore::SaveGroup outer;
    s.SetInt("a", 1);
    EXPECT_TRUE(s.Save());
    {
      PrefsStore::SaveGroup inner;
      s.SetInt("b", 2);
      EXPECT_TRUE(s.Save());
    }
    EXPECT_EQ(s.CommitCount(), 0u) << "the inner group's end committed";
    PrefsStore r;
    EXPECT_FALSE(OnDisk(r, path).HasKey("a"));
  }
  EXPECT_EQ(s.CommitCount(), 1u);
  PrefsStore r;
  EXPECT_EQ(OnDisk(r, path).GetInt("b"), 2);
  r.Close();
  s.SetInt("c", 3);  // outside a group: at once, as before
  EXPECT_TRUE(s.Save());
  EXPECT_EQ(s.CommitCount(), 2u);
  PrefsStore::CloseCurrent();
}

// ---- backups, the format number, SQLite's log ----

// A backup is asked for by the end of a flight and written after the commit that holds it:
// three generations rotate beside the store, each a whole store of our format.
TEST(PrefsBackup, WrittenAfterTheCommitThreeGenerationsRotate) {
  TempDir dir;
  const std::string path = dir.File("p.db");
  PrefsStore s;
  ASSERT_TRUE(s.OpenFile(path));
  s.RequestBackup();
  EXPECT_TRUE(PrefsStore::BackupPaths(path).empty()) << "written before the commit";
  // Each round commits and then copies. After five rounds backup-1 holds flight 5, backup-2 flight
  // 4 and backup-3 flight 3, which is the 5 - g checked below; flights 1 and 2 have rotated out.
  for (int flight = 1; flight <= 5; ++flight) {
    s.SetInt("ExpeditionsDone", flight);
    s.RequestBackup();
    ASSERT_TRUE(s.Save());
  }
  auto backups = PrefsStore::BackupPaths(path);
  ASSERT_EQ(backups.size(), 3u);
  EXPECT_FALSE(fs::exists(path + ".backup-4"));
  EXPECT_FALSE(fs::exists(path + ".backup-new"));
  for (int g = 0; g < 3; ++g) {
    EXPECT_EQ(backups[g], path + ".backup-" + std::to_string(g + 1));
    PrefsStore b;
    ASSERT_TRUE(b.OpenFileReadOnly(backups[g]));
    EXPECT_EQ(b.GetInt("ExpeditionsDone"), 5 - g) << backups[g];
    b.Close();
    sqlite3* db = nullptr;
    // A raw connection reads the format number from the file itself, without the store's own
    // checks in between.
    ASSERT_EQ(sqlite3_open_v2(backups[g].c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), PrefsStore::kSchemaVersion);
    sqlite3_finalize(st);
    sqlite3_close(db);
  }
  // A save without a request writes no backup.
  s.SetInt("other", 1);
  ASSERT_TRUE(s.Save());
  PrefsStore b;
  ASSERT_TRUE(b.OpenFileReadOnly(path + ".backup-1"));
  EXPECT_FALSE(b.HasKey("other"));
  b.Close();
  // The store has to let go of the file before RestoreBackup puts another in its place.
  s.Close();
  // Restoring puts the backup in place and keeps the replaced file.
  ASSERT_TRUE(PrefsStore::RestoreBackup(path, path + ".backup-3"));
  PrefsStore r;
  ASSERT_TRUE(r.OpenFile(path));
  EXPECT_EQ(r.GetInt("ExpeditionsDone"), 3);
  bool kept = false;
  for (const auto& e : fs::directory_iterator(dir.Path()))
    if (e.path().filename().string().rfind("p.db.replaced-", 0) == 0 &&
        e.path().filename().string().find("-wal") == std::string::npos)
      kept = true;
  EXPECT_TRUE(kept);
}

TEST(PrefsBackup, NoBackupOfAStoreThatCannotSave) {
  PrefsStore memory;
  ASSERT_TRUE(memory.OpenFile(":memory:"));
  // A request on a memory store does not make Save fail; there is just no file to copy, and a
  // direct WriteBackup says so with false.
  memory.RequestBackup();
  memory.SetInt("a", 1);
  EXPECT_TRUE(memory.Save());
  EXPECT_FALSE(memory.WriteBackup());
}

// A file written by a newer version (a higher format number) is read, never written over.
TEST(PrefsFormat, NewerFormatOpensReadOnly) {
  TempDir dir;
  const std::string path = dir.File("p.db");
  {
    PrefsStore s;
    ASSERT_TRUE(s.OpenFile(path));
    s.SetInt("PlayerLevel", 9);
    ASSERT_TRUE(s.Save());
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, ("PRAGMA user_version=" + std::to_string(PrefsStore::kSchemaVersion + 1)).c_str(),
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  // Taken after the raw connection closed, so the bytes are final and the comparison at the end
  // shows that open, Save and Close left the file alone.
  const std::string bytes = ReadFile(path);
  PrefsStore s;
  // False here means that the store cannot be written, not that it is empty: the values are loaded
  // and only saving is refused.
  EXPECT_FALSE(s.OpenFile(path));
  EXPECT_EQ(s.Status(), engine::StoreStatus::ReadOnly);
  EXPECT_EQ(s.GetInt("PlayerLevel"), 9);
  EXPECT_NE(s.Problem().message.find("newer version"), std::string::npos) << s.Problem().message;
  s.SetInt("PlayerLevel", 1);
  EXPECT_FALSE(s.Save());
  s.Close();
  EXPECT_TRUE(ReadFile(path) == bytes);
}

TEST(PrefsSqliteLog, SqliteMessagesReachTheGamesLog) {
  // The store is never opened; creating it is enough, because SQLite's log callback is set for the
  // whole process and also hears connections opened directly. Code 1 is SQLITE_ERROR.
  PrefsStore s;  // the store routes SQLite's log
  LogCapture log;
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  EXPECT_NE(sqlite3_exec(db, "SELECT * FROM no_such_table", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "SQLite (code 1): no such table: no_such_table"));
}
