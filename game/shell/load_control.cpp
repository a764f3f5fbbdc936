/*
 * Runs the start-up sequence of the loading scene; its Init(false) claims the one-time
 * initialisation if nothing has run it yet, which turns GameMgr's own Init(true) into a no-op.
 */
#include "game/shell/load_control.h"

#include "engine/core/world.h"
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
  ZarResFrame::UIMgr::GetUI<UILoad>().Open();
  ZarPlatform::GameToPlatform::Instance().EnterGameView();
  GameMgr::Init(false);
}

}  // namespace Game
