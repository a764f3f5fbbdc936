// How every grid board follows a fast finger (FollowFinger): even steps of at most a fifth of a
// cell, ending on the finger, and none after the visit says the level is won.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/modes/grid/grid_game.h"

namespace Game {
namespace {

TEST(FollowFingerTest, EvenStepsOfAtMostAFifthOfACellEndOnTheFingerAndStopWhenTheVisitSaysSo) {
  std::vector<eng::Vec2> seen;
  auto record = [&seen](eng::Vec2 p) {
    seen.push_back(p);
    return true;
  };
  // 2.1 cells of 0.7 across: 11 steps of 0.7 * 0.2 at most.
  FollowFinger({0, 0}, {1.47f, 0}, 0.7f, record);
  ASSERT_EQ(seen.size(), 11u);
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i].x - seen[i - 1].x, 0.14f + 1e-5f);
  EXPECT_FLOAT_EQ(seen.back().x, 1.47f);

  // A finger that did not move is still looked at once, where it is.
  seen.clear();
  FollowFinger({0.5f, -1}, {0.5f, -1}, 1.f, record);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_FLOAT_EQ(seen[0].y, -1.f);

  // The visit that wins the level is the last.
  int visits = 0;
  FollowFinger({0, 0}, {0, 3}, 1.f, [&visits](eng::Vec2) { return ++visits < 4; });
  EXPECT_EQ(visits, 4);
}

}  // namespace
}  // namespace Game
