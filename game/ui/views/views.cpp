/*
 * Binds each scroll component class to the text name it goes by in the registry handed in.
 */
#include "game/ui/views/views.h"

#include "game/ui/views/level_scroll_view.h"
#include "game/ui/views/nested_scroll_rect.h"

namespace Game {

void RegisterViewComponents(eng::ComponentRegistry& registry) {
  registry.Register<LevelScrollView>("LevelScrollView");
  registry.Register<NestedScrollRect>("NestedScrollRect");
  registry.Register<Nested_No>("Nested_No");
}

}  // namespace Game
