#pragma once
// The scroll views of the home screen as scene components.
#include "engine/core/registry.h"

namespace Game {

/// Registers "LevelScrollView", "NestedScrollRect" (replacing the engine's plain nested list of
/// that name: this one adds the paging hand-over settings) and "Nested_No".
void RegisterViewComponents(eng::ComponentRegistry& registry);

}  // namespace Game
