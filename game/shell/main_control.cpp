/*
 * Tracks the home scene's controller for its world and opens the home screen through an installed
 * callback. Awake registers the component, Start calls the hook and OnDestroy withdraws the
 * registration.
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

MainControl* MainControl::Instance() {
  if (world_ != eng::World::Current()) return nullptr;
  return instance.get();
}

void MainControl::SetOpenHome(std::function<void()> open) { OpenHome() = std::move(open); }

void MainControl::Awake() {
  world_ = &GetWorld();
  instance = this;
}

void MainControl::Start() {
  // The hook is read only at this moment; one installed later takes effect at the next
  // controller's Start.
  if (const auto& open = OpenHome()) open();
}

void MainControl::OnDestroy() {
  // A newer controller overwrites the statics in Awake, so an older one destroyed afterwards must
  // leave them alone.
  if (world_ != &GetWorld() || instance.id != Id()) return;
  instance = eng::CompRef<MainControl>();
  world_ = nullptr;
}

void RegisterShellComponents(eng::ComponentRegistry& registry) {
  registry.Register<GameMgr>("GameMgr");
  registry.Register<LoadControl>("LoadControl");
  registry.Register<MainControl>("MainControl");
}

}  // namespace Game
