// The automatic player against the real program on Game 2: every AUTOPLAY_LEVEL_STEP-th level
// (1, 1 + step, …) is entered from the home screen's list and won by dragging the path Game 2's
// solver finds, with pointer input only. tests/modes/game2/harness plays all 836 in process.
#include <gtest/gtest.h>

#include "tests/autoplay/autoplay_levels.h"
#include "tools/autoplay/game2_player.h"

namespace autoplay {
namespace {

class AutoplayLevel2 : public testing::TestWithParam<int> {};

TEST_P(AutoplayLevel2, WonByDraggingTheSolversPath) { ExpectWon(PlayLevel2, "game2", GetParam()); }

INSTANTIATE_TEST_SUITE_P(EveryFewLevels, AutoplayLevel2, testing::ValuesIn(SampledLevels(836)), LevelName);

}  // namespace
}  // namespace autoplay
