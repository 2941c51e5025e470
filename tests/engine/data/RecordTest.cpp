/*
 * Checks that records turn into JSON text and back through a single Visit method, which names each
 * member once and serves both ToJson and FromJson. The small record types here stand in for game
 * data; the tests write them, read literal JSON into them and compare both the values and the
 * captured log. Two kinds of failure are kept apart: text that cannot be parsed or has the wrong
 * top-level shape makes FromJson return false with an error and leaves the record as it was, while
 * a bad member only logs a warning and the rest is still read. A LogCapture has to exist before
 * the read whose messages it checks.
 */
#include "engine/data/Record.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>

#include "engine/core/Log.h"
#include "engine/data/Json.h"

using engine::FromJson;
using engine::LogCapture;
using engine::LogLevel;
using engine::RecordVisitor;
using engine::ToJson;

namespace {

// The values leave a gap from 2 to 7, so 5 can serve as a number with no enumerator while 8 is a
// real one. The fixed underlying type makes a cast from an arbitrary int32_t, such as 42, well
// defined.
enum class Kind : int32_t { Normal = 0, Bonus = 1, Story = 8, XSector = 9 };
// Used in both directions: a value is written as its name, and a name or number read from JSON is
// checked against this table. A value without a row here is written as a plain number.
constexpr engine::EnumName<Kind> kKindNames[] = {
    {Kind::Normal, "Normal"}, {Kind::Bonus, "Bonus"}, {Kind::Story, "Story"}, {Kind::XSector, "XSector"}};

// Nested record. Its defaults are 1 and "b" rather than zero and empty, so a test can tell a
// member that was left alone from one that was cleared.
struct Sub {
  int32_t m_A = 1;
  std::string m_B = "b";
  void Visit(RecordVisitor& v) {
    v.Field("m_A", m_A);
    v.Field("m_B", m_B);
  }
  // Lets whole vectors, pairs and maps holding Sub be compared with one EXPECT_EQ in the round
  // trip.
  bool operator==(const Sub&) const = default;
};

// One record with a member for each kind of value the visitor is tested with: numbers, strings,
// enums, nested records, containers, a fixed array and an optional.
struct Everything {
  int32_t m_TotalMoves = 0;
  int64_t m_Big = 0;
  uint32_t m_Unsigned = 0;
  float m_F = 0;
  double m_D = 0;
  bool m_Flag = false;
  std::string m_Name;
  Kind m_Kind = Kind::Normal;
  Sub m_Sub;
  std::vector<int32_t> m_Ints;
  std::vector<float> m_Floats;
  std::vector<std::string> m_Strings;
  std::vector<bool> m_Bools;
  std::vector<Sub> m_Subs;
  std::map<std::string, int32_t> m_Map;
  // Written as a JSON object like the map above, but the pairs keep their insertion order where
  // std::map sorts its keys.
  std::vector<std::pair<std::string, Sub>> m_Ordered;
  // The third default, 1.5, is what remains when the JSON array has only two elements.
  std::array<float, 3> m_Arr{0.7f, 1.0f, 1.5f};
  std::optional<std::string> m_Quest;
  std::vector<Kind> m_Kinds;

