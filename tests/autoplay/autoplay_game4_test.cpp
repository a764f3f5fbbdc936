// The automatic player against the real program on Game 4: every AUTOPLAY_LEVEL_STEP-th level
// (1, 1 + step, …) is entered from the home screen's list and won by dragging its stored paths,
// with pointer input only. tests/modes/game4/harness plays every level in process.
#include <gtest/gtest.h>

#include "tests/autoplay/autoplay_levels.h"
#include "tools/autoplay/game4_player.h"

namespace autoplay {
namespace {

class AutoplayLevel4 : public testing::TestWithParam<int> {};

TEST_P(AutoplayLevel4, WonByDraggingItsPaths) { ExpectWon(PlayLevel4, "game4", GetParam()); }

INSTANTIATE_TEST_SUITE_P(EveryFewLevels, AutoplayLevel4, testing::ValuesIn(SampledLevels(600)), LevelName);

}  // namespace
}  // namespace autoplay
