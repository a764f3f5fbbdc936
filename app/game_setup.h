#pragma once
// What the program sets up before its first scene: the scene components of every library and the
// services the game stands on (the façades, the host bridge's receiver, the advert cards).
#include "engine/runtime/engine.h"

namespace app {

/// Registers the scene components of the libraries and the game.
void RegisterGameComponents(eng::ComponentRegistry& registry);

/// Installs the app façade, the host's advert cards and the host-message receiver. Call after
/// Engine::Init and the resource roots are set.
void StartGameServices(eng::Engine& engine);

/// Everything the program does between Engine::Init and its first scene: the components, the
/// resource roots of what the build packed (generatedDir) and the player's data folder (dataDir),
/// then the services. Benchmarks and tools that start the game the program's way call this too.
void StartGame(eng::Engine& engine);

}  // namespace app