  // The order of these calls is the order of members in the written text, which the round-trip
  // test compares character by character. A member added to the struct is neither written nor read
  // until it has a call here.
  void Visit(RecordVisitor& v) {
    v.Field("m_TotalMoves", m_TotalMoves);
    v.Field("m_Big", m_Big);
    v.Field("m_Unsigned", m_Unsigned);
    v.Field("m_F", m_F);
    v.Field("m_D", m_D);
    v.Field("m_Flag", m_Flag);
    v.Field("m_Name", m_Name);
    v.Enum("m_Kind", m_Kind, kKindNames);
    v.Field("m_Sub", m_Sub);
    v.Field("m_Ints", m_Ints);
    v.Field("m_Floats", m_Floats);
    v.Field("m_Strings", m_Strings);
    v.Field("m_Bools", m_Bools);
    v.Field("m_Subs", m_Subs);
    v.Field("m_Map", m_Map);
    v.Field("m_Ordered", m_Ordered);
    v.Field("m_Arr", m_Arr);
    v.Field("m_Quest", m_Quest);
    v.Enum("m_Kinds", m_Kinds, kKindNames);
  }
};

// Small plain record, as the statistics are.
struct Small {
  int32_t m_TotalMoves = 0;
  float m_Distance = 0;
  Kind m_Type = Kind::Normal;
  std::string m_Name = "n";
  void Visit(RecordVisitor& v) {
    v.Field("m_TotalMoves", m_TotalMoves);
    v.Field("m_Distance", m_Distance);
    v.Enum("m_Type", m_Type, kKindNames);
    v.Field("m_Name", m_Name);
  }
};

// A record with a property whose setter clamps, as Sector's DistanceDone does.
class Clamped {
 public:
  float Distance() const { return distance_; }
  void SetDistance(float d) { distance_ = d; }
  float DistanceDone() const { return done_; }
  // Clamps against the distance held at the moment of the call. With distance_ still 0, a done
  // value of 25.5 would become 0, so the distance has to be set first.
  void SetDistanceDone(float d) { done_ = std::min(d, distance_); }
  Kind Type() const { return type_; }
  void SetType(Kind k) { type_ = k; }
  // Distance is visited before DistanceDone so that the second setter clamps against the new
  // distance and not the old one.
  void Visit(RecordVisitor& v) {
    v.Property<float>("Distance", [&] { return Distance(); }, [&](float d) { SetDistance(d); });
    v.Property<float>("DistanceDone", [&] { return DistanceDone(); }, [&](float d) { SetDistanceDone(d); });
    v.EnumProperty<Kind>("SectorType", [&] { return Type(); }, [&](Kind k) { SetType(k); }, kKindNames);
  }

 private:
  float distance_ = 0;
  float done_ = 0;
  Kind type_ = Kind::Normal;
};

// Record with a single member, which gives a bare JSON array the top-level object that a record is
// read from.
template <class T>
struct Wrapper {  // as JsonArrayHelper::Wrapper
  std::vector<T> array;
  void Visit(RecordVisitor& v) { v.Field("array", array); }
};

// Puts the array text inside an object and reads that. The result of FromJson is not looked at, so
// malformed input yields an empty vector; the caller learns of it only through the log.
template <class T>
std::vector<T> JsonArray(const std::string& json) {  // as JsonArrayHelper::JsonArray<T>
  Wrapper<T> w;
  FromJson("{ \"array\": " + json + "}", w, "JsonArray");
  return w.array;
}

// Copies the bytes out, since reading a float through a uint32_t pointer breaks the aliasing
// rules. Comparing bits is stricter than ==, which treats 0.0 and -0.0 as equal.
uint32_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

}  // namespace

TEST(Record, DeclarationOrderAndShortestFloats) {
  Small s;
  s.m_TotalMoves = 12;
  // 0.1f is really about 0.10000000149. The writer must give the shortest text that reads back as
  // the same float, so 0.1 and not the digits of the value widened to double.
  s.m_Distance = 0.1f;
  s.m_Type = Kind::Story;
  s.m_Name = "Vega \"7\"";
  EXPECT_EQ(ToJson(s), R"({"m_TotalMoves":12,"m_Distance":0.1,"m_Type":"Story","m_Name":"Vega \"7\""})");
  // A whole float is written without a decimal point, so the text holds 100, not 100.0.
  s.m_Distance = 100.0f;
  EXPECT_EQ(ToJson(s), R"({"m_TotalMoves":12,"m_Distance":100,"m_Type":"Story","m_Name":"Vega \"7\""})");
}

