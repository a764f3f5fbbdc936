/*
 * Runs the app's one-time start-up and keeps the static results that outlive scenes. Awake settles
 * which component is in charge, and Start then calls Init, reports to the host and starts the
 * music. Init may already have been called elsewhere; the first call decides the clock argument.
 * The static fields belong to no instance, so ResetStatics has to restore each one.
 */
#include "game/shell/game_mgr.h"

#include <utility>

#include "common/audio/audio_mgr.h"
#include "common/web/time_mgr.h"
#include "engine/core/log.h"
#include "engine/core/process_resets.h"
#include "engine/core/world.h"
#include "game/ab/ab_polygon_puzzle.h"
#include "game/appface/app_face_mgr.h"
#include "game/modes/mode_table.h"
#include "game/web/server_mgr.h"
#include "platform/ads/ab_interstitial.h"
#include "platform/bridge/game_to_platform.h"

namespace Game {

namespace {
GameMgr::TimeSync& TimeSyncSeam() {
  static GameMgr::TimeSync sync;
  return sync;
}
}  // namespace

GameMgr* GameMgr::Instance() { return eng::World::CurrentInstance<GameMgr>(); }

void GameMgr::Awake() {
  if (!GetWorld().ClaimInstance(this)) {
    // The start-up scene loaded again: the first manager stays.
    duplicate_ = true;
    eng::LogInfo("GameMgr: already in charge; this one goes");
    GetWorld().Destroy(&Owner());
    return;
  }
  GetWorld().DontDestroyOnLoad(&Owner());
  AppFaceMgr::Init();
}

void GameMgr::Start() {
  // A duplicate must not report initialisation or start the music again.
  if (duplicate_) return;
  Init(true);
  ZarPlatform::GameToPlatform::Instance().GameInitEnd();
  Common::AudioMgr::PlayBGM(kBgmId);
}

void GameMgr::OnDestroy() { GetWorld().ReleaseInstance(this); }

void GameMgr::Init(bool isLocalTime) {
  if (isInit) return;
  // Set before the work below, so a call made from within it returns at once instead of
  // subscribing twice.
  isInit = true;
  // Subscribed before the synchronisation starts, so a confirmation raised during that call is not
  // missed.
  Common::TimeMgr::Instance().timeConfirm.push_back(&GameMgr::TimeConfirm);
  if (const TimeSync& sync = TimeSyncSeam()) {
    sync(isLocalTime);
  } else {
    ServerMgr::SyncNewTime(isLocalTime);
  }
  AB_PolygonPuzzle::Instance().Init();
}

void GameMgr::TimeConfirm() {
  eng::LogInfo("TimeConfirm");
  timeConfirm = true;
  ZarPlatform::AB_Interstitial::Instance();
}

void GameMgr::ReportWin(const ModeInfo& mode, int level) {
  toLevel = level;
  isWin = true;
  // A mode without a main game type leaves the previous mainGameType in place.
  if (mode.mainGameType) mainGameType = *mode.mainGameType;
}

void GameMgr::UserTypeConfirm() { eng::LogInfo("UserTypeConfirm"); }

void GameMgr::SetTimeSync(TimeSync sync) { TimeSyncSeam() = std::move(sync); }

void GameMgr::ResetStatics() {
  toLevel = 0;
  isWin = false;
  mainGameType = MainGameType::Game1;
  puzzleSprite.reset();
  winCoinCount = 0;
  timeConfirm = false;
  isInit = false;
  TimeSyncSeam() = nullptr;
}

namespace {
[[maybe_unused]] const bool kReset = eng::RegisterProcessReset("GameMgr", &GameMgr::ResetStatics);
}  // namespace

}  // namespace Game
