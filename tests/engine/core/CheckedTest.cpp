// Checked conversion of numbers from outside and saturating counters: every edge the stored
// profile and the designer data can reach (UBSan in the sanitizer build turns any conversion out
// of range here into a failure).
#include "engine/core/Checked.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/Log.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int32_t kI32Max = std::numeric_limits<int32_t>::max();
constexpr int32_t kI32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kI64Max = std::numeric_limits<int64_t>::max();
constexpr int64_t kI64Min = std::numeric_limits<int64_t>::min();

// The fraction is cut off towards zero before the range is judged: 2147483647.9 becomes 2147483647
// and is in range, while 2147483648.0 is one too many. Values out of range give the nearer limit,
// and NaN, which has no nearer limit, gives 0.
TEST(Checked, DoublesToInt32) {
  struct Case {
    double in;
    int32_t out;
    bool inRange;
  };
  const Case cases[] = {
      {0.0, 0, true},
      {2.7, 2, true},
      {-2.7, -2, true},
      {2147483647.0, kI32Max, true},
      {2147483647.9, kI32Max, true},
      {2147483648.0, kI32Max, false},
      {-2147483648.0, kI32Min, true},
      {-2147483648.9, kI32Min, true},
      {-2147483649.0, kI32Min, false},
      {2.15e9, kI32Max, false},
      {1e38, kI32Max, false},
      {1e308, kI32Max, false},
      {-1e308, kI32Min, false},
      {kInf, kI32Max, false},
      {-kInf, kI32Min, false},
      {kNaN, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    auto r = engine::CheckedNumber<int32_t>(c.in);
    EXPECT_EQ(r.value, c.out);
    EXPECT_EQ(r.inRange, c.inRange);
  }
  // The second argument replaces 0 as the result for NaN.
  EXPECT_EQ(engine::CheckedNumber<int32_t>(kNaN, 7).value, 7);
}

// The largest int64_t, 2^63 - 1, has no exact double and rounds up to 2^63. A plain "not greater
// than the maximum" test in doubles would therefore let 2^63 through, and converting it is
// undefined behaviour. The two cases on either side of that edge guard against this.
TEST(Checked, FloatingToInt64AndUnsigned) {
  struct Case {
    double in;
    int64_t out;
    bool inRange;
  };
  const Case cases[] = {
      {9.2e18, 9200000000000000000LL, true},
      {9223372036854774784.0, 9223372036854774784LL, true},  // the largest double below 2^63
      {9223372036854775808.0, kI64Max, false},               // 2^63 itself
      {9.3e18, kI64Max, false},
      {1e38, kI64Max, false},
      {-9223372036854775808.0, kI64Min, true},
      {-1e308, kI64Min, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    auto r = engine::CheckedNumber<int64_t>(c.in);
    EXPECT_EQ(r.value, c.out);
    EXPECT_EQ(r.inRange, c.inRange);
  }
  // A float's 1e38 (as stored for experience and credits) to a 64-bit count.
  EXPECT_EQ(engine::CheckedNumber<int64_t>(1e38f).value, kI64Max);
  // A negative number becomes 0, the lowest unsigned value, instead of wrapping to a huge one.
  EXPECT_EQ(engine::CheckedNumber<uint32_t>(-1.0).value, 0u);
  EXPECT_FALSE(engine::CheckedNumber<uint32_t>(-1.0).inRange);
  EXPECT_EQ(engine::CheckedNumber<uint32_t>(-0.5).value, 0u);
  EXPECT_TRUE(engine::CheckedNumber<uint32_t>(-0.5).inRange);  // truncates to 0
  // 2^64 is about 1.845e19, so 1.9e19 lies just above the unsigned range.
  EXPECT_EQ(engine::CheckedNumber<uint64_t>(1.9e19).value, std::numeric_limits<uint64_t>::max());
}

TEST(Checked, IntegersAndFloatsBetweenWidths) {
  EXPECT_EQ(engine::CheckedNumber<int32_t>(int64_t{3000000000}).value, kI32Max);
  EXPECT_EQ(engine::CheckedNumber<int32_t>(int64_t{-3000000000}).value, kI32Min);
  // 2^63 is positive here but would turn negative if it were cast to a signed 64-bit number before
  // the comparison, and the result would then be the wrong limit.
  EXPECT_EQ(engine::CheckedNumber<int32_t>(uint64_t{1} << 63).value, kI32Max);
  EXPECT_EQ(engine::CheckedNumber<uint32_t>(int64_t{-5}).value, 0u);
  EXPECT_EQ(engine::CheckedNumber<int64_t>(std::numeric_limits<uint64_t>::max()).value, kI64Max);
  // -32768 is the lowest int16_t and still fits; one less does not.
  EXPECT_TRUE(engine::CheckedNumber<int16_t>(int64_t{-32768}).inRange);
  EXPECT_FALSE(engine::CheckedNumber<int16_t>(int64_t{-32769}).inRange);
  // The largest float is about 3.4e38. Larger doubles stop at that finite value and do not become
  // infinity.
  EXPECT_EQ(engine::CheckedNumber<float>(1e308).value, std::numeric_limits<float>::max());
  EXPECT_EQ(engine::CheckedNumber<float>(-1e308).value, std::numeric_limits<float>::lowest());
  EXPECT_FALSE(engine::CheckedNumber<float>(1e39).inRange);
  // 0.1 has no exact float, but losing precision is ordinary rounding, not a clamp.
  EXPECT_EQ(engine::CheckedNumber<float>(0.1).value, 0.1f);
}

TEST(Checked, CountersSaturateInsteadOfWrapping) {
  EXPECT_EQ(engine::SaturatingAdd(kI32Max, 1), kI32Max);
  EXPECT_EQ(engine::SaturatingAdd(kI32Min, -1), kI32Min);
  EXPECT_EQ(engine::SaturatingAdd(kI32Max - 1, 1), kI32Max);
  // The amount added may be wider than the counter. Narrowed to 32 bits first, 2^40 would become 0
  // and the sum would be 5, so the addition has to see the full value.
  EXPECT_EQ(engine::SaturatingAdd(int32_t{5}, int64_t{1} << 40), kI32Max);
  EXPECT_EQ(engine::SaturatingAdd(int32_t{5}, -(int64_t{1} << 40)), kI32Min);
  EXPECT_EQ(engine::SaturatingAdd(kI64Max, int64_t{1}), kI64Max);
  EXPECT_EQ(engine::SaturatingAdd(kI64Max, 1000LL), kI64Max);
  EXPECT_EQ(engine::SaturatingAdd(kI64Min, -1LL), kI64Min);
  EXPECT_EQ(engine::SaturatingAdd(int64_t{40}, 2), 42);
  // 2^62 times 4 is 2^64, which wraps to 0 in 64 bits. The limit chosen follows the sign of the
  // true product, so multiplying by -4 gives the minimum.
  EXPECT_EQ(engine::SaturatingMul(int64_t{1} << 62, 4), kI64Max);
  EXPECT_EQ(engine::SaturatingMul(int64_t{1} << 62, -4), kI64Min);
  EXPECT_EQ(engine::SaturatingMul(int32_t{6}, 7), 42);
}

// The place text decides what counts as already logged: 1e38 and 2e38 share one, so the second is
// clamped silently. The 12 at the other place is in range and logs nothing, which leaves -1e308
// there to be reported. Four calls thus make two entries.
TEST(Checked, AClampedValueIsLoggedOnceWithItsPlace) {
  engine::LogCapture log;
  EXPECT_EQ(engine::ClampedNumber<int32_t>(1e38, "maps/a.json:3 rows"), kI32Max);
  EXPECT_EQ(engine::ClampedNumber<int32_t>(2e38, "maps/a.json:3 rows"), kI32Max);
  EXPECT_EQ(engine::ClampedNumber<int32_t>(12.0, "maps/a.json:4 columns"), 12);
  EXPECT_EQ(engine::ClampedNumber<int32_t>(-1e308, "maps/a.json:4 columns"), kI32Min);
  int rows = 0, columns = 0;
  for (const auto& e : log.Entries()) {
    // Comparing find with 0 requires the message to begin with the place.
    rows += e.message.find("maps/a.json:3 rows: the value 1e+38 is out of range; 2147483647 is used") == 0 ? 1 : 0;
    columns += e.message.find("maps/a.json:4 columns: the value -1e+308 is out of range") == 0 ? 1 : 0;
  }
  EXPECT_EQ(rows, 1);
  EXPECT_EQ(columns, 1);
  EXPECT_EQ(log.Entries().size(), 2u);
}

}  // namespace
