#pragma once
// The scene components of every mode, registered in one call at start-up. A mode's components
// carry its folder's name ("Game1.GameControl"), so two modes never clash.
namespace eng {
class ComponentRegistry;
}

namespace Game {

/// Registers the components of every mode's scene.
void RegisterModeComponents(eng::ComponentRegistry& registry);

}  // namespace Game
