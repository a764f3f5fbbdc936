// The automatic player against the real program on Game 4: every AUTOPLAY_LEVEL_STEP-th level
// (1, 1 + step, …) is entered from the home screen's list and won by dragging its stored paths,
// with pointer input only. tests/modes/game4/harness plays every level in process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/autoplay/game4_player.h"

#ifndef AUTOPLAY_LEVEL_STEP
#define AUTOPLAY_LEVEL_STEP 27
#endif

namespace autoplay {
namespace {

std::vector<int> Levels() {
  std::vector<int> out;
  for (int n = 1; n <= 600; n += AUTOPLAY_LEVEL_STEP) out.push_back(n);
  return out;
}

class AutoplayLevel4 : public testing::TestWithParam<int> {};

TEST_P(AutoplayLevel4, WonByDraggingItsPaths) {
  PlayerOptions opt;
  opt.program = std::string(PUZZLES_BINARY_DIR) + "/app/puzzles";
  opt.levelDir = std::string(PUZZLES_SOURCE_DIR) + "/content/levels/game4";
  const LevelReport r = PlayLevel4(opt, GetParam());
  EXPECT_TRUE(r.won) << r.error;
  EXPECT_GE(r.stars, 1);
  EXPECT_EQ(r.error, "");
}

INSTANTIATE_TEST_SUITE_P(EveryFewLevels, AutoplayLevel4, testing::ValuesIn(Levels()),
                         [](const testing::TestParamInfo<int>& info) {
                           return "Level" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace autoplay
