/*
 * Checks the easing curves, which map progress from 0 to 1 onto a value that starts at 0 and ends
 * at 1. One group of tests runs Evaluate at the ends, at fixed points and over a fine scan to
 * check the shape of each family. The other converts between curves and their names, directly and
 * through the field reader used for designer data.
 */
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "engine/core/TypeFields.h"
#include "engine/tween/TestTargets.h"

using engine::Ease;
using engine::EaseFromName;
using engine::EaseName;
using engine::Evaluate;

namespace {

std::string NameOf(Ease e) { return std::string(EaseName(e)); }

TEST(EaseTest, EveryCurveIsPinnedAtBothEnds) {
  // Linear plus the In, Out and InOut forms of six families makes 1 + 6 * 3 = 19. A new curve has
  // to change this count.
  ASSERT_EQ(engine::AllEases().size(), 19u);
  for (Ease e : engine::AllEases()) {
    SCOPED_TRACE(NameOf(e));
    EXPECT_EQ(Evaluate(e, 0.0f), 0.0f);
    EXPECT_EQ(Evaluate(e, 1.0f), 1.0f);
    EXPECT_EQ(Evaluate(e, -0.5f), 0.0f);
    EXPECT_EQ(Evaluate(e, 7.0f), 1.0f);
    // NaN fails every ordered comparison, so a plain range check could let it through. It has to
    // give the start value.
    EXPECT_EQ(Evaluate(e, std::numeric_limits<float>::quiet_NaN()), 0.0f);
    // No jump next to the pinned ends.
    EXPECT_NEAR(Evaluate(e, 1e-4f), 0.0f, 0.01f);
    EXPECT_NEAR(Evaluate(e, 1.0f - 1e-4f), 1.0f, 0.01f);
  }
}

// Values of the standard curves at fixed points.
struct Sample {
  Ease ease;
  float t;
  float expected;
};

TEST(EaseTest, CurvesMatchTheStandardEquations) {
  // Many entries can be checked against each other. An Out curve mirrors its In curve, so InBack
  // at -0.0876975 gives OutBack 1 + 0.0876975. The first half of an InOut curve is often the In
  // curve at double speed and half height: InOutBounce at 0.25 is InBounce at 0.5 halved, 0.234375
  // / 2 = 0.1171875. OutBounce is sampled at 0.5 and 0.9 because these fall on different arcs.
  const Sample samples[] = {
      {Ease::Linear, 0.25f, 0.25f},
      {Ease::InSine, 0.5f, 0.2928932f},
      {Ease::OutSine, 0.5f, 0.7071068f},
      {Ease::InOutSine, 0.25f, 0.1464466f},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutCubic, 0.25f, 0.0625f},
      {Ease::InElastic, 0.5f, -0.015625f},
      {Ease::OutElastic, 0.5f, 1.015625f},
      {Ease::InOutElastic, 0.5f, 0.5f},
      {Ease::InBack, 0.5f, -0.0876975f},
      {Ease::OutBack, 0.5f, 1.0876975f},
      {Ease::InOutBack, 0.5f, 0.5f},
      {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::InBounce, 0.5f, 0.234375f},
      {Ease::OutBounce, 0.9f, 0.988125f},
      {Ease::InOutBounce, 0.25f, 0.1171875f},
  };
  for (auto& s : samples) {
    SCOPED_TRACE(NameOf(s.ease) + " at " + std::to_string(s.t));
    EXPECT_NEAR(Evaluate(s.ease, s.t), s.expected, 1e-5f);
  }
}

struct Range {
  // The start values lie far outside the curves, so the first sample replaces both.
  float min = 1e9f, max = -1e9f;
  bool monotone = true;
};

// Samples a curve at 1001 points, both ends included, and records its extremes and whether it ever
// steps back. A drop of up to 1e-6 counts as rounding noise. A scan can miss a peak between two
// samples, so limits on the extremes need some slack.
Range Scan(Ease e) {
  Range r;
  float prev = 0;
  for (int i = 0; i <= 1000; ++i) {
    float v = Evaluate(e, i / 1000.0f);
    r.min = std::min(r.min, v);
    r.max = std::max(r.max, v);
    if (v < prev - 1e-6f) r.monotone = false;
    prev = v;
  }
  return r;
}

