// Game 2's human rater: levels where every move follows by reasoning, one that needs exactly one
// guess, grids with no path, and every figure of a 3 x 4 board checked against the exhaustive
// count (the rater never claims a path that is not there, and no guess means one solution).
#include "game/modes/game2/tools/solver/path_rater.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/modes/game2/tools/solver/path_count.h"
#include "tests/modes/game2/tools/solver/grid_text.h"

namespace {

using Game::CellBit;
using Game::CellMask;
using game2_test::Grid;
using game2_test::TextGrid;

Game::Level2Rating Rate(const TextGrid& g) { return Game::RatePaths(g.w, g.h, g.open, g.start); }

TEST(Game2PathRater, ForcedLevelsNeedNoGuess) {
  const std::vector<std::vector<std::string>> forced{
      {"S...."},
      {"S..", "##.", "...", ".##", "..."},
      // The top cell has one way, so it is the end; the bottom corners and the cell above the
      // right one have two ways each and are not the end, so they use both: every link follows.
      {"#.#", "S..", "..."},
  };
  for (const auto& rows : forced) {
    SCOPED_TRACE(rows.front());
    const TextGrid g = Grid(rows);
    const Game::Level2Rating r = Rate(g);
    ASSERT_TRUE(r.solved);
    EXPECT_EQ(r.guesses, 0);
    EXPECT_TRUE(game2_test::IsSolution(g, g.start, r.path));
  }
}

TEST(Game2PathRater, CountsTheStallsOnTheWayToTheSolution) {
  // Seven cells, so the path ends on the start's colour, and (0, 2) has one way: it is the end.
  // The cells (2, 0) and (2, 1) have two ways each and are not the end, so the run
  // (1, 0) - (2, 0) - (2, 1) - (1, 1) is forced. From the start both moves pass a look: going
  // down reaches the end at once, but only reasoning after the move shows it (the other cells
  // are then cut off). One guess; after going right every step follows.
  const TextGrid corner = Grid({"S..", "...", ".##"});
  const Game::Level2Rating one = Rate(corner);
  ASSERT_TRUE(one.solved);
  EXPECT_EQ(one.guesses, 1);
  EXPECT_EQ(one.path, (std::vector<int>{0, 1, 2, 5, 4, 3, 6}));

  // A square has two solutions; the rater must pick at the start and finds one at once.
  const Game::Level2Rating square = Rate(Grid({"S.", ".."}));
  ASSERT_TRUE(square.solved);
  EXPECT_EQ(square.guesses, 1);
}

TEST(Game2PathRater, ReportsGridsWithoutAPath) {
  const std::vector<std::vector<std::string>> none{
      {"..S.."},
      {".S.", "...", "..."},
      {"#S#", "...", "#.#"},
      {"S.#..", "..#.."},
  };
  for (const auto& rows : none) {
    SCOPED_TRACE(rows.front());
    const Game::Level2Rating r = Rate(Grid(rows));
    EXPECT_FALSE(r.solved);
    EXPECT_FALSE(r.gaveUp);
    EXPECT_EQ(r.guesses, 0);
  }
}

// The grid turned or mirrored one of the square's eight ways (bit 0: swap columns and rows,
// bit 1: flip columns, bit 2: flip rows).
TextGrid Turned(const TextGrid& g, int way) {
  TextGrid t;
  t.w = way & 1 ? g.h : g.w;
  t.h = way & 1 ? g.w : g.h;
  auto move = [&](int cell) {
    int x = cell % g.w, y = cell / g.w;
    if (way & 1) std::swap(x, y);
    if (way & 2) x = t.w - 1 - x;
    if (way & 4) y = t.h - 1 - y;
    return y * t.w + x;
  };
  for (CellMask m = g.open; m; m &= m - 1) t.open |= CellBit(move(Game::LowestCell(m)));
  t.start = move(g.start);
  return t;
}

TEST(Game2PathRater, AgreesWithTheCountOnEveryFigureOfA3x4Board) {
  const Game::GridMasks masks(3, 4);
  int unique = 0, guessed = 0;
  for (CellMask open = 1; open <= masks.all; ++open) {
    for (CellMask m = open; m; m &= m - 1) {
      const TextGrid g{3, 4, open, Game::LowestCell(m)};
      const Game::PathCount count = Game::CountPaths(g.w, g.h, g.open, g.start, 2);
      const Game::Level2Rating r = Rate(g);
      ASSERT_EQ(r.solved, count.count > 0) << "open cells " << open << ", start " << g.start;
      if (!r.solved) continue;
      ASSERT_TRUE(game2_test::IsSolution(g, g.start, r.path));
      // The rules only rule out what cannot be: a level solved without a guess has one solution.
      if (r.guesses == 0) {
        ASSERT_EQ(count.count, 1) << "open cells " << open << ", start " << g.start;
      }
      if (count.count != 1) continue;
      ++unique;
      guessed += r.guesses > 0;
      EXPECT_EQ(r.path, count.path);
      // Moves are tried in cell order, which turning the grid changes; the count must not.
      for (int way = 1; way < 8; ++way) {
        const TextGrid t = Turned(g, way);
        EXPECT_EQ(Rate(t).guesses, r.guesses)
            << "open cells " << open << ", start " << g.start << ", way " << way;
      }
    }
  }
  // The sweep covers both kinds.
  EXPECT_GT(unique, 1000);
  EXPECT_GT(guessed, 10);
}

}  // namespace
