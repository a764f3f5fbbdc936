#pragma once
// The volumes a Game 3 scene starts with, as data: the scene gives its own, these are the
// defaults (docs/modes.md explains the choice).
#include "game/modes/game3/rules/game3_types.h"

namespace Game {

/// Game 3: twelve volumes, in board order.
Game3Layout DefaultGame3Layout();
/// The tutorial: three open volumes (every dealt tile is a 1, and ten of them fill one volume)
/// and two closed ones that show the locks.
Game3Layout DefaultGame3GuideLayout();

}  // namespace Game
