#pragma once
// A Game 2 grid as bit masks: cell (x, y) is cell number y * w + x and bit of that number in a
// uint64_t, so a 7 x 9 board (63 cells) fits one word and a search step is a few shifts.
#include <cstdint>
#include <vector>

#include "game/modes/game2/levels/level_data2.h"

namespace Game {

using CellMask = uint64_t;

inline CellMask CellBit(int cell) { return CellMask{1} << cell; }

/// The masks of one grid size. Shifting a whole mask moves every cell one step; the column masks
/// stop a step off the left or right edge from wrapping into the next row.
struct GridMasks {
  GridMasks(int w, int h);

  int w = 0, h = 0;
  CellMask all = 0;             ///< every cell of the grid
  CellMask notLastColumn = 0;   ///< cells with a column to their right
  CellMask notFirstColumn = 0;  ///< cells with a column to their left
  CellMask dark = 0;            ///< the checkerboard's dark cells: x + y even

  /// Cells whose right, left, lower or upper neighbour is in `m`.
  CellMask RightIn(CellMask m) const { return (m >> 1) & notLastColumn; }
  CellMask LeftIn(CellMask m) const { return (m << 1) & notFirstColumn & all; }
  CellMask BelowIn(CellMask m) const { return m >> w; }
  CellMask AboveIn(CellMask m) const { return (m << w) & all; }
  /// Cells side by side with a cell of `m`.
  CellMask Neighbours(CellMask m) const { return RightIn(m) | LeftIn(m) | BelowIn(m) | AboveIn(m); }
  /// The cells of `within` reachable from `from` (a subset of `within`) by side-by-side steps.
  CellMask Reach(CellMask from, CellMask within) const;
};

/// The level's open cells (its path's cells) as a mask over its w x h grid.
CellMask OpenCells(const LevelData2& level);

/// Cell numbers as the level file's cells.
std::vector<LevelDatas2> CellsOf(int w, const std::vector<int>& cells);

inline int PopCount(CellMask m) { return __builtin_popcountll(m); }
inline int LowestCell(CellMask m) { return __builtin_ctzll(m); }

}  // namespace Game