TEST(Record, RoundTripEverything) {
  Everything e;
  e.m_TotalMoves = -5;
  // This value and the unsigned one below do not fit in int32_t, so a conversion through 32 signed
  // bits would show up in the text.
  e.m_Big = 1234567890123LL;
  e.m_Unsigned = 4000000000u;
  e.m_F = 0.3f;
  e.m_D = 0.1;
  e.m_Flag = true;
  e.m_Name = "ключ ✨";
  e.m_Kind = Kind::XSector;
  e.m_Sub = {7, "seven"};
  e.m_Ints = {1, 2, 3};
  e.m_Floats = {0.1f, -2.5f, 1e-7f};
  e.m_Strings = {"a", "", "c"};
  e.m_Bools = {true, false, true};
  e.m_Subs = {{1, "x"}, {2, "y"}};
  // The same keys go into both containers with zeta first. The expected text has alpha first for
  // the map and zeta first for the ordered pairs.
  e.m_Map = {{"zeta", 1}, {"alpha", 2}};
  e.m_Ordered = {{"zeta", {3, "z"}}, {"alpha", {4, "a"}}};
  e.m_Arr = {0.6f, 0.2f, 0.0f};
  e.m_Quest = "quest3";
  e.m_Kinds = {Kind::Bonus, Kind::Story};

  std::string json = ToJson(e);
  EXPECT_EQ(json,
            R"({"m_TotalMoves":-5,"m_Big":1234567890123,"m_Unsigned":4000000000,"m_F":0.3,"m_D":0.1,)"
            R"("m_Flag":true,"m_Name":"ключ ✨","m_Kind":"XSector","m_Sub":{"m_A":7,"m_B":"seven"},)"
            R"("m_Ints":[1,2,3],"m_Floats":[0.1,-2.5,1e-07],"m_Strings":["a","","c"],"m_Bools":[true,false,true],)"
            R"("m_Subs":[{"m_A":1,"m_B":"x"},{"m_A":2,"m_B":"y"}],"m_Map":{"alpha":2,"zeta":1},)"
            R"("m_Ordered":{"zeta":{"m_A":3,"m_B":"z"},"alpha":{"m_A":4,"m_B":"a"}},"m_Arr":[0.6,0.2,0],)"
            R"("m_Quest":"quest3","m_Kinds":["Bonus","Story"]})");

  // Starts capturing before the read, so the check for zero entries proves that our own output is
  // read without a single warning.
  LogCapture log;
  Everything r;
  ASSERT_TRUE(FromJson(json, r, "Everything"));
  EXPECT_EQ(log.Entries().size(), 0u);
  EXPECT_EQ(r.m_TotalMoves, -5);
  EXPECT_EQ(r.m_Big, 1234567890123LL);
  EXPECT_EQ(r.m_Unsigned, 4000000000u);
  EXPECT_EQ(Bits(r.m_F), Bits(0.3f));
  EXPECT_EQ(r.m_D, 0.1);
  EXPECT_TRUE(r.m_Flag);
  EXPECT_EQ(r.m_Name, "ключ ✨");
  EXPECT_EQ(r.m_Kind, Kind::XSector);
  EXPECT_EQ(r.m_Sub, (Sub{7, "seven"}));
  EXPECT_EQ(r.m_Ints, e.m_Ints);
  EXPECT_EQ(r.m_Floats, e.m_Floats);
  EXPECT_EQ(r.m_Strings, e.m_Strings);
  EXPECT_EQ(r.m_Bools, e.m_Bools);
  EXPECT_EQ(r.m_Subs, e.m_Subs);
  EXPECT_EQ(r.m_Map, e.m_Map);
  EXPECT_EQ(r.m_Ordered, e.m_Ordered);
  EXPECT_EQ(r.m_Arr, e.m_Arr);
  EXPECT_EQ(r.m_Quest, e.m_Quest);
  EXPECT_EQ(r.m_Kinds, e.m_Kinds);
  EXPECT_EQ(ToJson(r), json);  // a record written by us reads back unchanged
}

TEST(Record, EnumByNameAndByNumber) {
  LogCapture log;
  Small s;
  ASSERT_TRUE(FromJson(R"({"m_Type":"Bonus"})", s, "Sector"));
  EXPECT_EQ(s.m_Type, Kind::Bonus);
  ASSERT_TRUE(FromJson(R"({"m_Type":8})", s, "Sector"));
  EXPECT_EQ(s.m_Type, Kind::Story);
  // A number with a fraction part of zero counts as a whole number, so 9.0 selects XSector just as
  // 9 would.
  ASSERT_TRUE(FromJson(R"({"m_Type":9.0})", s, "Sector"));
  EXPECT_EQ(s.m_Type, Kind::XSector);
  EXPECT_EQ(log.Entries().size(), 0u);

  // Unknown name or number: logged, value kept.
  ASSERT_TRUE(FromJson(R"({"m_Type":"Nope"})", s, "Sector"));
  // The record is reused throughout, so XSector here is the value left by the 9.0 read; a refused
  // value must not reset it to Normal.
  EXPECT_EQ(s.m_Type, Kind::XSector);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Sector: m_Type: unknown value \"Nope\""));
  ASSERT_TRUE(FromJson(R"({"m_Type":5})", s, "Sector"));
  EXPECT_EQ(s.m_Type, Kind::XSector);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Sector: m_Type: unknown value 5"));
  ASSERT_TRUE(FromJson(R"({"m_Type":[1]})", s, "Sector"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "m_Type: expected a name or a number, found an array"));
  EXPECT_EQ(s.m_Type, Kind::XSector);
}

