/*
 * Makes the home scene's controller reachable while it lives and opens the home screen through a
 * replaceable hook. The hook is static, so it serves each later home scene too.
 */
#include "game/shell/main_control.h"

#include <utility>

#include "engine/core/world.h"
#include "game/shell/game_mgr.h"
#include "game/shell/load_control.h"

namespace Game {

namespace {
std::function<void()>& OpenHome() {
  static std::function<void()> open;
  return open;
}
}  // namespace

MainControl* MainControl::Instance() { return eng::World::CurrentInstance<MainControl>(); }

void MainControl::SetOpenHome(std::function<void()> open) { OpenHome() = std::move(open); }

void MainControl::Awake() {
  // A later home scene's controller takes over from one still on its way out.
  GetWorld().TakeInstance(this);
}

void MainControl::Start() {
  // The hook is read only here, so it must be installed before the scene starts; setting it later
  // opens nothing for this scene.
  if (const auto& open = OpenHome()) open();
}

void MainControl::OnDestroy() { GetWorld().ReleaseInstance(this); }

void RegisterShellComponents(eng::ComponentRegistry& registry) {
  registry.Register<GameMgr>("GameMgr");
  registry.Register<LoadControl>("LoadControl");
  registry.Register<MainControl>("MainControl");
}

}  // namespace Game
