/*
 * Runs the live Game 3 scene as a thin layer between input and rules. Start opens the screen and
 * then builds the board from the scene's volumes; after that, Update passes taps to the board and
 * the button methods pass on presses. Results come back through the On... callbacks, which update
 * the screen. Nothing here changes a tile, so the board stays the single owner of the game state.
 */
#include "game/modes/game3/view/game_control3.h"

#include "engine/core/desc.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "framework/ui/ui_mgr.h"
#include "game/modes/game3/view/game_control3_guide.h"
#include "game/modes/game3/view/ui_game3.h"

namespace Game {

GameControl3* GameControl3::Instance() { return eng::World::CurrentInstance<GameControl3>(); }

// A "levelUnlockNums" key replaces the whole default list instead of adding to it, and without the
// key the default stays. Values are read as floats and truncated, so 7.9 becomes 7.
void GameControl3::Load(const eng::DescReader& r) {
  Game3BoardView::Load(r);
  if (r.Has("levelUnlockNums")) {
    levelUnlockNums.clear();
    for (float n : r.Floats("levelUnlockNums")) levelUnlockNums.push_back(static_cast<int>(n));
  }
}

void GameControl3::Awake() {
  // The scene being left may still hold its controller for the rest of the frame.
  GetWorld().TakeInstance(this);
  RegisterEvents();
}

// Undoes Awake in reverse. `this` is handed over because, during a scene change, the next scene's
// controller may already have taken the instance.
void GameControl3::OnDestroy() {
  UnregisterEvents();
  GetWorld().ReleaseInstance(this);
}

// The order matters. The screen must be open before the board starts, since tiles take their start
// position from its button. The board is built first and started second, so board_ is set when
// Start reports back. Opening the screen clears its gift flag, so the flag is copied from the
// board last.
void GameControl3::Start() {
  ZarResFrame::UIMgr::GetUI<UIGame3>().Open(levelUnlockNums);
  board_ = std::make_unique<Game3Board>(BuildVolumes(), &session_, this, levelUnlockNums);
  board_->SetHintWaitsForFly(true);
  board_->Start();
  ZarResFrame::UIMgr::GetUI<UIGame3>().SetIsGetGift(board_->IsGetGift());
}

// The result of HitVolume goes to the board unfiltered, so the board decides what a tap beside the
// volumes means.
void GameControl3::Update() {
  if (!board_) return;
  eng::Vec2 world;
  if (ReadTap(world)) board_->Tap(HitVolume(world));
}

// x and y come from the screen's button; z is replaced by this controller's own, so the point lies
// in the board's plane and not at the depth the camera conversion gave.
eng::Vec3 GameControl3::GeneratePos() const {
  eng::Vec3 p = ZarResFrame::UIMgr::GetUI<UIGame3>().GetGeneratePos();
  p.z = Owner().Position().z;
  return p;
}

// Like the other button calls, this does nothing until Start has built the board.
void GameControl3::GenerateNum() {
  if (board_) board_->GenerateNum();
}

void GameControl3::Merge() {
  if (board_) board_->Merge();
}

void GameControl3::Withdraw() {
  if (board_) board_->Withdraw();
}

void GameControl3::Save() {
  if (board_) board_->Save();
}

void GameControl3::OnCoins() { ZarResFrame::UIMgr::GetUI<UIGame3>().RefreshCoin(); }

// The gift flag is copied again here because reaching a point can change it. board_ is tested
// since a report could come before the pointer is set.
void GameControl3::OnLevelPoint(int point) {
  UIGame3& ui = ZarResFrame::UIMgr::GetUI<UIGame3>();
  ui.LightPoint(point);
  if (board_) ui.SetIsGetGift(board_->IsGetGift());
}

// The strings are the "type" values in the scene descriptions, so changing one here breaks the
// scenes that name it.
void RegisterGame3Components(eng::ComponentRegistry& registry) {
  registry.Register<GameControl3>("Game3.GameControl3");
  registry.Register<VolumeObject>("Game3.VolumeObject");
  registry.Register<NumItem>("Game3.NumItem");
  registry.Register<GameControl3Guide>("Game3.GameControl3Guide");
  registry.Register<VolumeObjectGuide>("Game3.VolumeObjectGuide");
  registry.Register<NumItemGuide>("Game3.NumItemGuide");
}

}  // namespace Game
