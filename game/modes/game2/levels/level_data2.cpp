/*
 * Tests whether two cells are neighbours and turns a level's path into a grid mask.
 */
#include "game/modes/game2/levels/level_data2.h"

#include <cstdlib>

namespace Game {

bool IsSideBySide(const LevelDatas2& a, const LevelDatas2& b) {
  return (a.y == b.y && std::abs(a.x - b.x) == 1) || (a.x == b.x && std::abs(a.y - b.y) == 1);
}

std::vector<bool> LevelData2::OpenMask() const {
  std::vector<bool> open(static_cast<size_t>(w > 0 && h > 0 ? w * h : 0), false);
  for (const LevelDatas2& c : L) {
    // With w at 5, cell (2, 1) sets index 7; cells outside the grid are skipped.
    if (c.x >= 0 && c.x < w && c.y >= 0 && c.y < h) open[static_cast<size_t>(c.y * w + c.x)] = true;
  }
  return open;
}

}  // namespace Game
