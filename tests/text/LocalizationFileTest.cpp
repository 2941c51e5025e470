// The localization file reader on its own: what it accepts, what it refuses and where it
// says the problem is.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "text/LocalizationFile.h"

using namespace TextUtils;

namespace {

std::string Wrap(const std::string& sheets) { return "<localizations>\n" + sheets + "\n</localizations>\n"; }

// Returns null both for a language the table does not have and for an id missing in that language,
// so a null alone does not say which one failed. The result is a plain pointer that does not keep
// the entry alive; a caller that needs it longer goes through the table's Share.
const LocalizationEntry* Find(const LocalizationTable& table, const std::string& language, const std::string& id) {
  const LocalizationStringMap* strings = table.Strings(language);
  if (!strings) return nullptr;
  return strings->Find(id);
}

TEST(LocalizationFile, ReadsSheetsStringsAndTranslations) {
  // The second sheet names de before en, but en is already known from the first sheet. It keeps
  // its place and de is added at the end, which gives en, ru, de.
  const std::string text = Wrap(R"(
  <sheet name="menu" languages="en,ru">
    <!-- a comment between strings is skipped -->
    <string id="ID_YES" description="button">
      <translation language="en">Yes</translation>
      <translation language="ru">Да</translation>
    </string>
  </sheet>
  <sheet name="more" languages="de,en">
    <string id="ID_NO" description=""><translation language="de">Nein</translation></string>
  </sheet>)");
  LocalizationTable table;
  ASSERT_TRUE(ParseLocalizationText(text, {}, table));
  // Languages in the order they were first declared.
  EXPECT_EQ(table.Languages(), (std::vector<std::string>{"en", "ru", "de"}));
  const LocalizationEntry* yes = Find(table, "ru", "ID_YES");
  ASSERT_NE(yes, nullptr);
  EXPECT_EQ(yes->stringValue(), "Да");
  EXPECT_EQ(yes->worksheetName(), "menu");
  EXPECT_EQ(yes->description(), "button");
  EXPECT_FLOAT_EQ(yes->scaleMultiplier(), 1.0f);
  EXPECT_EQ(Find(table, "de", "ID_NO")->worksheetName(), "more");
  // A translation the string does not have is simply absent.
  EXPECT_EQ(Find(table, "en", "ID_NO"), nullptr);
  // ID_YES is the one string with an en translation. ID_NO has just a German one and must not
  // leave an empty placeholder that would make this 2.
  EXPECT_EQ(table.StringsAt(0)->size(), 1u);
}

TEST(LocalizationFile, TranslationTextIsTheWholeTextContent) {
  struct Case {
    const char* content;
    const char* expected;
  };
  // Spaces and line breaks are kept as written, entities are decoded, and CDATA text is taken
  // literally. Nested elements lose their tags while their text is joined in document order, and a
  // comment vanishes without leaving a space, so x and y become xy.
  const Case cases[] = {
      {"plain", "plain"},
      {"  spaced\n  lines  ", "  spaced\n  lines  "},
      {"a &amp; b &lt;c&gt;", "a & b <c>"},
      {"<![CDATA[<b>bold</b>]]>", "<b>bold</b>"},
      {"one <b>two <i>three</i></b> four", "one two three four"},
      {"x<!-- hidden -->y", "xy"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    LocalizationTable table;
    // The content is inserted unescaped, so markup in a case reaches the parser as real markup.
    ASSERT_TRUE(ParseLocalizationText(Wrap(std::string(R"(<sheet name="s" languages="en"><string id="A" description="">)") +
                                           "<translation language=\"en\">" + c.content + "</translation></string></sheet>"),
                                      {}, table));
    // This matters for the empty case: a translation with no text still makes an entry, with an
    // empty value, unlike a translation that is absent.
    ASSERT_NE(Find(table, "en", "A"), nullptr);
    EXPECT_EQ(Find(table, "en", "A")->stringValue(), c.expected);
  }
}

TEST(LocalizationFile, PercentEscapesAreDecodedInOrder) {
  struct Case {
    std::string in;
    std::string out;
  };
  // The %25 step has to come before the others: %2523 becomes %23 and then #. In the opposite
  // order it would stop at %23. A percent sign that starts no known escape stays as it is.
  const Case cases[] = {
      {"%253D", "="},  // %25 first gives %3D, which then gives =
      {"a%3Db%23c%2Fd", "a=b#c/d"},
      {"100%25", "100%"},
      {"%2523", "#"},
      {"%3d stays", "%3d stays"},  // the escapes are upper case only
      {"50% off", "50% off"},
      {"%", "%"},
  };
  for (const Case& c : cases) {
    // The decoder rewrites its argument in place, so it gets a copy and the input stays intact for
    // the failure message.
    std::string value = c.in;
    UrlDecodeLocalizationValue(value);
    EXPECT_EQ(value, c.out) << c.in;
  }

  // The same doubly escaped text is parsed twice. With the default options x%253Dy passes through
  // x%3Dy to x=y; with urlDecodeStrings off it is stored exactly as the file has it.
  const std::string text = Wrap(R"(<sheet name="s" languages="en"><string id="A" description="">)"
                                R"(<translation language="en">x%253Dy</translation></string></sheet>)");
  LocalizationTable decoded;
  ASSERT_TRUE(ParseLocalizationText(text, {}, decoded));
  EXPECT_EQ(Find(decoded, "en", "A")->stringValue(), "x=y");
  LocalizationParseOptions raw;
  raw.urlDecodeStrings = false;
  LocalizationTable kept;
  ASSERT_TRUE(ParseLocalizationText(text, raw, kept));
  EXPECT_EQ(Find(kept, "en", "A")->stringValue(), "x%253Dy");
}

TEST(LocalizationFile, DuplicateIdLogsAndTheLastOneWins) {
  const std::string text = Wrap(R"(
  <sheet name="one" languages="en,ru">
    <string id="ID_A" description="first"><translation language="en">First</translation>
      <translation language="ru">Первый</translation></string>
    <string id="ID_A" description="second"><translation language="en">Second</translation></string>
  </sheet>)");
  // The flag decides just whether the duplicate is logged. Parsing succeeds and the later string
  // wins in both passes.
  for (bool report : {true, false}) {
    // A new capture for each pass keeps the message of the first pass out of the second, which
    // expects a count of 0.
    engine::LogCapture log;
    LocalizationParseOptions options;
    options.debugErrorOnDuplicates = report;
    LocalizationTable table;
    ASSERT_TRUE(ParseLocalizationText(text, options, table));
    EXPECT_EQ(Find(table, "en", "ID_A")->stringValue(), "Second");
    // The description changes along with the value, so the later entry replaces the earlier one as
    // a whole.
    EXPECT_EQ(Find(table, "en", "ID_A")->description(), "second");
    // Only the language that got the id twice is affected.
    EXPECT_EQ(Find(table, "ru", "ID_A")->stringValue(), "Первый");
    // One message is expected, not one per language: ID_A comes twice in en but once in ru.
    EXPECT_EQ(log.Count("Localization manager - string duplicate! String id:ID_A"), report ? 1 : 0);
  }
}

TEST(LocalizationFile, LoadedStringsAreLoggedOnRequest) {
  const std::string text =
      Wrap(R"(<sheet name="s" languages="en"><string id="A" description=""><translation language="en">x</translation></string></sheet>)");
  LocalizationParseOptions options;
  options.debugLogLoadedStrings = true;
  // The capture has to exist before the parse, because the message is logged during that call.
  engine::LogCapture log;
  LocalizationTable table;
  ASSERT_TRUE(ParseLocalizationText(text, options, table));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "LocalizationManager string loaded. String :A=x"));
}

