/*
 * Defines the constructor that BaseModel's Instance() uses on first access.
 */
#include "common/core/base_game_model.h"

namespace Common {

BaseGameModel::BaseGameModel() = default;

}  // namespace Common
