/*
 * Pins down how floats and strings become JSON text and how such text is read back. A number goes
 * from float to text through FormatFloat and returns through strtof, strtod or ParseJson, and the
 * two ends are compared by bit pattern, so that even the sign of zero counts. Strings go through
 * QuoteJson or DumpJson with invalid UTF-8 on purpose, and ParseJson is given malformed and deeply
 * nested text that it must refuse. The tests share no state, and the random ones use fixed seeds,
 * so a failure repeats.
 */
#include "engine/data/Json.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "engine/core/Log.h"

using engine::FormatFloat;
using engine::LogCapture;
using engine::LogLevel;
using engine::ParseJson;

namespace {
// Comparing bits tells 0.0f (0x00000000) from -0.0f (0x80000000), which == treats as equal.
uint32_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}
float FromBits(uint32_t u) {
  float f;
  std::memcpy(&f, &u, sizeof f);
  return f;
}
}  // namespace

// The texts have just enough digits to identify the float. Negative zero is "-0.0" because a JSON
// reader may take "-0" for an integer, which has no signed zero.
TEST(FormatFloat, Table) {
  struct Row {
    float value;
    const char* text;
  } rows[] = {
      {0.1f, "0.1"},
      {1e-7f, "1e-07"},
      {3.4028235e38f, "3.4028235e+38"},
      {100.0f, "100"},
      {-0.5f, "-0.5"},
      {1.0f, "1"},
      {0.0f, "0"},
      {-0.0f, "-0.0"},
      {0.7f, "0.7"},
      {1.5f, "1.5"},
      {16777216.0f, "16777216"},
      {123456.79f, "123456.79"},
      {FLT_MIN, "1.1754944e-38"},
      {1e-45f, "1e-45"},
      {-2.75f, "-2.75"},
      {1e20f, "1e+20"},
  };
  for (const auto& r : rows) EXPECT_EQ(FormatFloat(r.value), r.text) << r.text;
}

TEST(FormatFloat, NonFiniteIsWrittenAsZeroWithWarning) {
  LogCapture log;
  EXPECT_EQ(FormatFloat(std::numeric_limits<float>::quiet_NaN()), "0");
  EXPECT_EQ(FormatFloat(std::numeric_limits<float>::infinity()), "0");
  EXPECT_EQ(FormatFloat(-std::numeric_limits<float>::infinity()), "0");
  EXPECT_EQ(engine::FormatDouble(std::nan("")), "0");
  EXPECT_EQ(log.CountLevel(LogLevel::Warning), 4);
}

TEST(FormatFloat, RandomFloatsRoundTripBitExact) {
  std::mt19937 rng(20240601);
  int checked = 0;
  for (int i = 0; i < 200000; ++i) {
    // Raw bit patterns reach every exponent, subnormals included. About 1 in 256 has all exponent
    // bits set, an infinity or NaN, so some 780 of the 200000 are skipped below.
    float f = FromBits(rng());
    if (!std::isfinite(f)) continue;
    std::string s = FormatFloat(f);
    // Through the C library, as any reader would.
    float back = std::strtof(s.c_str(), nullptr);
    ASSERT_EQ(Bits(back), Bits(f)) << s;
    // Through a double and back to float, as our record reader does (nlohmann reads numbers
    // as double); every tenth through ParseJson itself.
    ASSERT_EQ(Bits(static_cast<float>(std::strtod(s.c_str(), nullptr))), Bits(f)) << s;
    if (i % 10 == 0) {
      auto j = ParseJson(s);
      ASSERT_TRUE(j) << s;
      ASSERT_EQ(Bits(j->get<float>()), Bits(f)) << s;
    }
    ++checked;
  }
  EXPECT_GT(checked, 190000);
}

TEST(FormatFloat, DoubleRoundingCaseReadsBackThroughDouble) {
  // 0x15ae43fd: its shortest text "7.038531e-26" reads back to a neighbour when parsed into a
  // double first and then narrowed (as nlohmann + our reader do). FormatFloat adds digits.
  for (uint32_t bits : {0x15ae43fdu, 0x95ae43fdu}) {
    float f = FromBits(bits);
    std::string s = FormatFloat(f);
    // strtof rounds once, from decimal to float; strtod and the cast round twice, and the first
    // rounding can move a value close to the middle of two floats exactly onto it, from where the
    // cast picks the wrong one. The text must survive both ways.
    EXPECT_EQ(Bits(std::strtof(s.c_str(), nullptr)), bits) << s;
    EXPECT_EQ(Bits(static_cast<float>(std::strtod(s.c_str(), nullptr))), bits) << s;
    auto j = ParseJson(s);
    ASSERT_TRUE(j);
    EXPECT_EQ(Bits(j->get<float>()), bits) << s;
  }
}

