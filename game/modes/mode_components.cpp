#include "game/modes/mode_components.h"

#include "game/modes/game1/view/game_control.h"
#include "game/modes/game2/view/game_control2.h"
#include "game/modes/game3/view/game_control3.h"
#include "game/modes/game4/view/game_control4.h"
#include "game/modes/game5/view/game_control5.h"
#include "game/modes/grid/view/grid_shell_session.h"

namespace Game {

void RegisterModeComponents(eng::ComponentRegistry& registry) {
  // One line per mode with a scene of its own, in the mode table's order.
  RegisterGridComponents(registry);
  RegisterGame1Components(registry);
  RegisterGame2Components(registry);
  RegisterGame3Components(registry);
  RegisterGame4Components(registry);
  RegisterGame5Components(registry);
}

}  // namespace Game
