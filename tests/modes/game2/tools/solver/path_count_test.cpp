// Game 2's path count on small grids written as text: grids with one path, with more (the count
// stops at its limit), with none, and every figure of a 3 x 4 board against a plain search that
// prunes nothing.
#include "game/modes/game2/tools/solver/path_count.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/modes/game2/tools/solver/grid_text.h"

namespace {

using Game::CellBit;
using Game::CellMask;
using game2_test::Grid;
using game2_test::TextGrid;

struct CountCase {
  const char* name;
  std::vector<std::string> rows;
  int limit;
  int count;
};

TEST(Game2PathCount, CountsThePathsOfSmallGrids) {
  const CountCase cases[] = {
      {"a line from its end", {"S...."}, 2, 1},
      {"a line from its middle", {"..S.."}, 2, 0},
      {"a snake between two walls", {"S..", "##.", "...", ".##", "..."}, 2, 1},
      {"a ring round a pillar, opened at a corner", {"#S.", ".#.", "..."}, 2, 1},
      {"a square from a corner: both ways round", {"S.", ".."}, 2, 2},
      {"3 x 3 from a corner, all eight", {"S..", "...", "..."}, 100, 8},
      {"3 x 3 from a corner, stopped at the limit", {"S..", "...", "..."}, 2, 2},
      {"3 x 3 from the middle of a side: the colour of four cells, not five", {".S.", "...", "..."}, 2, 0},
      {"a cross: three dead ends", {"#S#", "...", "#.#"}, 2, 0},
      {"two regions walled apart", {"S.#..", "..#.."}, 2, 0},
      {"two dead ends, neither of them the start", {"S..", "..#", "..."}, 2, 0},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TextGrid g = Grid(c.rows);
    const Game::PathCount r = Game::CountPaths(g.w, g.h, g.open, g.start, c.limit);
    EXPECT_EQ(r.count, c.count);
    EXPECT_FALSE(r.gaveUp);
    if (c.count > 0) {
      EXPECT_TRUE(game2_test::IsSolution(g, g.start, r.path));
    } else {
      EXPECT_TRUE(r.path.empty());
    }
  }
}

TEST(Game2PathCount, StopsAtTheNodeBudgetAndSaysSo) {
  const TextGrid g = Grid({"S......", ".......", ".......", ".......", "......."});
  const Game::PathCount cut = Game::CountPaths(g.w, g.h, g.open, g.start, 1'000'000, 50);
  EXPECT_TRUE(cut.gaveUp);
  EXPECT_LE(cut.nodes, 51);
  EXPECT_FALSE(Game::CountPaths(g.w, g.h, g.open, g.start, 2).gaveUp);
}

TEST(Game2PathCount, ReadsALevelsOpenCellsAndStartFromItsPath) {
  // The path's cells are the open cells and its first cell the start: a 3 x 2 grid with its
  // lower-left cell blocked has two ways from the corner (along the top and back, or a zigzag).
  Game::LevelData2 level;
  level.w = 3;
  level.h = 2;
  level.L = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}};
  const Game::Level2Paths two = Game::CountLevel2Paths(level);
  EXPECT_EQ(two.count, 2);
  EXPECT_EQ(two.path.size(), 5u);
  // From the middle of the lower row the only way is round to the top and along it.
  level.L = {{1, 1}, {2, 1}, {2, 0}, {1, 0}, {0, 0}};
  const Game::Level2Paths one = Game::CountLevel2Paths(level);
  EXPECT_EQ(one.count, 1);
  EXPECT_EQ(one.path, level.L);
}

// Every path from the head over `left`, pruning nothing.
int PlainCount(const Game::GridMasks& g, int head, CellMask left) {
  if (!left) return 1;
  int n = 0;
  for (CellMask m = g.Neighbours(CellBit(head)) & left; m; m &= m - 1) {
    const int next = Game::LowestCell(m);
    n += PlainCount(g, next, left & ~CellBit(next));
  }
  return n;
}

TEST(Game2PathCount, AgreesWithAPlainSearchOnEveryFigureOfA3x4Board) {
  // The pruning may only drop partial paths that cannot be finished: on every set of open cells
  // and from every start, the count is the plain search's and the path found is a solution.
  const Game::GridMasks g(3, 4);
  for (CellMask open = 1; open <= g.all; ++open) {
    for (CellMask m = open; m; m &= m - 1) {
      const int start = Game::LowestCell(m);
      const int expected = PlainCount(g, start, open & ~CellBit(start));
      const Game::PathCount r = Game::CountPaths(3, 4, open, start, 1000);
      ASSERT_EQ(r.count, expected) << "open cells " << open << ", start " << start;
      if (expected > 0) {
        ASSERT_TRUE(game2_test::IsSolution({3, 4, open, start}, start, r.path));
      }
    }
  }
}

}  // namespace
