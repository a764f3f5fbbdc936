#pragma once
// Puts the game's process-wide services back to their first state after a test's engine is gone:
// the host receiver and outcome statics, advert pacing, the façades, the host bridge and the
// resource roots. Fixtures call it from TearDown, after their own screen hooks are cleared.
#include "common/appface/app_face.h"
#include "common/appface/asset_files.h"
#include "framework/res/res_mgr.h"
#include "game/appface/app_face_mgr.h"
#include "game/platform/platform_to_game.h"
#include "game/shell/game_mgr.h"
#include "platform/ads/ab_interstitial.h"
#include "platform/ads/ad_mgr.h"
#include "platform/appface/app_face.h"
#include "platform/bridge/game_to_platform.h"
#include "polygon/appface/app_face.h"

namespace test_support {

inline void ResetGameServices() {
  Game::PlatformToGame::ResetStatics();
  Game::GameMgr::ResetStatics();
  ZarPlatform::AB_Interstitial::Reset();
  ZarPlatform::AdMgr::Instance().Reset();
  Game::AppFaceMgr::Instance().Reset();
  Common::AppFace::AssembleAppFace(nullptr);
  ZarPlatform::AppFace::AssembleAppFace(nullptr);
  PuzzleModule::AppFace::AssembleAppFace(nullptr);
  ZarPlatform::GameToPlatform::Instance().Reset();
  Common::AssetFiles::SetPackagedRoot("");
  ZarResFrame::ResMgr::Reset();
}

}  // namespace test_support
