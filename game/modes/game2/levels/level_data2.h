#pragma once
// A Game 2 level as loaded: the grid's size and the reference path through its open cells.
//
// The path's cells are exactly the open cells; every other cell of the w x h grid is blocked.
// Its first cell is where the player's path starts and its order is the solution the hint
// reveals. Columns run from 0 at the left, rows from 0 at the top.
#include <cstdint>
#include <memory>
#include <vector>

namespace Game {

/// One cell of the reference path (the JSON members are the field names).
struct LevelDatas2 {
  int32_t x = 0;  ///< column, 0 at the left
  int32_t y = 0;  ///< row, 0 at the top

  bool operator==(const LevelDatas2& o) const { return x == o.x && y == o.y; }
  bool operator!=(const LevelDatas2& o) const { return !(*this == o); }
};

/// True when the cells differ and are side by side: same row and columns one apart, or same
/// column and rows one apart.
bool IsSideBySide(const LevelDatas2& a, const LevelDatas2& b);

/// One loaded level. Shared and never changed once loaded.
struct LevelData2 {
  int32_t level = 0;
  int32_t w = 0;  ///< columns
  int32_t h = 0;  ///< rows
  std::vector<LevelDatas2> L;

  /// The grid's open cells as a row-major mask (index y * w + x): true where the path passes.
  std::vector<bool> OpenMask() const;
  /// Number of blocked cells: w * h minus the path's length.
  int BlockedCount() const { return w * h - static_cast<int>(L.size()); }
};

using LevelData2Ptr = std::shared_ptr<const LevelData2>;

}  // namespace Game