// A value missing from the name table is not lost: 42 is written as a number, without quotes.
TEST(Record, EnumValueNotInTableIsWrittenAsNumber) {
  Small s;
  s.m_Type = static_cast<Kind>(42);
  EXPECT_EQ(ToJson(s), R"({"m_TotalMoves":0,"m_Distance":0,"m_Type":42,"m_Name":"n"})");
}

// Missing members keep what the record already holds, not the default of a new record:
// m_TotalMoves is still 2 after reading an empty object. Unknown members, nested ones included,
// are skipped without a log entry.
TEST(Record, MissingAndUnknownMembers) {
  LogCapture log;
  Small s;
  s.m_Name = "kept";
  ASSERT_TRUE(FromJson(R"({"zzz":1,"m_TotalMoves":2,"other":{"deep":[1,2]}})", s, "Statistics"));
  EXPECT_EQ(s.m_TotalMoves, 2);
  EXPECT_EQ(s.m_Name, "kept");
  EXPECT_EQ(log.Entries().size(), 0u);
  ASSERT_TRUE(FromJson("{}", s, "Statistics"));
  EXPECT_EQ(s.m_TotalMoves, 2);
}

TEST(Record, MembersInAnotherOrderAreRead) {
  Small s;
  ASSERT_TRUE(FromJson(R"({"m_Name":"z","m_Type":"Story","m_Distance":1.5,"m_TotalMoves":3})", s, "S"));
  EXPECT_EQ(s.m_TotalMoves, 3);
  EXPECT_EQ(s.m_Distance, 1.5f);
  EXPECT_EQ(s.m_Type, Kind::Story);
  EXPECT_EQ(s.m_Name, "z");
}

// A member of the wrong type does not fail the read. FromJson still returns true, the member keeps
// its value and one bad part does not stop its neighbours, as m_B shows after the refused m_A.
TEST(Record, WrongTypeIsLoggedAndKept) {
  LogCapture log;
  Everything e;
  e.m_TotalMoves = 5;
  e.m_Name = "name";
  e.m_Ints = {9};
  ASSERT_TRUE(FromJson(R"({"m_TotalMoves":"x","m_Name":12,"m_Ints":{"a":1},"m_Flag":1,)"
                       R"("m_Sub":{"m_A":"q","m_B":"ok"},"m_Subs":[{"m_A":true},3],"m_F":"0.5"})",
                       e, "Statistics"));
  EXPECT_EQ(e.m_TotalMoves, 5);
  EXPECT_EQ(e.m_Name, "name");
  EXPECT_EQ(e.m_Ints, std::vector<int32_t>{9});
  EXPECT_FALSE(e.m_Flag);
  EXPECT_EQ(e.m_Sub.m_A, 1);
  EXPECT_EQ(e.m_Sub.m_B, "ok");
  ASSERT_EQ(e.m_Subs.size(), 2u);  // the array was read; the bad element parts stay default
  EXPECT_EQ(e.m_Subs[0].m_A, 1);
  EXPECT_EQ(e.m_Subs[1], Sub{});
  EXPECT_EQ(e.m_F, 0.0f);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Statistics: m_TotalMoves: expected a number, found a string"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Statistics: m_Name: expected a string, found 12"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Statistics: m_Ints: expected an array, found an object"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Statistics: m_Flag: expected a boolean, found 1"));
  // The logged name is the full path from the label given to FromJson: a dot for a nested member
  // and an index in brackets for an array element.
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Statistics: m_Sub.m_A: expected a number, found a string"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Statistics: m_Subs[0].m_A: expected a number, found a boolean"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Statistics: m_Subs[1]: expected an object, found 3"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Statistics: m_F: expected a number, found a string"));
}

