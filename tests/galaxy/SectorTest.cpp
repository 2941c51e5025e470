/*
 * Checks the sector record and the ordered map of known sectors, above all their stored JSON form.
 * Sectors are filled through setters that enforce limits, written to text, and read back through
 * the same limits. Exact strings fix the member order and number format, and further tests feed
 * damaged or unexpected text to see what is kept, skipped or logged.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/data/Record.h"
#include "galaxy/Sector.h"
#include "galaxy/SectorMap.h"

namespace {

// A sector with most fields set, shared by the stored form tests. The lengths and distances flown
// are cut to their totals, so the totals are set first.
std::shared_ptr<Sector> FlownSector() {
  auto s = std::make_shared<Sector>();
  s->SetSectorName("ABC1234-XY");
  s->SetAttempts(1);
  s->SetSpaceshipName("Hawk");
  s->SetLength(10);
  s->SetLengthDone(7);
  s->SetDistance(1.0f);
  s->SetDistanceDone(0.7f);
  s->SetDistanceBest(0.7f);
  s->SetResult(Sector::ResultType::Failed);
  s->SetSectorType(Sector::Type::Penalty_DarkSector);
  s->SetGlobalMapRow(2);
  s->SetGlobalMapColumn(3);
  s->SetGalaxy(0);
  s->SetDifficulty(2);
  return s;
}

// Progress may go down again, as from 10 to 4, but not past the total. The best distance only ever
// grows: 0.5 after 1.5 is ignored, 2.0 is taken.
TEST(SectorTest, SettersClampTurnsAndDistanceAndKeepTheBest) {
  Sector s;
  s.SetLength(10);
  s.SetLengthDone(12);
  EXPECT_EQ(s.LengthDone(), 10);
  s.SetLengthDone(4);
  EXPECT_EQ(s.LengthDone(), 4);

  s.SetDistance(2.5f);
  s.SetDistanceDone(3.0f);
  EXPECT_FLOAT_EQ(s.DistanceDone(), 2.5f);

  s.SetDistanceBest(1.5f);
  s.SetDistanceBest(0.5f);
  EXPECT_FLOAT_EQ(s.DistanceBest(), 1.5f);
  s.SetDistanceBest(2.0f);
  EXPECT_FLOAT_EQ(s.DistanceBest(), 2.0f);
}

// Unset strings are written as null, enum values by name, and whole floats without a decimal
// point.
TEST(SectorTest, NewSectorStoredForm) {
  Sector s;
  EXPECT_EQ(engine::ToJson(s),
            "{\"SectorName\":null,\"Attempts\":0,\"SpaceshipName\":null,\"Length\":0,\"LengthDone\":0,"
            "\"Distance\":0,\"DistanceDone\":0,\"DistanceBest\":0,\"Result\":\"Passed\",\"SectorType\":\"Normal\","
            "\"GlobalMapRow\":0,\"GlobalMapColumn\":0,\"Galaxy\":0,\"Difficulty\":0,\"QuestName\":null,"
            "\"QuestStep\":0}");
}

TEST(SectorTest, KnownMapStoredFormsByteForByte) {
  SectorMap empty;
  EXPECT_EQ(empty.ToJson(), "{}");

  SectorMap map;
  map.Set("ABC1234-XY", FlownSector());
  EXPECT_EQ(map.ToJson(),
            "{\"ABC1234-XY\":{\"SectorName\":\"ABC1234-XY\",\"Attempts\":1,\"SpaceshipName\":\"Hawk\","
            "\"Length\":10,\"LengthDone\":7,\"Distance\":1,\"DistanceDone\":0.7,\"DistanceBest\":0.7,"
            "\"Result\":\"Failed\",\"SectorType\":\"Penalty_DarkSector\",\"GlobalMapRow\":2,"
            "\"GlobalMapColumn\":3,\"Galaxy\":0,\"Difficulty\":2,\"QuestName\":null,\"QuestStep\":0}}");
}

// 0.1f must not be written with the extra digits of its binary value. The comma in each searched
// text makes sure that the number ends there, since 0.1 is also the beginning of 0.100000001.
TEST(SectorTest, FloatsAreWrittenInTheShortestForm) {
  Sector s;
  s.SetDistance(0.1f);
  s.SetDistanceDone(0.1f);
  s.SetDistanceBest(1e-7f);
  std::string json = engine::ToJson(s);
  EXPECT_NE(json.find("\"Distance\":0.1,"), std::string::npos) << json;
  EXPECT_NE(json.find("\"DistanceDone\":0.1,"), std::string::npos) << json;
  EXPECT_NE(json.find("\"DistanceBest\":1e-07,"), std::string::npos) << json;
}

// Comparing the text written before and after reading covers every stored member at once,
// including the two quest fields.
TEST(SectorTest, StoryQuestRoundTrips) {
  SectorMap map;
  auto s = FlownSector();
  s->SetSectorType(Sector::Type::Story);
  s->QuestName = "quest3";
  s->QuestStep = 2;
  map.Set(s->SectorName(), s);
  std::string text = map.ToJson();
  EXPECT_NE(text.find("\"QuestName\":\"quest3\",\"QuestStep\":2"), std::string::npos);

  SectorMap back;
  ASSERT_TRUE(SectorMap::FromJson(text, back));
  EXPECT_EQ(back.ToJson(), text);
}

// Enum values can be read by name or by number: result 1 is Failed, type 4 is
// Penalty_DangerousRadiation and type 9 is XSector.
TEST(SectorTest, ReadingAcceptsNamesAndNumbersAndIgnoresUnknownMembers) {
  struct Case {
    const char* json;
    Sector::ResultType result;
    Sector::Type type;
  };
  const Case cases[] = {
      {R"({"Result":"Skipped","SectorType":"Story"})", Sector::ResultType::Skipped, Sector::Type::Story},
      {R"({"Result":1,"SectorType":9})", Sector::ResultType::Failed, Sector::Type::XSector},
      {R"({"Result":"Failed","SectorType":4,"Colour":"red","Extra":{"a":[1,2]}})", Sector::ResultType::Failed,
       Sector::Type::Penalty_DangerousRadiation},
  };
  for (const auto& c : cases) {
    SectorMap map;
    std::string text = std::string("{\"S\":") + c.json + "}";
    ASSERT_TRUE(SectorMap::FromJson(text, map)) << c.json;
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map.Find("S")->Result(), c.result) << c.json;
    EXPECT_EQ(map.Find("S")->SectorType(), c.type) << c.json;
  }
}

// The text gives the flown values before their totals, yet they still end up limited: 12 becomes
// 10 and 5 becomes 2. The best distance is not tied to the total and stays 3. A null quest name
// becomes an empty string.
TEST(SectorTest, ReadingGoesThroughTheSetters) {
  SectorMap map;
  ASSERT_TRUE(SectorMap::FromJson(
      R"({"S":{"DistanceBest":3,"DistanceDone":5,"Distance":2,"LengthDone":12,"Length":10,"QuestName":null}})",
      map));
  const Sector* s = map.Find("S");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->LengthDone(), 10);
  EXPECT_FLOAT_EQ(s->DistanceDone(), 2.0f);
  EXPECT_FLOAT_EQ(s->DistanceBest(), 3.0f);
  EXPECT_EQ(s->QuestName, "");
}

// A bad enum value costs only its own member, with a warning; the members after it, such as
// Attempts, are still read.
TEST(SectorTest, UnknownEnumValueKeepsTheConstructedOneAndLogs) {
  engine::LogCapture log;
  SectorMap map;
  ASSERT_TRUE(SectorMap::FromJson(R"({"S":{"Result":"Exploded","SectorType":42,"Attempts":3}})", map));
  const Sector* s = map.Find("S");
  EXPECT_EQ(s->Result(), Sector::ResultType::Passed);
  EXPECT_EQ(s->SectorType(), Sector::Type::Normal);
  EXPECT_EQ(s->Attempts(), 3);
  EXPECT_GE(log.CountLevel(engine::LogLevel::Warning), 2);
}

// Broken JSON, a root that is not an object and empty text all count as failure. The map passed in
// must keep its entry, so a caller can go on with what it had, and exactly one error is logged
// each time.
TEST(SectorTest, MalformedStoredMapIsLoggedAndLeavesTheMapAlone) {
  const char* bad[] = {"{", "[1,2]", "\"text\"", "{\"S\":{\"Attempts\":1}", ""};
  for (const char* text : bad) {
    engine::LogCapture log;
    SectorMap map;
    map.Set("kept", std::make_shared<Sector>());
    EXPECT_FALSE(SectorMap::FromJson(text, map)) << text;
    EXPECT_EQ(map.size(), 1u) << text;
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 1) << text;
  }
}

// One bad entry does not fail the whole read: B is dropped with a warning that names its key, and
// its neighbours keep their order.
TEST(SectorTest, EntriesThatAreNotSectorsAreSkipped) {
  engine::LogCapture log;
  SectorMap map;
  ASSERT_TRUE(SectorMap::FromJson(R"({"A":{"Attempts":1},"B":7,"C":{"Attempts":2}})", map));
  ASSERT_EQ(map.size(), 2u);
  EXPECT_EQ(map.Entries()[0].first, "A");
  EXPECT_EQ(map.Entries()[1].first, "C");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "KnownSectors: B"));
}

// Setting a known key swaps the sector but keeps its place, so A stays second. RemoveIf returns
// how many entries it removed.
TEST(SectorTest, MapKeepsInsertionOrderAndReplacesInPlace) {
  SectorMap map;
  for (const char* n : {"Z", "A", "M"}) map.Set(n, std::make_shared<Sector>());
  auto replacement = std::make_shared<Sector>();
  replacement->SetAttempts(5);
  map.Set("A", replacement);
  ASSERT_EQ(map.size(), 3u);
  EXPECT_EQ(map.Entries()[0].first, "Z");
  EXPECT_EQ(map.Entries()[1].first, "A");
  EXPECT_EQ(map.Find("A")->Attempts(), 5);
  EXPECT_EQ(map.RemoveIf([](const Sector& s) { return s.Attempts() == 5; }), 1u);
  EXPECT_FALSE(map.Contains("A"));
}

}  // namespace
