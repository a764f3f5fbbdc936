#pragma once
// MainControl: the controller of the home scene ("Main"), reachable through Instance() while its
// scene lives. When the scene starts it opens the home screen through the hook SetOpenHome (the
// home screen arrives with later work; until it is installed nothing opens).
#include <functional>

#include "engine/core/object.h"
#include "engine/core/registry.h"

namespace eng {
class World;
}

namespace Game {

class MainControl : public eng::Component {
 public:
  /// The controller of the home scene in the current world, or nullptr.
  static MainControl* Instance();

  /// How the home scene opens its screen. Empty: nothing opens.
  static void SetOpenHome(std::function<void()> open);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

/// Registers the scene components of the app shell: "GameMgr", "LoadControl", "MainControl".
void RegisterShellComponents(eng::ComponentRegistry& registry);

}  // namespace Game