TEST(Record, NumbersConvertOnlyWhenExact) {
  LogCapture log;
  Everything e;
  // -9007199254740993 is -(2^53 + 1), which a double cannot hold. Reading it exactly shows that
  // 64-bit integers do not pass through floating point.
  ASSERT_TRUE(FromJson(R"({"m_TotalMoves":5.0,"m_F":3,"m_D":2,"m_Big":-9007199254740993})", e, "N"));
  EXPECT_EQ(e.m_TotalMoves, 5);
  EXPECT_EQ(e.m_F, 3.0f);
  EXPECT_EQ(e.m_D, 2.0);
  EXPECT_EQ(e.m_Big, -9007199254740993LL);
  EXPECT_EQ(log.Entries().size(), 0u);

  // The 5 comes from the read above. As cutting 5.5 short would give 5 too, the warning is what
  // shows that the number was refused.
  ASSERT_TRUE(FromJson(R"({"m_TotalMoves":5.5})", e, "N"));
  EXPECT_EQ(e.m_TotalMoves, 5);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "N: m_TotalMoves: expected a whole number, found 5.5"));
}

// A number beyond its member's range is clamped to the range, never converted out of it, and
// the log names the member and the value used.
TEST(Record, NumbersBeyondTheirRangeAreClampedAndLogged) {
  // One row: the text to read, a check on the resulting record and a part of the warning that must
  // be logged.
  struct Case {
    const char* json;
    std::function<bool(const Everything&)> holds;
    const char* logged;
  };
  // Several rows sit right at a limit. 2147483648 is INT32_MAX + 1; 9223372036854775808 is 2^63,
  // one above INT64_MAX; 9.3e18 is just past the same limit but written as a floating-point
  // number. 1e39 is an ordinary double, yet above the largest float of about 3.4e38.
  const Case cases[] = {
      {R"({"m_TotalMoves":3000000000})", [](const Everything& e) { return e.m_TotalMoves == INT32_MAX; },
       "N: m_TotalMoves: value 3000000000 is out of range; 2147483647 is used"},
      {R"({"m_TotalMoves":2147483648})", [](const Everything& e) { return e.m_TotalMoves == INT32_MAX; },
       "value 2147483648 is out of range; 2147483647 is used"},
      {R"({"m_TotalMoves":-1e308})", [](const Everything& e) { return e.m_TotalMoves == INT32_MIN; },
       "m_TotalMoves: value -1e+308 is out of range; -2147483648 is used"},
      {R"({"m_Big":-1e308})", [](const Everything& e) { return e.m_Big == INT64_MIN; },
       "m_Big: value -1e+308 is out of range; -9223372036854775808 is used"},
      {R"({"m_Big":1e38})", [](const Everything& e) { return e.m_Big == INT64_MAX; },
       "m_Big: value 1e+38 is out of range; 9223372036854775807 is used"},
      {R"({"m_Big":9223372036854775808})", [](const Everything& e) { return e.m_Big == INT64_MAX; },
       "m_Big: value 9223372036854775808 is out of range"},
      {R"({"m_Big":9.3e18})", [](const Everything& e) { return e.m_Big == INT64_MAX; }, "m_Big: value 9.3e+18"},
      {R"({"m_Unsigned":-1})", [](const Everything& e) { return e.m_Unsigned == 0u; },
       "N: m_Unsigned: value -1 is out of range; 0 is used"},
      {R"({"m_F":1e300})", [](const Everything& e) { return e.m_F == std::numeric_limits<float>::max(); },
       "N: m_F: value 1e+300 is out of range; 3.4028235e+38 is used"},
      {R"({"m_F":-1e39})", [](const Everything& e) { return e.m_F == -std::numeric_limits<float>::max(); },
       "N: m_F: value -1e+39 is out of range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // Log and record are new for each row, so a warning or value from an earlier row cannot
    // satisfy a later one.
    LogCapture log;
    Everything e;
    ASSERT_TRUE(FromJson(c.json, e, "N"));
    EXPECT_TRUE(c.holds(e));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, c.logged)) << c.logged;
  }
  // The largest float must survive its own shortest text. Read as a double, 3.4028235e38 lies
  // slightly above that float, and it must still end as the largest float and not as infinity.
  Everything e;
  ASSERT_TRUE(FromJson(R"({"m_F":3.4028235e38})", e, "N"));
  EXPECT_EQ(e.m_F, 3.4028235e38f);
}

