/*
 * Checks the random source by drawing through static calls and comparing the results with known
 * bounds or with an earlier run. The generator and its queues of scripted values are static state,
 * so the tests seed or clear them before relying on a sequence. Scripted values are handed out
 * ahead of generated ones, and cosmetic draws come from a second stream with its own seed.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/core/Random.h"

using engine::Random;

TEST(Random, IntegerRangeExcludesTheTopAndFallsBackToTheBottom) {
  Random::Seed(7);
  std::map<int, int> seen;
  // Three values are possible, so 2000 draws give about 667 of each; the bound of 500 below leaves
  // room for chance.
  for (int i = 0; i < 2000; ++i) ++seen[Random::Range(3, 6)];
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen.count(6), 0u);
  EXPECT_GT(seen[3], 500);
  EXPECT_EQ(Random::Range(5, 5), 5);
  // A top below the bottom is treated like an empty range and gives the bottom, not an error.
  EXPECT_EQ(Random::Range(5, 2), 5);
}

TEST(Random, FloatRangeStaysInsideBothEnds) {
  Random::Seed(9);
  for (int i = 0; i < 5000; ++i) {
    float v = Random::Range(-1.0f, 2.0f);
    ASSERT_GE(v, -1.0f);
    ASSERT_LE(v, 2.0f);
    float u = Random::Value();
    ASSERT_GE(u, 0.0f);
    ASSERT_LE(u, 1.0f);
  }
}

TEST(Random, SameSeedSameSequence) {
  Random::Seed(42);
  std::vector<int> a;
  for (int i = 0; i < 20; ++i) a.push_back(Random::Range(0, 1000));
  Random::Seed(42);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(0, 1000), a[static_cast<size_t>(i)]);
}

TEST(Random, QueuedDrawsComeFirstAndAreClamped) {
  Random::ClearQueues();
  Random::QueueInts({2, 99, -5});
  Random::QueueFloats({0.25f, 7.0f});
  EXPECT_EQ(Random::Range(0, 10), 2);
  EXPECT_EQ(Random::Range(0, 10), 9) << "a scripted draw never reaches the exclusive top";
  EXPECT_EQ(Random::Range(0, 10), 0);
  EXPECT_FLOAT_EQ(Random::Value(), 0.25f);
  // Value and the float Range take from the same queue. Here 7 is cut to 3, as the float top is
  // inclusive.
  EXPECT_FLOAT_EQ(Random::Range(1.0f, 3.0f), 3.0f);
  EXPECT_EQ(Random::QueuedInts(), 0u);
  EXPECT_EQ(Random::QueuedFloats(), 0u);
}

// Presentation draws from its own stream: any number of cosmetic draws leave the
// game's sequence where it was, and scripted game draws are not taken by them.
TEST(Random, CosmeticDrawsLeaveTheGameStreamAlone) {
  Random::ClearQueues();
  Random::Seed(42);
  std::vector<int> plain;
  for (int i = 0; i < 20; ++i) plain.push_back(Random::Range(0, 1000));

  Random::Seed(42);
  Random::QueueInts({7});
  Random::QueueFloats({0.5f});
  std::vector<int> mixed;
  for (int i = 0; i < 20; ++i) {
    for (int k = 0; k < i; ++k) {
      float c = engine::CosmeticRandom::Range(-30.0f, 30.0f);
      ASSERT_GE(c, -30.0f);
      ASSERT_LE(c, 30.0f);
      int n = engine::CosmeticRandom::Range(3, 6);
      ASSERT_GE(n, 3);
      ASSERT_LT(n, 6);
    }
    if (i == 0) {
      EXPECT_EQ(Random::Range(0, 1000), 7) << "the scripted draw is the game's";
      EXPECT_FLOAT_EQ(Random::Value(), 0.5f);
      // Starts the sequence over after the scripted draws, so that mixed lines up with plain from
      // the first element.
      Random::Seed(42);
    }
    mixed.push_back(Random::Range(0, 1000));
  }
  EXPECT_EQ(mixed, plain);

  // Seeding the game's stream does not reset the cosmetic one.
  engine::CosmeticRandom::Seed(5);
  const float first = engine::CosmeticRandom::Value();
  engine::CosmeticRandom::Seed(5);
  Random::Seed(1);
  EXPECT_FLOAT_EQ(engine::CosmeticRandom::Value(), first);
  EXPECT_NE(engine::CosmeticRandom::Value(), first);
}
