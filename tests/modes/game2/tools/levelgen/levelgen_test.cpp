// Game 2's generator parts the level checks lean on: the figure key that tells two levels apart
// however turned, and the layouts' symmetries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/modes/game2/tools/levelgen/generator.h"
#include "game/modes/game2/tools/levelgen/motifs.h"

namespace {

using Game::CellBit;
using Game::CellMask;

// A level of the given cells (in any order: the key reads only which cells are open).
Game::LevelData2 Figure(int w, int h, const std::vector<Game::LevelDatas2>& cells) {
  Game::LevelData2 level;
  level.w = w;
  level.h = h;
  level.L = cells;
  return level;
}

TEST(Game2FigureKey, TheSameFigureTurnedMirroredOrMovedKeepsItsKey) {
  // An L of four cells with a tail, lying in the top-left of a 4 x 3 board.
  const std::vector<Game::LevelDatas2> cells{{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}, {2, 1}};
  const std::string key = levelgen2::FigureKey(Figure(4, 3, cells));
  for (int way = 0; way < 8; ++way) {
    std::vector<Game::LevelDatas2> turned;
    for (Game::LevelDatas2 c : cells) {
      if (way & 1) std::swap(c.x, c.y);
      if (way & 2) c.x = 3 - c.x;
      if (way & 4) c.y = 3 - c.y;
      turned.push_back({c.x + 1, c.y});  // and moved one column right
    }
    EXPECT_EQ(levelgen2::FigureKey(Figure(5, 5, turned)), key) << "way " << way;
  }
  // One cell moved makes another figure.
  std::vector<Game::LevelDatas2> other = cells;
  other.back() = {1, 1};
  EXPECT_NE(levelgen2::FigureKey(Figure(4, 3, other)), key);
}

TEST(Game2Layouts, BlockedCellsRepeatByTheLayoutsSymmetry) {
  using levelgen2::Symmetry;
  // A corner motif near the top-left of a 6 x 8 board, under each symmetry.
  const int w = 6, h = 8;
  auto mirrorColumns = [&](int c) { return (c / w) * w + (w - 1 - c % w); };
  auto mirrorRows = [&](int c) { return (h - 1 - c / w) * w + c % w; };
  auto turn = [&](int c) { return mirrorRows(mirrorColumns(c)); };
  auto holds = [](CellMask m, auto map) {
    for (CellMask k = m; k; k &= k - 1) {
      if (!(m & CellBit(map(Game::LowestCell(k))))) return false;
    }
    return true;
  };
  struct Case {
    Symmetry symmetry;
    int cells;
    bool columns, rows, halfTurn;
  };
  const Case cases[] = {
      {Symmetry::kNone, 3, false, false, false},
      {Symmetry::kHalfTurn, 6, false, false, true},
      {Symmetry::kMirrorColumns, 6, true, false, false},
      {Symmetry::kMirrorRows, 6, false, true, false},
  };
  int corner = 0;
  while (std::string(levelgen2::Motifs()[corner].name) != "corner") ++corner;
  for (const Case& c : cases) {
    SCOPED_TRACE(levelgen2::SymmetryName(c.symmetry));
    levelgen2::Layout layout{w, h, c.symmetry, {{corner, 0, 1, 1}}};
    const CellMask blocked = levelgen2::BlockedCells(layout);
    EXPECT_EQ(Game::PopCount(blocked), c.cells);
    EXPECT_TRUE(blocked & CellBit(1 * w + 1));
    EXPECT_EQ(holds(blocked, mirrorColumns), c.columns);
    EXPECT_EQ(holds(blocked, mirrorRows), c.rows);
    EXPECT_EQ(holds(blocked, turn), c.halfTurn);
  }
}

}  // namespace