// Two of the texts hold a complete m_TotalMoves of 1 before the mistake. The record must still
// show 77, so no member may be assigned until the whole text has been parsed.
TEST(Record, MalformedTextIsLoggedAndLeavesTheRecordUntouched) {
  const char* bad[] = {
      R"({"m_TotalMoves":)",
      R"({"m_TotalMoves":1,})",
      "",
      "not json",
      R"({"m_TotalMoves":1} extra)",
  };
  for (const char* text : bad) {
    LogCapture log;
    Small s;
    s.m_TotalMoves = 77;
    EXPECT_FALSE(FromJson(text, s, "Statistics")) << text;
    EXPECT_EQ(s.m_TotalMoves, 77) << text;
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Statistics: malformed JSON")) << text;
  }
  // Valid JSON of the wrong top-level shape: also refused, untouched.
  LogCapture log;
  Small s;
  s.m_TotalMoves = 77;
  EXPECT_FALSE(FromJson("[1,2]", s, "Statistics"));
  EXPECT_FALSE(FromJson("12", s, "Statistics"));
  EXPECT_EQ(s.m_TotalMoves, 77);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Statistics: expected an object, found an array"));
}

// Nesting is limited to 64 levels, because 100000 open brackets could exhaust the stack of a
// recursive reader. The limit is tried on unclosed and closed arrays, inside a member and through
// the array wrapper, and the record keeps its value of 3.
TEST(Record, DeeplyNestedInputIsRejectedWithoutCrash) {
  LogCapture log;
  Everything e;
  e.m_TotalMoves = 3;
  EXPECT_FALSE(FromJson(std::string(100000, '['), e, "Deep"));
  EXPECT_FALSE(FromJson(std::string(100000, '[') + std::string(100000, ']'), e, "Deep"));
  std::string deepMember = R"({"m_Sub":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
  EXPECT_FALSE(FromJson(deepMember, e, "Deep"));
  EXPECT_EQ(e.m_TotalMoves, 3);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Deep: malformed JSON: nesting deeper than 64 levels"));
  std::vector<Small> v;
  EXPECT_TRUE(JsonArray<Small>(std::string(100000, '[')).empty());
}

TEST(Record, ArraysOfRecordsAsJsonArrayHelper) {
  LogCapture log;
  EXPECT_TRUE(JsonArray<Small>("[]").empty());
  auto v = JsonArray<Small>(R"([{"m_TotalMoves":1,"m_Type":"Bonus"},{"m_TotalMoves":2,"m_Name":"two"}])");
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0].m_TotalMoves, 1);
  EXPECT_EQ(v[0].m_Type, Kind::Bonus);
  EXPECT_EQ(v[0].m_Name, "n");  // missing member keeps its constructed value
  EXPECT_EQ(v[1].m_Name, "two");
  EXPECT_EQ(log.Entries().size(), 0u);

  // Top-level arrays work directly too.
  std::vector<Small> direct;
  ASSERT_TRUE(FromJson("[]", direct, "List"));
  EXPECT_TRUE(direct.empty());
  ASSERT_TRUE(FromJson(R"([{"m_TotalMoves":4}])", direct, "List"));
  ASSERT_EQ(direct.size(), 1u);
  EXPECT_EQ(direct[0].m_TotalMoves, 4);
  EXPECT_EQ(ToJson(direct), R"([{"m_TotalMoves":4,"m_Distance":0,"m_Type":"Normal","m_Name":"n"}])");
  // An object offered to a list is refused as a whole: the result is false and the one element
  // read before stays.
  EXPECT_FALSE(FromJson(R"({"a":1})", direct, "List"));
  EXPECT_EQ(direct.size(), 1u);
}

TEST(Record, MapsAsObjects) {
  std::map<std::string, Small> m;
  // Inserted b first, yet a is expected first in the text, since std::map is walked in key order.
  m["b"].m_TotalMoves = 2;
  m["a"].m_TotalMoves = 1;
  std::string json = ToJson(m);
  EXPECT_EQ(json, R"({"a":{"m_TotalMoves":1,"m_Distance":0,"m_Type":"Normal","m_Name":"n"},)"
                  R"("b":{"m_TotalMoves":2,"m_Distance":0,"m_Type":"Normal","m_Name":"n"}})");
  std::map<std::string, Small> back;
  ASSERT_TRUE(FromJson(json, back, "Map"));
  EXPECT_EQ(back.size(), 2u);
  EXPECT_EQ(back["b"].m_TotalMoves, 2);

  // Insertion-ordered map keeps the document order.
  std::vector<std::pair<std::string, int>> ordered;
  ASSERT_TRUE(FromJson(R"({"z":1,"a":2,"m":3})", ordered, "Ordered"));
  ASSERT_EQ(ordered.size(), 3u);
  EXPECT_EQ(ordered[0].first, "z");
  EXPECT_EQ(ordered[2].first, "m");
  EXPECT_EQ(ToJson(ordered), R"({"z":1,"a":2,"m":3})");
}

