// Game 4's human rater: a board that falls to reasoning needs no guess, and on every small board
// with one solution the rater finds that solution.
#include "game/modes/game4/tools/solver/dot_rater.h"

#include <gtest/gtest.h>

#include <random>

#include "game/modes/game4/tools/solver/dot_count.h"

namespace {

TEST(Game4Rater, ForcedBoardsNeedNoGuessAndEveryUniqueBoardIsSolved) {
  // A row: every move is forced.
  const Game::Level4Rating row = Game::RateDotBoard(Game::MakeDotBoard(5, 1, {{0, 4}}));
  EXPECT_TRUE(row.solved);
  EXPECT_EQ(row.guesses, 0);
  EXPECT_EQ(row.paths, (std::vector<std::vector<int32_t>>{{0, 1, 2, 3, 4}}));
  std::mt19937 rng(9);
  int unique = 0;
  for (int t = 0; t < 400; ++t) {
    std::vector<int> cells(20);
    for (int i = 0; i < 20; ++i) cells[static_cast<size_t>(i)] = i;
    std::shuffle(cells.begin(), cells.end(), rng);
    std::vector<std::array<int32_t, 2>> dots;
    for (int c = 0; c < 3; ++c)
      dots.push_back({cells[static_cast<size_t>(2 * c)], cells[static_cast<size_t>(2 * c + 1)]});
    const Game::DotBoard b = Game::MakeDotBoard(5, 4, dots);
    const Game::DotCount count = Game::CountDotSolutions(b);
    const Game::Level4Rating r = Game::RateDotBoard(b);
    EXPECT_EQ(r.solved, count.count > 0) << "board " << t;
    if (count.count != 1) continue;
    ++unique;
    EXPECT_EQ(r.paths, count.paths) << "board " << t;
  }
  EXPECT_GT(unique, 10);
}

}  // namespace
