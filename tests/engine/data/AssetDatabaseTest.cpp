/*
 * Checks that files below a root folder are found, read once and cached, and that paths leading
 * out of the root are refused. The fixture builds a small tree in a temp folder and points the
 * static database at its assets folder; the tests then pass paths relative to that root. Failures
 * come back as empty results, and the tests capture the log to see that the reason was reported.
 */
#include "engine/data/AssetDatabase.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/data/DataTestUtil.h"

using engine::AssetDatabase;
using engine::LogCapture;
using engine::LogLevel;
using engine::test::TempDir;
using engine::test::WriteFile;

namespace {
class AssetDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::make_unique<TempDir>();
    WriteFile(root_->File("assets/data/settings.json"), "{\"name\":\"Starhive\"}");
    WriteFile(root_->File("assets/data/b.json"), "[]");
    WriteFile(root_->File("assets/data/a.json"), "{}");
    WriteFile(root_->File("assets/data/notes.txt"), "n");
    WriteFile(root_->File("assets/data/maps/g1.json"), "{}");
    WriteFile(root_->File("assets/top.xml"), "<a/>");
    // Lies one level above the root, as the file that the traversal and symlink tests must fail to
    // reach.
    WriteFile(root_->File("secret.txt"), "outside the root");
    AssetDatabase::SetRoot(root_->File("assets"));
  }
  // The root is static and outlives the fixture, so it is moved off the temp folder before root_
  // removes that folder.
  void TearDown() override { AssetDatabase::SetRoot("."); }
  std::unique_ptr<TempDir> root_;
};
}  // namespace

TEST_F(AssetDatabaseTest, ReadsTextOnceAndCaches) {
  EXPECT_EQ(AssetDatabase::ReadCount("data/settings.json"), 0);
  auto t = AssetDatabase::ReadText("data/settings.json");
  ASSERT_TRUE(t);
  EXPECT_EQ(*t, "{\"name\":\"Starhive\"}");
  // Compares the text, not its address; the read count below is what shows that the repeated calls
  // did not go to disk.
  EXPECT_EQ(AssetDatabase::ReadText("data/settings.json"), t);
  EXPECT_EQ(AssetDatabase::ReadText("./data//settings.json"), t);  // same file, normalised
  EXPECT_EQ(AssetDatabase::ReadCount("data/settings.json"), 1);
  const std::string* shared = AssetDatabase::ReadTextShared("data/settings.json");
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(*shared, *t);
  EXPECT_EQ(AssetDatabase::ReadCount("data/settings.json"), 1);
  // Clearing drops the counts along with the texts, so the next read is counted as the first
  // again.
  AssetDatabase::ClearCache();
  EXPECT_EQ(AssetDatabase::ReadCount("data/settings.json"), 0);
  EXPECT_TRUE(AssetDatabase::ReadText("data/settings.json"));
  EXPECT_EQ(AssetDatabase::ReadCount("data/settings.json"), 1);
}

TEST_F(AssetDatabaseTest, MissingFileIsLoggedByName) {
  LogCapture log;
  EXPECT_FALSE(AssetDatabase::ReadText("data/missing.json"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "data/missing.json"));
  EXPECT_FALSE(AssetDatabase::Exists("data/missing.json"));
  EXPECT_FALSE(AssetDatabase::ReadText("data"));  // a folder is not a text
}

TEST_F(AssetDatabaseTest, PathTraversalIsRejected) {
  // Any parent segment is refused, even in data/../data/a.json, which would lead back to an
  // existing file inside the root. Absolute paths, drive letters and backslashes are refused too.
  const char* bad[] = {"../x", "../secret.txt", "/etc/passwd", "a/../../b", "data/../data/a.json", "..",
                       "data/..", "C:/x", "data\\a.json", ""};
  for (const char* p : bad) {
    // A new capture for each path makes every refusal prove its own log entry.
    LogCapture log;
    EXPECT_FALSE(AssetDatabase::ReadText(p)) << p;
    EXPECT_FALSE(AssetDatabase::Exists(p)) << p;
    EXPECT_FALSE(AssetDatabase::FullPath(p)) << p;
    EXPECT_TRUE(log.Contains(LogLevel::Error, "refused")) << p;
  }
  // The explicit length of 13 keeps the embedded NUL and the x after it. A C string would end
  // after 11 characters and name a real file.
  EXPECT_FALSE(AssetDatabase::ReadText(std::string("data/a.json\0x", 13)));
  EXPECT_TRUE(AssetDatabase::ListFiles("../", ".txt").empty());
  EXPECT_EQ(AssetDatabase::NormalizePath("./a//b/"), "a/b");
  EXPECT_FALSE(AssetDatabase::NormalizePath("a/../b"));
}

TEST_F(AssetDatabaseTest, SymlinkLeadingOutsideIsRejected) {
  std::error_code ec;
  // The link's own path has no forbidden segment, so a check of the text alone would accept it;
  // its target has to be resolved.
  std::filesystem::create_symlink(root_->File("secret.txt"), root_->File("assets/link.txt"), ec);
  if (ec) GTEST_SKIP() << "no symlinks here";
  std::filesystem::create_directory_symlink(root_->Path(), root_->File("assets/up"), ec);
  LogCapture log;
  EXPECT_FALSE(AssetDatabase::ReadText("link.txt"));
  EXPECT_FALSE(AssetDatabase::ReadText("up/secret.txt"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "outside"));
}

TEST_F(AssetDatabaseTest, ExistsAndListFiles) {
  EXPECT_TRUE(AssetDatabase::Exists("data/a.json"));
  EXPECT_TRUE(AssetDatabase::Exists("top.xml"));
  EXPECT_FALSE(AssetDatabase::Exists("data"));
  // Results are sorted and relative to the root, whatever order the files were created in. The
  // subfolder maps is not entered without the recursive flag.
  EXPECT_EQ(AssetDatabase::ListFiles("data", ".json"),
            (std::vector<std::string>{"data/a.json", "data/b.json", "data/settings.json"}));
  // The extension may be given with or without its dot.
  EXPECT_EQ(AssetDatabase::ListFiles("data", "json").size(), 3u);
  EXPECT_EQ(AssetDatabase::ListFiles("data", ""),
            (std::vector<std::string>{"data/a.json", "data/b.json", "data/notes.txt", "data/settings.json"}));
  EXPECT_EQ(AssetDatabase::ListFiles("data", ".json", true),
            (std::vector<std::string>{"data/a.json", "data/b.json", "data/maps/g1.json", "data/settings.json"}));
  EXPECT_EQ(AssetDatabase::ListFiles("", ".xml"), (std::vector<std::string>{"top.xml"}));
  EXPECT_TRUE(AssetDatabase::ListFiles("nope", ".json").empty());
}

TEST_F(AssetDatabaseTest, UserDataDir) {
  AssetDatabase::SetUserDataDir(root_->File("user"));
  EXPECT_EQ(AssetDatabase::UserDataDir(), root_->File("user"));
  // The setting is static and points into the temp folder, so it is replaced before that folder
  // goes away.
  AssetDatabase::SetUserDataDir("");
}
