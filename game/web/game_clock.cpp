#include "game/web/game_clock.h"

#include <chrono>

#include "common/utils/time_util.h"
#include "common/web/time_mgr.h"
#include "game/prefs/game_prefs.h"

namespace Game {

void InstallGameClock() {
  GamePrefs::Instance().SetNowTime([] {
    // The reading as its clock shows it (UTC once synced, local before): the date the day keys use.
    const int64_t seconds = Common::TimeUtil::ToTimeSecond(Common::TimeMgr::Instance().NowTime());
    return std::chrono::local_seconds(std::chrono::seconds(seconds));
  });
}

}  // namespace Game