TEST(EaseTest, ElasticOvershootsAndBackPullsBack) {
  EXPECT_GT(Scan(Ease::OutElastic).max, 1.03f);
  EXPECT_LT(Scan(Ease::InElastic).min, -0.03f);
  Range inOutElastic = Scan(Ease::InOutElastic);
  EXPECT_LT(inOutElastic.min, -0.05f);
  EXPECT_GT(inOutElastic.max, 1.05f);

  // The classic back curve pulls back by about 10 %.
  EXPECT_NEAR(Scan(Ease::InBack).min, -0.1f, 0.005f);
  EXPECT_NEAR(Scan(Ease::OutBack).max, 1.1f, 0.005f);
  Range inOutBack = Scan(Ease::InOutBack);
  EXPECT_LT(inOutBack.min, -0.05f);
  EXPECT_GT(inOutBack.max, 1.05f);
}

TEST(EaseTest, PlainCurvesStayInsideAndNeverTurnBack) {
  for (Ease e : {Ease::Linear, Ease::InSine, Ease::OutSine, Ease::InOutSine, Ease::InQuad, Ease::OutQuad,
                 Ease::InOutQuad, Ease::InCubic, Ease::OutCubic, Ease::InOutCubic}) {
    SCOPED_TRACE(NameOf(e));
    Range r = Scan(e);
    EXPECT_TRUE(r.monotone);
    EXPECT_GE(r.min, 0.0f);
    EXPECT_LE(r.max, 1.0f);
  }
  for (Ease e : {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce}) {
    SCOPED_TRACE(NameOf(e));
    Range r = Scan(e);
    EXPECT_GE(r.min, 0.0f);
    EXPECT_LE(r.max, 1.0f);
    EXPECT_FALSE(r.monotone);  // it bounces
  }
}

TEST(EaseTest, NamesRoundTripAndAcceptDesignerSpellings) {
  std::set<std::string> seen;
  for (Ease e : engine::AllEases()) {
    std::string name = NameOf(e);
    // Two curves sharing a name could not both survive the round trip, so a duplicate fails here
    // with the name shown.
    EXPECT_TRUE(seen.insert(name).second) << name;
    // The assertion ends the test on an unknown name, because the next line dereferences the
    // result.
    ASSERT_TRUE(EaseFromName(name)) << name;
    EXPECT_EQ(*EaseFromName(name), e) << name;
  }
  EXPECT_EQ(EaseName(Ease::OutSine), "easeOutSine");
  EXPECT_EQ(EaseName(Ease::Linear), "linear");
  // The ease prefix is optional and letter case is ignored, but the prefix alone names no curve.
  EXPECT_EQ(EaseFromName("OutSine"), Ease::OutSine);
  EXPECT_EQ(EaseFromName("EASEINELASTIC"), Ease::InElastic);
  EXPECT_EQ(EaseFromName("outBack"), Ease::OutBack);
  EXPECT_FALSE(EaseFromName("easeOutWobble"));
  EXPECT_FALSE(EaseFromName(""));
  EXPECT_FALSE(EaseFromName("ease"));
}

TEST(EaseTest, DesignerFieldsReadEasingsByName) {
  engine::test::FakeFieldContext ctx;
  Ease e = Ease::Linear;
  ASSERT_TRUE(engine::FieldReader<Ease>::Read(e, engine::Json("easeOutElastic"), ctx));
  EXPECT_EQ(e, Ease::OutElastic);
  ASSERT_TRUE(engine::FieldReader<Ease>::Read(e, engine::Json("easeInSine"), ctx));
  EXPECT_EQ(e, Ease::InSine);
  EXPECT_TRUE(ctx.problems.empty());
  // A failed read has to leave the old value in place and report the text it could not match.
  EXPECT_FALSE(engine::FieldReader<Ease>::Read(e, engine::Json("easeSideways"), ctx));
  EXPECT_EQ(e, Ease::InSine);
  EXPECT_TRUE(ctx.HasProblem("easeSideways"));
}

}  // namespace
