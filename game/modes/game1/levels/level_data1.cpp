/*
 * Gives a level's lines a key that ignores their direction, and collects the grid positions they
 * touch.
 */
#include "game/modes/game1/levels/level_data1.h"

#include <algorithm>

namespace Game {

// The smaller number goes first, so (7, 3) and (3, 7) both give "3_7".
std::string LineKey(int32_t a, int32_t b) {
  return a <= b ? std::to_string(a) + "_" + std::to_string(b) : std::to_string(b) + "_" + std::to_string(a);
}

std::string LevelDatas1::LineKey() const { return Game::LineKey(startingGridPosition, endGridPositon); }

std::vector<int32_t> LevelPoints(const LevelData1& level) {
  // Kept in first-seen order without repeats.
  std::vector<int32_t> points;
  for (const LevelDatas1& l : level.levelDatas) {
    for (int32_t g : {l.startingGridPosition, l.endGridPositon}) {
      if (std::find(points.begin(), points.end(), g) == points.end()) points.push_back(g);
    }
  }
  return points;
}

}  // namespace Game
