// The automatic player against the real program: every AUTOPLAY_LEVEL_STEP-th level (1, 1 + step,
// …) is solved with Game 1's solver and, in a fresh program, by following its hints to the end.
// tests/modes/game1/harness plays all 324 in process; docs/autoplay.md runs all 324 here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/autoplay/game_player.h"

#ifndef AUTOPLAY_LEVEL_STEP
#define AUTOPLAY_LEVEL_STEP 27
#endif

namespace autoplay {
namespace {

PlayerOptions Options() {
  PlayerOptions opt;
  opt.program = std::string(PUZZLES_BINARY_DIR) + "/app/puzzles";
  opt.levelDir = std::string(PUZZLES_SOURCE_DIR) + "/content/levels/game1";
  return opt;
}

std::vector<int> Levels() {
  std::vector<int> out;
  for (int n = 1; n <= 324; n += AUTOPLAY_LEVEL_STEP) out.push_back(n);
  return out;
}

class AutoplayLevel : public testing::TestWithParam<int> {};

TEST_P(AutoplayLevel, SolvedWithItsOwnTrail) {
  const LevelReport r = PlayLevel(Options(), GetParam(), PlayMode::Solve);
  EXPECT_TRUE(r.won) << r.error;
  EXPECT_GE(r.stars, 1);
  EXPECT_EQ(r.error, "");
}

TEST_P(AutoplayLevel, HintsTraceACompleteSolution) {
  const LevelReport r = PlayLevel(Options(), GetParam(), PlayMode::Hints);
  EXPECT_TRUE(r.hintsComplete) << r.error;
  EXPECT_TRUE(r.won) << r.error;
  EXPECT_EQ(r.error, "");
}

INSTANTIATE_TEST_SUITE_P(EveryFewLevels, AutoplayLevel, testing::ValuesIn(Levels()),
                         [](const testing::TestParamInfo<int>& info) {
                           return "Level" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace autoplay