TEST(FormatFloat, JsonFloatDumpsShortThroughNlohmann) {
  engine::OrderedJson j;
  // A plain 0.1f would widen to a double and dump as 0.10000000149011612.
  j["a"] = engine::JsonFloat(0.1f);
  j["b"] = engine::JsonFloat(-0.5f);
  EXPECT_EQ(engine::DumpJson(j), R"({"a":0.1,"b":-0.5})");
}

TEST(ParseJson, ValidAndMalformed) {
  auto j = ParseJson(R"({"a": [1, 2.5, "x", true, null]})");
  ASSERT_TRUE(j);
  EXPECT_EQ(j->at("a").size(), 5u);

  std::string error;
  EXPECT_FALSE(ParseJson("{\n  \"a\": [1, 2,\n  ]\n}", &error));
  EXPECT_NE(error.find("line 3, column"), std::string::npos) << error;

  EXPECT_FALSE(ParseJson("", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(ParseJson("{\"a\":1} trailing", &error));
  EXPECT_FALSE(ParseJson("\"bad \xff utf8\"", &error));
  EXPECT_FALSE(ParseJson("1e999", &error));
  EXPECT_FALSE(ParseJson("nul", &error));
}

TEST(ParseJson, DepthLimit) {
  std::string error;
  // 100000 '[' (unterminated) and a complete deep array: rejected, no crash.
  EXPECT_FALSE(ParseJson(std::string(100000, '['), &error));
  EXPECT_NE(error.find("nesting deeper than 64"), std::string::npos) << error;
  // Every bracket is closed here, so the text is valid JSON and only the depth can be the reason
  // to refuse it.
  std::string deep = std::string(100000, '[') + std::string(100000, ']');
  EXPECT_FALSE(ParseJson(deep, &error));
  EXPECT_NE(error.find("nesting"), std::string::npos) << error;
  std::string deepObj;
  for (int i = 0; i < 50000; ++i) deepObj += "{\"a\":";
  deepObj += "1";
  for (int i = 0; i < 50000; ++i) deepObj += "}";
  EXPECT_FALSE(ParseJson(deepObj, &error));

  // Exactly the limit is accepted, one more is not.
  std::string at64 = std::string(64, '[') + std::string(64, ']');
  std::string at65 = std::string(65, '[') + std::string(65, ']');
  EXPECT_TRUE(ParseJson(at64));
  EXPECT_FALSE(ParseJson(at65));
  // The third argument is the depth limit; the number inside the brackets is no level of its own.
  EXPECT_TRUE(ParseJson("[[1]]", nullptr, 2));
  EXPECT_FALSE(ParseJson("[[1]]", nullptr, 1));
  EXPECT_TRUE(ParseJson("[1]", nullptr, 1));
}

TEST(DumpJson, InvalidUtf8IsReplacedNotThrown) {
  engine::OrderedJson j = std::string("bad \xff\xfe end");
  std::string out = engine::DumpJson(j);
  EXPECT_EQ(out, "\"bad \xEF\xBF\xBD\xEF\xBF\xBD end\"");
  EXPECT_EQ(engine::DumpJson(engine::OrderedJson{{"k", 1}}, 2), "{\n  \"k\": 1\n}");
}

TEST(AppendJsonString, EscapesAndReplaces) {
  EXPECT_EQ(engine::QuoteJson("a\"b\\c"), R"("a\"b\\c")");
  EXPECT_EQ(engine::QuoteJson("\n\t\r\b\f\x01\x1f"), R"("\n\t\r\b\f\u0001\u001f")");
  EXPECT_EQ(engine::QuoteJson("ключ ✨ 𝄞"), "\"ключ ✨ 𝄞\"");
  // Invalid: lone continuation, truncated sequence, overlong, surrogate, beyond U+10FFFF.
  EXPECT_EQ(engine::QuoteJson("\x80"), "\"\xEF\xBF\xBD\"");
  // E2 9C is a correct start of a three-byte character, so both bytes together give one
  // replacement.
  EXPECT_EQ(engine::QuoteJson("a\xE2\x9C"), "\"a\xEF\xBF\xBD\"");
  EXPECT_EQ(engine::QuoteJson("\xC0\xAF"), "\"\xEF\xBF\xBD\xEF\xBF\xBD\"");
  // After ED only 80 to 9F may follow, so ED, A0 and 80 are each replaced alone: three
  // replacements.
  EXPECT_EQ(engine::QuoteJson("\xED\xA0\x80"), "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"");
  EXPECT_EQ(engine::QuoteJson("\xF4\x90\x80\x80"), "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"");
  EXPECT_EQ(engine::QuoteJson(std::string("\0", 1)), R"("\u0000")");
  // Whatever the bytes, the result is valid JSON.
  std::mt19937 rng(5);
  for (int i = 0; i < 2000; ++i) {
    std::string s(rng() % 40, '\0');
    for (auto& c : s) c = static_cast<char>(rng());
    auto j = ParseJson(engine::QuoteJson(s));
    ASSERT_TRUE(j);
    ASSERT_TRUE(j->is_string());
  }
}
