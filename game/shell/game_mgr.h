#pragma once
// GameMgr: the one persistent game object. Its state is static: what a level's outcome leaves
// for the home screen (the level to bring into view, the win, the mode, a piece sprite, the coins
// to pay out) and the start-up flags. The scene component (type "GameMgr") makes itself the
// instance, survives scene changes and destroys any later duplicate (the start-up scene loaded
// again). When its scene starts it runs Init(true), tells the host the game has initialised and
// starts background music 12.
//
//   Game::GameMgr::Init(false);   // the start-up scene's controller, before GameMgr's own call
#include <cstdint>
#include <functional>

#include "common/core/promise.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/gfx/gfx.h"
#include "game/scene/scene_type.h"

namespace eng {
class World;
}

namespace Game {

struct ModeInfo;

class GameMgr : public eng::Component {
 public:
  /// The background music of the app.
  static constexpr int kBgmId = 12;

  /// The instance in charge (in the current world), or nullptr.
  static GameMgr* Instance();

  // --- a level's outcome, carried to the home screen
  /// Level the mode's list should bring into view; 0 when nothing is pending.
  inline static int32_t toLevel = 0;
  /// The last level left was won.
  inline static bool isWin = false;
  /// Mode of the last level played.
  inline static MainGameType mainGameType = MainGameType::Game1;
  /// A polygon-puzzle piece just earned, to fly on the home screen; null when none.
  inline static eng::SpritePtr puzzleSprite;
  /// Coins to pay out on the home screen.
  inline static int32_t winCoinCount = 0;

  // --- start-up
  /// The start-up time attempt has ended.
  inline static bool timeConfirm = false;
  /// Init has run.
  inline static bool isInit = false;

  /// Once per run (later calls do nothing, whatever their argument): subscribes TimeConfirm to
  /// the game clock's confirmation, starts the time synchronisation (`isLocalTime`: the device
  /// clock) and initialises the polygon-puzzle experiment.
  static void Init(bool isLocalTime);
  /// The time attempt has ended: logs "TimeConfirm", sets timeConfirm and creates the
  /// interstitial pacing control, which paces interstitials from then on.
  static void TimeConfirm();
  /// A level of `mode` was won: the home screen brings `level` into view and celebrates it.
  static void ReportWin(const ModeInfo& mode, int level);
  /// Only logs "UserTypeConfirm".
  static void UserTypeConfirm();

  /// How Init starts the time synchronisation. Empty (usual): ServerMgr::SyncNewTime. Tests
  /// watch the argument through it.
  using TimeSync = std::function<Common::Promise<bool>(bool isLocalTime)>;
  static void SetTimeSync(TimeSync sync);

  /// Forgets every static field and the seam (tests; registered with eng::ResetProcessState).
  static void ResetStatics();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  bool duplicate_ = false;
};

}  // namespace Game