TEST(Record, PropertiesGoThroughTheirSetters) {
  Clamped c;
  // 25.5 goes through SetDistanceDone, which cuts it to the distance of 10 read just before.
  ASSERT_TRUE(FromJson(R"({"Distance":10,"DistanceDone":25.5,"SectorType":"Story"})", c, "Sector"));
  EXPECT_EQ(c.Distance(), 10.0f);
  EXPECT_EQ(c.DistanceDone(), 10.0f);  // clamped by the setter
  EXPECT_EQ(c.Type(), Kind::Story);
  EXPECT_EQ(ToJson(c), R"({"Distance":10,"DistanceDone":10,"SectorType":"Story"})");
  LogCapture log;
  ASSERT_TRUE(FromJson(R"({"DistanceDone":"far"})", c, "Sector"));
  EXPECT_EQ(c.DistanceDone(), 10.0f);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Sector: DistanceDone: expected a number"));
}

// An empty optional is written as null, and null empties it again. A plain string has no such
// state, so null turns "x" into an empty string instead of leaving it alone.
TEST(Record, OptionalAndNullStrings) {
  Everything e;
  EXPECT_NE(ToJson(e).find(R"("m_Quest":null)"), std::string::npos);
  e.m_Quest = "q";
  e.m_Name = "x";
  ASSERT_TRUE(FromJson(R"({"m_Quest":null,"m_Name":null})", e, "N"));
  EXPECT_FALSE(e.m_Quest.has_value());
  EXPECT_EQ(e.m_Name, "");
}

// A length mismatch is a warning, not a failure. The elements present are stored, here 5 and 6,
// and the third keeps its default of 1.5.
TEST(Record, StdArrayLengthMismatchIsLogged) {
  LogCapture log;
  Everything e;
  ASSERT_TRUE(FromJson(R"({"m_Arr":[5,6]})", e, "Ship"));
  EXPECT_EQ(e.m_Arr[0], 5.0f);
  EXPECT_EQ(e.m_Arr[1], 6.0f);
  EXPECT_EQ(e.m_Arr[2], 1.5f);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Ship: m_Arr: expected 3 elements, found 2"));
}

// The bytes 0xff and 0xfe never occur in UTF-8. Each is replaced by U+FFFD, whose encoding is EF
// BF BD, so the text stays valid; the nlohmann parser throws on invalid UTF-8.
TEST(Record, InvalidUtf8IsWrittenAsValidJson) {
  Small s;
  s.m_Name = "bad \xff\xfe";
  std::string json = ToJson(s);
  auto j = nlohmann::json::parse(json);  // must not throw
  EXPECT_EQ(j["m_Name"].get<std::string>(), "bad \xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(Record, RandomFloatsRoundTripBitExact) {
  // The fixed seed gives the same sequence on each run, so a failing value can be found again.
  std::mt19937 rng(11);
  Everything e;
  for (int i = 0; i < 20000; ++i) {
    uint32_t u = rng();
    float f;
    std::memcpy(&f, &u, 4);
    // Random bits also produce infinities and NaNs, about one in 256, and JSON has no number for
    // them.
    if (std::isfinite(f)) e.m_Floats.push_back(f);
  }
  Everything r;
  ASSERT_TRUE(FromJson(ToJson(e), r, "Floats"));
  ASSERT_EQ(r.m_Floats.size(), e.m_Floats.size());
  for (size_t i = 0; i < e.m_Floats.size(); ++i) ASSERT_EQ(Bits(r.m_Floats[i]), Bits(e.m_Floats[i]));
}

// Reads a record list from one branch of a tree that is already parsed, without going back to
// text. The tree must be checked before j is dereferenced.
TEST(Record, FromJsonValueReadsAParsedTree) {
  auto j = engine::ParseJson(R"({"list":[{"m_TotalMoves":6}]})");
  ASSERT_TRUE(j);
  std::vector<Small> v;
  ASSERT_TRUE(engine::FromJsonValue(j->at("list"), v, "Parsed"));
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].m_TotalMoves, 6);
}