// An empty id differs from a missing one: a string element without the id attribute gets the whole
// file refused, while an empty id drops that string and reading goes on with the next.
TEST(LocalizationFile, StringWithEmptyIdIsSkippedWhole) {
  // Its child is not even checked: the wrong element inside it is no error.
  const std::string text = Wrap(R"(
  <sheet name="s" languages="en">
    <string id="" description=""><bogus/></string>
    <string id="B" description=""><translation language="en">b</translation></string>
  </sheet>)");
  LocalizationTable table;
  ASSERT_TRUE(ParseLocalizationText(text, {}, table));
  EXPECT_EQ(table.StringsAt(0)->size(), 1u);
  EXPECT_EQ(Find(table, "en", ""), nullptr);
}

TEST(LocalizationFile, RefusedFilesSayWhatAndWhere) {
  struct Case {
    const char* name;
    std::string text;
    // A part of the expected message, looked for anywhere in the reported text.
    const char* message;
    int line;
  };
  // Languages count in document order, so a translation cannot use one that a later sheet
  // declares. The list is split at commas without trimming: "en, ru" declares " ru" with its
  // leading space, and "ru" stays unknown.
  const Case cases[] = {
      {"wrong root", "<strings>\n</strings>", "the root element is <strings>, not <localizations>", 1},
      {"wrong element under the root", "<localizations>\n<page name=\"a\" languages=\"en\"/>\n</localizations>",
       "<page> inside <localizations>", 2},
      {"wrong element in a sheet",
       Wrap("<sheet name=\"s\" languages=\"en\">\n<entry id=\"A\" description=\"\"/></sheet>"),
       "<entry> inside <sheet>", 3},
      {"wrong element in a string",
       Wrap("<sheet name=\"s\" languages=\"en\"><string id=\"A\" description=\"\">\n<text language=\"en\">a</text>"
            "</string></sheet>"),
       "<text> inside <string id=\"A\">", 3},
      {"sheet without name", Wrap("<sheet languages=\"en\"/>"), "<sheet> has no attribute \"name\"", 2},
      {"sheet without languages", Wrap("<sheet name=\"s\"/>"), "<sheet> has no attribute \"languages\"", 2},
      {"string without id", Wrap("<sheet name=\"s\" languages=\"en\"><string description=\"\"/></sheet>"),
       "<string> has no attribute \"id\"", 2},
      {"string without description", Wrap("<sheet name=\"s\" languages=\"en\"><string id=\"A\"/></sheet>"),
       "<string> has no attribute \"description\"", 2},
      {"translation without language",
       Wrap("<sheet name=\"s\" languages=\"en\"><string id=\"A\" description=\"\"><translation>a</translation>"
            "</string></sheet>"),
       "<translation> has no attribute \"language\"", 2},
      {"undeclared language",
       Wrap("<sheet name=\"s\" languages=\"en\"><string id=\"A\" description=\"\">\n"
            "<translation language=\"ru\">a</translation></string></sheet>"),
       "in the language \"ru\", which no sheet declared so far", 3},
      {"language declared only by a later sheet",
       Wrap("<sheet name=\"s\" languages=\"en\"><string id=\"A\" description=\"\">"
            "<translation language=\"ru\">a</translation></string></sheet>\n<sheet name=\"t\" languages=\"ru\"/>"),
       "which no sheet declared so far", 2},
      {"items are not trimmed",
       Wrap("<sheet name=\"s\" languages=\"en, ru\"><string id=\"A\" description=\"\">"
            "<translation language=\"ru\">a</translation></string></sheet>"),
       "which no sheet declared so far", 2},
      {"not XML", "ID_YES = Yes\n", "not well-formed XML", 1},
      {"empty", "", "not well-formed XML", 1},
      {"truncated", "<localizations>\n<sheet name=\"s\" languages=\"en\">\n<string id=\"A\" desc", "not well-formed XML",
       3},
      {"two roots", "<localizations/>\n<localizations/>", "more than one root element", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::LogCapture log;
    LocalizationTable table;
    LocalizationParseError error;
    EXPECT_FALSE(ParseLocalizationText(c.text, {}, table, &error));
    EXPECT_NE(error.message.find(c.message), std::string::npos) << error.message;
    EXPECT_EQ(error.line, c.line);
    // Nothing of a refused file is kept.
    EXPECT_EQ(table.LanguageCount(), 0u);
    // A refusal reaches the caller through the return value and the error record; the parser
    // itself logs no error.
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
  }
}

TEST(LocalizationFile, EntriesOutliveTheTableThatGaveThemOut) {
  LocalizationEntryPtr kept;
  {
    LocalizationTable table;
    ASSERT_TRUE(ParseLocalizationText(
        Wrap(R"(<sheet name="s" languages="en"><string id="A" description=""><translation language="en">alive</translation></string></sheet>)"),
        {}, table));
    // Share turns the plain pointer into one that keeps the entry alive. It has to be called while
    // the table still holds the entry, so before Clear.
    kept = table.Share(Find(table, "en", "A"));
    // The entry has to survive both the emptying of the table and, at the end of the block, its
    // destruction.
    table.Clear();
  }
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->stringValue(), "alive");
}

}  // namespace
