#include "game/modes/game1/levels/level_data1.h"

namespace Game {

std::string LineKey(int32_t a, int32_t b) {
  return a <= b ? std::to_string(a) + "_" + std::to_string(b) : std::to_string(b) + "_" + std::to_string(a);
}

std::string LevelDatas1::LineKey() const { return Game::LineKey(startingGridPosition, endGridPositon); }

}  // namespace Game
