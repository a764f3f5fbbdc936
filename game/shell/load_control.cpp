#include "game/shell/load_control.h"

#include "engine/core/world.h"
#include "engine/runtime/engine.h"
#include "framework/ui/ui_mgr.h"
#include "game/appface/app_face_mgr.h"
#include "game/shell/game_mgr.h"
#include "game/shell/ui_load.h"
#include "platform/bridge/game_to_platform.h"

namespace Game {

void LoadControl::Start() {
  AppFaceMgr::Init();
  // The user-type report counts while the loading screen shows.
  AppFaceMgr::SetLoadingShown(&UILoad::IsShown);
  GetWorld().GetTime().targetFrameRate = kFrameRate;
  UILoad& load = ZarResFrame::UIMgr::GetUI<UILoad>();
  load.Open();
  if (!load.game()) {
    // Everything after the start leads on from the loading screen: without it the player would
    // face an empty window for ever. Its loader has logged what is wrong with the template.
    if (eng::Engine* engine = eng::Engine::Current())
      engine->Fail("cannot start: the loading screen (UILoad) does not load; the game's files are damaged");
    return;
  }
  ZarPlatform::GameToPlatform::Instance().EnterGameView();
  GameMgr::Init(false);
}

}  // namespace Game
