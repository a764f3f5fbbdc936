/*
 * Answers geometry and lookup questions on a loaded board: it turns cell indices into columns and
 * rows, tests for neighbours and finds walls by their text key, with a bounds check ahead of every
 * grid access.
 */
#include "game/modes/game4/levels/level_data4.h"

#include <algorithm>
#include <cstdlib>

namespace Game {

bool PD_DotItemIsAround(int32_t p1Col, int32_t p1Row, int32_t p2Col, int32_t p2Row) {
  // Widened to 64 bits so that the difference of two far-apart 32-bit values cannot overflow.
  const int64_t dc = std::llabs(static_cast<int64_t>(p1Col) - p2Col);
  const int64_t dr = std::llabs(static_cast<int64_t>(p1Row) - p2Row);
  return (dc == 1 && dr == 0) || (dc == 0 && dr == 1);
}

void GetWH(int32_t index, int32_t width, int32_t height, int32_t& w, int32_t& h) {
  w = width > 0 ? index % width : 0;
  h = width > 0 && height > 0 ? (index / width) % height : 0;
}

std::string WallKey(int32_t a, int32_t b) {
  return std::to_string(std::min(a, b)) + "_" + std::to_string(std::max(a, b));
}

bool DotData::HasWall(const std::string& key) const {
  return std::find(wallStrs.begin(), wallStrs.end(), key) != wallStrs.end();
}

const DotData* LevelData::Dot(int32_t col, int32_t row) const {
  // Without the column check, column 3 of row 0 on a 3-wide board would alias index 3, the cell
  // (0, 1).
  if (col < 0 || row < 0 || col >= width || row >= height) return nullptr;
  const auto& cell = dotDatas[static_cast<size_t>(Index(col, row))];
  return cell ? &*cell : nullptr;
}

Point LevelData::PointOf(int32_t index) const {
  Point p;
  GetWH(index, width, height, p.col, p.row);
  return p;
}

bool LevelData::HasWallBetween(const Point& a, const Point& b) const {
  const DotData* da = Dot(a.col, a.row);
  return da && da->HasWall(WallKey(Index(a.col, a.row), Index(b.col, b.row)));
}

}  // namespace Game
