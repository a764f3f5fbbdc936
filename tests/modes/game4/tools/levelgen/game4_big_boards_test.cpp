// The big boards the proof's benchmark reads (bench/game4/big_boards, made by levelgen4 --big 40):
// 40 lines, each a sound level of 12 x 12 to 14 x 14 with walls and colours the game can draw,
// that the search accepts. Their uniqueness proofs run in bench/game4, where they are timed.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/modes/game4/levels/level_file4.h"
#include "game/modes/game4/tools/solver/dot_board.h"

namespace {

TEST(Game4BigBoards, EveryLineIsASoundBigBoardWithWalls) {
  std::ifstream in(std::string(PUZZLES_SOURCE_DIR) + "/bench/game4/big_boards", std::ios::binary);
  ASSERT_TRUE(in) << "bench/game4/big_boards is missing";
  std::stringstream text;
  text << in.rdbuf();
  const std::vector<std::string> lines = Game::SplitLevel4File(text.str());
  ASSERT_EQ(lines.size(), 40u);
  for (size_t k = 0; k < lines.size(); ++k) {
    SCOPED_TRACE("board " + std::to_string(k + 1));
    std::string error;
    const Game::LevelDataPtr level =
        Game::ParseLevel4Line(static_cast<int32_t>(k) + 1, lines[k], "big", &error);
    ASSERT_NE(level, nullptr) << error;
    EXPECT_EQ(Game::CheckLevel4(*level), "");
    EXPECT_FALSE(level->walls.empty());
    EXPECT_GE(std::min(level->width, level->height), 12);
    EXPECT_LE(std::max(level->width, level->height), 14);
    EXPECT_EQ(Game::DotBoardProblem(Game::DotBoardOf(*level)), "");
  }
}

}  // namespace
