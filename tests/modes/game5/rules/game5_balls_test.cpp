// The ball numbers: radii, templates, the weights of a draw and its alternation.
#include "game/modes/game5/rules/game5_balls.h"

#include <gtest/gtest.h>

#include "game/modes/game5/rules/game5_types.h"

namespace {

using namespace Game;

TEST(Game5Balls, RadiiGrowAndTheBiggestStillFitTwoAbreast) {
  for (int n = 2; n <= kMaxBallCount; ++n) EXPECT_GT(BallRadius(n), BallRadius(n - 1)) << n;
  EXPECT_EQ(BallRadius(15), BallRadius(14));
  EXPECT_LE(4.0f * BallRadius(14), 2.0f * Game5Settings{}.boundsHalfExtents.x);
  EXPECT_EQ(BallTemplateName(1), "Ball_1");
  EXPECT_EQ(BallTemplateName(14), "Ball_14");
  EXPECT_EQ(BallTemplateName(15), "Ball_14");
}

TEST(Game5Balls, WeightsFollowTheHighestNumber) {
  const struct {
    int curMaxNum;
    std::vector<int32_t> weights;
  } cases[] = {{0, {5}}, {3, {5}}, {4, {6, 5}}, {7, {9, 8, 7, 6, 5}}};
  for (const auto& c : cases) EXPECT_EQ(BaseBallWeights(c.curMaxNum), c.weights) << c.curMaxNum;
}

TEST(Game5Balls, EverySecondDrawLeansTowardItsPredecessor) {
  // curMaxNum 7: weights 9 8 7 6 5 (running 9 17 24 30 35). r = 0.5 draws index 2; leaning on
  // it (running 9 17 34 40 45), r = 0.45 draws index 2 too, where the base weights give 1.
  BallDraw draw;
  EXPECT_EQ(draw.Next(7, 0.5f), 2);
  EXPECT_EQ(draw.LastColorIndex(), 2);
  EXPECT_EQ(draw.Next(7, 0.45f), 2);
  EXPECT_EQ(draw.LastColorIndex(), -1);
  EXPECT_EQ(draw.Next(7, 0.45f), 1);
  EXPECT_EQ(draw.LastColorIndex(), 1);
  // A remembered index beyond the numbers that can drop is not boosted (a fresh draw instead).
  BallDraw wide;
  wide.Next(9, 1.0f);  // index 6
  EXPECT_EQ(wide.Next(4, 1.0f), 1);
  EXPECT_EQ(wide.LastColorIndex(), 1);
}

}  // namespace
