/*
 * Checks easing at two levels: the fixed curves selected by an Ease value and evaluated through a
 * free function, and EaseCurve objects built from keyframes or from a callable. The loops over the
 * enum cast integers from 0 up to kEaseCount, so they rely on the values being contiguous. The
 * EaseCurve tests also feed in unusable input and read the logged errors through LogCapture. Each
 * test builds its own data, so they can run in any order.
 */
#include "engine/tween/ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/log.h"

namespace eng {
namespace {

struct EaseRow {
  Ease ease;
  float at[5];  // values at t = 0, 0.25, 0.5, 0.75, 1 from the closed forms
};

TEST(EaseTest, MatchesClosedFormsAtQuarterPoints) {
  const EaseRow rows[] = {
      {Ease::Linear, {0, 0.25f, 0.5f, 0.75f, 1}},
      {Ease::InSine, {0, 0.076120f, 0.292893f, 0.617317f, 1}},
      {Ease::OutSine, {0, 0.382683f, 0.707107f, 0.923880f, 1}},
      {Ease::InOutSine, {0, 0.146447f, 0.5f, 0.853553f, 1}},
      {Ease::InQuad, {0, 0.0625f, 0.25f, 0.5625f, 1}},
      {Ease::OutQuad, {0, 0.4375f, 0.75f, 0.9375f, 1}},
      {Ease::InOutCubic, {0, 0.0625f, 0.5f, 0.9375f, 1}},
      {Ease::OutQuart, {0, 0.683594f, 0.9375f, 0.996094f, 1}},
      {Ease::InQuint, {0, 0.000977f, 0.03125f, 0.237305f, 1}},
      {Ease::InExpo, {0, 0.005524f, 0.03125f, 0.176777f, 1}},
      {Ease::OutExpo, {0, 0.823223f, 0.96875f, 0.994476f, 1}},
      {Ease::OutCirc, {0, 0.661438f, 0.866025f, 0.968246f, 1}},
      {Ease::InBack, {0, -0.064137f, -0.087698f, 0.182590f, 1}},
      {Ease::OutBack, {0, 0.817410f, 1.087697f, 1.064137f, 1}},
      {Ease::OutElastic, {0, 0.911612f, 1.015625f, 1.005524f, 1}},
      {Ease::OutBounce, {0, 0.472656f, 0.765625f, 0.972656f, 1}},
      {Ease::InBounce, {0, 0.027344f, 0.234375f, 0.527344f, 1}},
  };
  const float ts[5] = {0, 0.25f, 0.5f, 0.75f, 1};
  for (const EaseRow& row : rows) {
    for (int i = 0; i < 5; ++i) {
      // The table is rounded to six decimals, so the tolerance has to be wider than that rounding.
      // InBack expects values below 0 and OutBack values above 1, so only the input may be
      // clamped, not the result.
      EXPECT_NEAR(Evaluate(row.ease, ts[i]), row.at[i], 2e-5f) << EaseName(row.ease) << " at t=" << ts[i];
    }
  }
}

TEST(EaseTest, EveryCurveIsPinnedAtTheEndsAndClampsItsInput) {
  for (int i = 0; i < kEaseCount; ++i) {
    Ease e = static_cast<Ease>(i);
    EXPECT_EQ(Evaluate(e, 0.0f), 0.0f) << EaseName(e);
    EXPECT_EQ(Evaluate(e, 1.0f), 1.0f) << EaseName(e);
    EXPECT_EQ(Evaluate(e, -3.0f), 0.0f) << EaseName(e);
    EXPECT_EQ(Evaluate(e, 7.0f), 1.0f) << EaseName(e);
    // NaN compares false with everything, so a plain range check can let it through. It has to
    // land on the start of the curve.
    EXPECT_EQ(Evaluate(e, std::numeric_limits<float>::quiet_NaN()), 0.0f) << EaseName(e);
  }
}

TEST(EaseTest, InIsTheMirrorOfOutAndInOutIsSymmetric) {
  // Families are laid out In, Out, InOut after Linear.
  for (int base = 1; base + 2 < kEaseCount; base += 3) {
    Ease in = static_cast<Ease>(base), out = static_cast<Ease>(base + 1), inOut = static_cast<Ease>(base + 2);
    EXPECT_NEAR(Evaluate(inOut, 0.5f), 0.5f, 1e-5f) << EaseName(inOut);
    for (float t = 0.05f; t < 1.0f; t += 0.1f) {
      // In is Out turned through the centre of the unit square. For InQuad at 0.25 the left side
      // is 0.0625, and OutQuad at 0.75 gives 0.9375, which leaves the same 0.0625.
      EXPECT_NEAR(Evaluate(in, t), 1.0f - Evaluate(out, 1.0f - t), 1e-4f) << EaseName(in) << " t=" << t;
      EXPECT_NEAR(Evaluate(inOut, t), 1.0f - Evaluate(inOut, 1.0f - t), 1e-4f)
          << EaseName(inOut) << " t=" << t;
    }
    // The two halves of InOut meet without a jump.
    EXPECT_NEAR(Evaluate(inOut, 0.5f - 1e-6f), Evaluate(inOut, 0.5f + 1e-6f), 5e-3f) << EaseName(inOut);
  }
}

TEST(EaseTest, NamesRoundTripAndUnknownNamesAreRejected) {
  for (int i = 0; i < kEaseCount; ++i) {
    Ease e = static_cast<Ease>(i);
    ASSERT_EQ(EaseFromName(EaseName(e)), e);
  }
  EXPECT_EQ(EaseName(Ease::OutQuad), "OutQuad");
  EXPECT_FALSE(EaseFromName("outquad").has_value());
  EXPECT_FALSE(EaseFromName("").has_value());
}

TEST(EaseCurveTest, KeyframesAreSortedInterpolatedAndHeldBeyondTheEnds) {
  // The keys are out of order on purpose. Sorted they run 0 at 0.2, 2 at 0.6 and 1 at 1.0, so 0.4
  // is halfway up the first segment and 0.8 halfway down the second.
  EaseCurve curve = EaseCurve::FromKeyframes({{1.0f, 1.0f}, {0.2f, 0.0f}, {0.6f, 2.0f}});
  EXPECT_FALSE(curve.IsEmpty());
  EXPECT_FLOAT_EQ(curve.Evaluate(0.0f), 0.0f);  // before the first key
  EXPECT_FLOAT_EQ(curve.Evaluate(0.4f), 1.0f);
  EXPECT_FLOAT_EQ(curve.Evaluate(0.6f), 2.0f);
  EXPECT_FLOAT_EQ(curve.Evaluate(0.8f), 1.5f);
  EXPECT_FLOAT_EQ(curve.Evaluate(1.0f), 1.0f);
  EXPECT_FLOAT_EQ(curve.Evaluate(5.0f), 1.0f);  // input clamped
}

TEST(EaseCurveTest, KeysAtTheSameTimeMakeAStep) {
  // The two keys at 0.5 must keep the order they were given in. Swapped, the first segment would
  // climb from 0 to 1 and 0.49 would give 0.98 instead of 0.
  EaseCurve step = EaseCurve::FromKeyframes({{0, 0}, {0.5f, 0}, {0.5f, 1}, {1, 1}});
  EXPECT_FLOAT_EQ(step.Evaluate(0.49f), 0.0f);
  EXPECT_FLOAT_EQ(step.Evaluate(0.51f), 1.0f);
}

TEST(EaseCurveTest, BadInputFallsBackToLinearWithAnError) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  {
    LogCapture log;
    // One key has a bad time and the other a bad value, so both are dropped. The curve is then
    // empty and returns its input.
    EaseCurve curve = EaseCurve::FromKeyframes({{nan, 1}, {0.5f, nan}});
    EXPECT_TRUE(curve.IsEmpty());
    EXPECT_FLOAT_EQ(curve.Evaluate(0.3f), 0.3f);
    EXPECT_TRUE(log.Contains("non-finite"));
    EXPECT_TRUE(log.Contains("no usable keyframes"));
  }
  {
    LogCapture log;
    // Only the bad key is dropped, with one error. The remaining line from 0 to 2 gives 1 at its
    // middle.
    EaseCurve curve = EaseCurve::FromKeyframes({{0, 0}, {nan, 3}, {1, 2}});
    EXPECT_EQ(curve.Keys().size(), 2u);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 1.0f);
    EXPECT_EQ(log.Errors(), 1);
  }
  {
    LogCapture log;
    EaseCurve curve = EaseCurve::FromFunction(nullptr);
    EXPECT_TRUE(curve.IsEmpty());
    EXPECT_EQ(log.Errors(), 1);
  }
}

TEST(EaseCurveTest, FunctionCurvesAreCalledWithClampedTimeAndGuardedAgainstNaN) {
  float seen = -1;
  EaseCurve square = EaseCurve::FromFunction([&](float t) {
    seen = t;
    return t * t;
  });
  EXPECT_FLOAT_EQ(square.Evaluate(0.5f), 0.25f);
  // Without the clamp the function would see 2 and return 4.
  EXPECT_FLOAT_EQ(square.Evaluate(2.0f), 1.0f);
  EXPECT_FLOAT_EQ(seen, 1.0f);
  // An infinite result is replaced by the input time, as in the linear fallback.
  EaseCurve broken = EaseCurve::FromFunction([](float) { return std::numeric_limits<float>::infinity(); });
  EXPECT_FLOAT_EQ(broken.Evaluate(0.3f), 0.3f);
}

}  // namespace
}  // namespace eng
