#include "game/core/game_model.h"

namespace Game {

GameModel::GameModel() = default;

}  // namespace Game
