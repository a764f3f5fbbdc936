#pragma once
// What the console players' tests of the passes-list modes share: the sample of levels they play
// (every AUTOPLAY_LEVEL_STEP-th: 1, 1 + step, …), the check of a won level and the test names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/autoplay/game_player.h"

#ifndef AUTOPLAY_LEVEL_STEP
#define AUTOPLAY_LEVEL_STEP 27
#endif

namespace autoplay {

inline std::vector<int> SampledLevels(int count) {
  std::vector<int> out;
  for (int n = 1; n <= count; n += AUTOPLAY_LEVEL_STEP) out.push_back(n);
  return out;
}

/// Plays `level` of the mode whose level sources are content/levels/`mode` in the real program
/// and expects it won, with a star, without an error.
template <class Play>
void ExpectWon(Play play, const char* mode, int level) {
  PlayerOptions opt;
  opt.program = std::string(PUZZLES_BINARY_DIR) + "/app/puzzles";
  opt.levelDir = std::string(PUZZLES_SOURCE_DIR) + "/content/levels/" + mode;
  const LevelReport r = play(opt, level);
  EXPECT_TRUE(r.won) << r.error;
  EXPECT_GE(r.stars, 1);
  EXPECT_EQ(r.error, "");
}

inline std::string LevelName(const testing::TestParamInfo<int>& info) {
  return "Level" + std::to_string(info.param);
}

}  // namespace autoplay
