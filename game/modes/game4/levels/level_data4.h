#pragma once
// A Game 4 level as loaded: the board's size, its walls and stones, and the solution paths, from
// which the dots follow (the two ends of every path).
//
// A cell is named by its index i = row * width + column; column 0 is at the left and row 0 at the
// bottom. The grid of DotData says what the level tells of each cell; a cell that no path or stone
// claims has none.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Game {

/// A cell as (column, row); its text form is column "_" row.
struct Point {
  int32_t col = 0;
  int32_t row = 0;

  bool operator==(const Point& o) const { return col == o.col && row == o.row; }
  bool operator!=(const Point& o) const { return !(*this == o); }
  bool operator<(const Point& o) const { return row != o.row ? row < o.row : col < o.col; }
  std::string ToString() const { return std::to_string(col) + "_" + std::to_string(row); }
};

/// True when the two cells are side by side: same row and columns one apart, or same column and
/// rows one apart.
bool PD_DotItemIsAround(int32_t p1Col, int32_t p1Row, int32_t p2Col, int32_t p2Row);
inline bool PD_DotItemIsAround(const Point& a, const Point& b) {
  return PD_DotItemIsAround(a.col, a.row, b.col, b.row);
}

/// The cell of index `index` on a `width` x `height` board: column = index mod width, row =
/// (index div width) mod height.
void GetWH(int32_t index, int32_t width, int32_t height, int32_t& w, int32_t& h);

/// The key of the wall between cells `a` and `b`: the smaller index, "_", the larger.
std::string WallKey(int32_t a, int32_t b);

/// What the level says about one cell.
struct DotData {
  int32_t index = 0;      ///< its cell index
  int32_t lineColor = 0;  ///< the index of its path in LevelData::lines (stones: the path count)
  bool isDot = false;     ///< the first or the last cell of its path
  bool isStone = false;
  std::vector<std::string> wallStrs;  ///< the keys of the walls on this cell (WallKey)

  bool HasWall(const std::string& key) const;
};

/// One loaded level. Shared and never changed once loaded.
struct LevelData {
  int32_t level = 0;  ///< the number asked for
  int32_t width = 0;
  int32_t height = 0;
  std::vector<std::vector<int32_t>> walls;  ///< each the two cell indices of a wall, as read
  std::vector<std::vector<int32_t>> lines;  ///< the paths; index in the list = colour number
  std::vector<int32_t> stones;              ///< cell indices
  /// width x height cells, index row * width + column; empty where no cell data was made.
  std::vector<std::optional<DotData>> dotDatas;

  /// The data of cell (col, row); nullptr off the board or where there is none.
  const DotData* Dot(int32_t col, int32_t row) const;
  /// Cell index of (col, row).
  int32_t Index(int32_t col, int32_t row) const { return row * width + col; }
  Point PointOf(int32_t index) const;
  /// True when a wall that was kept (both cells have data, side by side) lies between the cells.
  bool HasWallBetween(const Point& a, const Point& b) const;
};

using LevelDataPtr = std::shared_ptr<const LevelData>;

}  // namespace Game
