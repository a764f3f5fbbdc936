// The grid modes' star countdown: 40 s per point, the upper star lost at 55 % of the time left,
// the lower one at 15 %.
#include "game/modes/grid/star_countdown.h"

#include <gtest/gtest.h>

#include <vector>

namespace Game {
namespace {

TEST(StarCountdownTest, StarsAreLostOnceAndTheNextLevelStartsFull) {
  StarCountdown countdown;
  std::vector<int> seen;
  countdown.SetOnTimeStarCount([&seen](int n) { seen.push_back(n); });
  countdown.Refresh2Star(10);
  EXPECT_FLOAT_EQ(countdown.Fill(), 1.f);

  StarCountdown::Lost lost = countdown.Update(180.f);  // exactly 55 % left
  EXPECT_TRUE(lost.upper);
  EXPECT_FALSE(lost.lower);
  EXPECT_FALSE(countdown.Update(1.f).upper);  // only once
  lost = countdown.Update(1000.f);            // far past the end
  EXPECT_TRUE(lost.lower);
  EXPECT_FLOAT_EQ(countdown.timeDown(), 0.f);
  EXPECT_FLOAT_EQ(countdown.Fill(), 0.f);
  EXPECT_EQ(seen, (std::vector<int>{2, 1, 0}));

  countdown.Refresh2Star(3);
  EXPECT_FLOAT_EQ(countdown.totalTime(), 120.f);
  EXPECT_FLOAT_EQ(countdown.Fill(), 1.f);
  EXPECT_FALSE(countdown.star1Off());
  EXPECT_FALSE(countdown.star2Off());
  EXPECT_EQ(countdown.timeStarCount(), 2);

  // One long frame past both marks loses both, upper first.
  seen.clear();
  lost = countdown.Update(110.f);
  EXPECT_TRUE(lost.upper && lost.lower);
  EXPECT_EQ(seen, (std::vector<int>{1, 0}));
}

}  // namespace
}  // namespace Game
