/*
 * Checks a set of unrelated helpers at their ordinary results and at their edges: flags kept as
 * int preferences, random choice from a list, JSON arrays read into records, removal of child
 * objects, the corners of an object and an addition limited to the int32 range. All but the
 * addition run on the game fixture, because they are tested with its engine state; the addition is
 * a plain calculation. Where the outcome is random, the checks rely on what must hold for any
 * draw, or on a long run.
 */
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "foundation/Helpers.h"
#include "foundation/JsonArrayHelper.h"
#include "foundation/PrefsExtensions.h"
#include "support/GameFixture.h"

using namespace engine;

class Helpers : public GameTest {};

TEST_F(Helpers, GetBoolIsTrueOnlyForOne) {
  struct Case {
    const char* key;
    int stored;  // -1: missing
    bool def;
    bool expected;
  };
  // Once a value is stored the default no longer counts: 2 with a default of true still reads as
  // false. The rows with -1 store nothing, so they get their default back.
  const Case cases[] = {{"one", 1, false, true},  {"zero", 0, true, false},   {"two", 2, true, false},
                        {"neg", -1, true, true},  {"missing", -1, false, false}};
  for (const Case& c : cases) {
    if (c.stored >= 0) Prefs::SetInt(c.key, c.stored);
    EXPECT_EQ(PrefsExtensions::GetBool(c.key, c.def), c.expected) << c.key;
  }
  PrefsExtensions::SetBool("flag", true);
  // The default of 7 is neither 0 nor 1, so the expected result can only come from a stored value.
  EXPECT_EQ(Prefs::GetInt("flag", 7), 1);
  PrefsExtensions::SetBool("flag", false);
  EXPECT_EQ(Prefs::GetInt("flag", 7), 0);
}

TEST_F(Helpers, RandomIndexAvoidsRepeatsWhenAsked) {
  RandomizeListChoice<int> two({10, 20});
  int last = two.GetRandomIndex(false);
  // Leaving out the last index of two allows one choice, so the sequence is forced whatever the
  // random source gives.
  for (int i = 0; i < 50; ++i) {
    int next = two.GetRandomIndex(false);
    ASSERT_NE(next, last) << "two elements must alternate strictly";
    last = next;
  }
  RandomizeListChoice<int> one({5});
  // A single element has no alternative, so index 0 may repeat even when repeats are unwanted.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(one.GetRandomIndex(false), 0);
  RandomizeListChoice<int> none;
  EXPECT_EQ(none.GetRandomIndex(false), -1);
  EXPECT_EQ(none.m_lastIndex, -1);
  // With repeats allowed, a long run on two elements repeats at some point.
  RandomizeListChoice<int> rep({1, 2});
  bool repeated = false;
  int prev = rep.GetRandomIndex(true);
  for (int i = 0; i < 100 && !repeated; ++i) {
    int n = rep.GetRandomIndex(true);
    repeated = n == prev;
    prev = n;
  }
  EXPECT_TRUE(repeated);
}

namespace {
struct Item {
  int m_id = 0;
  std::string m_name;
  void Visit(RecordVisitor& v) {
    v.Field("m_id", m_id);
    v.Field("m_name", m_name);
  }
};
}  // namespace

TEST_F(Helpers, JsonArrayReadsRecordsAndEmptyArrays) {
  EXPECT_TRUE(JsonArrayHelper::JsonArray<Item>("[]").empty());
  auto items = JsonArrayHelper::JsonArray<Item>(R"([{"m_id": 3, "m_name": "ore"}, {"m_id": 4}])");
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].m_name, "ore");
  EXPECT_EQ(items[1].m_id, 4);
  // Capture starts after the good texts, so the count covers the two bad ones, which should leave
  // at least two entries.
  LogCapture log;
  EXPECT_TRUE(JsonArrayHelper::JsonArray<Item>("{\"not\": \"an array\"}").empty());
  EXPECT_TRUE(JsonArrayHelper::JsonArray<Item>("[{]").empty());
  EXPECT_GE(log.CountLevel(LogLevel::Warning) + log.CountLevel(LogLevel::Error), 2);
}

TEST_F(Helpers, DestroyChildrenClearsDirectChildrenOnly) {
  GameObject* root = CreateObject("root");
  ObjectTreeUtils::DestroyChildren(root, true);  // no children: nothing happens
  EXPECT_EQ(root->ChildCount(), 0u);
  GameObject* a = root->CreateChild("a");
  a->CreateChild("grandchild");
  root->CreateChild("b");
  EXPECT_EQ(ObjectTreeUtils::GetChildren(root).size(), 2u);
  ObjectTreeUtils::DestroyChildren(root, false);
  EXPECT_EQ(root->ChildCount(), 2u) << "deferred until the end of the frame";
  Engine::RunFrames(1);
  EXPECT_EQ(root->ChildCount(), 0u);
  root->CreateChild("c");
  // With true the children are gone at once, without a frame in between.
  ObjectTreeUtils::DestroyChildren(root, true);
  EXPECT_EQ(root->ChildCount(), 0u);
}

TEST_F(Helpers, WorldCornersAreZeroForAnObjectWithoutBounds) {
  GameObject* o = CreateObject("plain");
  auto corners = SceneObjectUtils::GetWorldCorners(o);
  ASSERT_EQ(corners.size(), 4u);
  for (auto& c : corners) EXPECT_EQ(c, (Vec3{0, 0, 0}));
}

// The last row adds 4294967295 to INT32_MIN and lands exactly on INT32_MAX. Cutting b down to 32
// bits first would turn it into -1 and give INT32_MIN instead.
TEST(SaturatingAdd, ClampsAtBothEndsOfTheInt32Range) {
  struct Case {
    int32_t a;
    long long b;
    int32_t sum;
  } cases[] = {
      {5, 7, 12},
      {5, -7, -2},
      {INT32_MAX, 1, INT32_MAX},
      {INT32_MAX - 1, 1, INT32_MAX},
      {INT32_MIN, -1, INT32_MIN},
      {0, 10'000'000'000LL, INT32_MAX},
      {0, -10'000'000'000LL, INT32_MIN},
      {INT32_MIN, static_cast<long long>(INT32_MAX) * 2 + 1, INT32_MAX},
  };
  for (const Case& c : cases) EXPECT_EQ(SaturatingAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;
}
