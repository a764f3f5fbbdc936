/*
 * Settles a grid level's win and the price of a hint, reaching the player's progress and coins
 * through the session alone.
 */
#include "game/modes/grid/grid_session.h"

#include <algorithm>

#include "engine/core/log.h"

namespace Game {

int StoreGridWin(GridSession& session, int level, int timeStars, int pointStars, std::string_view logId) {
  session.PlaySound(kGridSoundWin);
  session.Vibrate(kGridVibrateWin);
  session.StorePassed(level);
  // Two countdown stars and two of the level's own make 4, cut to 3. A replay that earns fewer
  // than stored still returns its own count.
  const int stars = std::min(timeStars + pointStars, 3);
  if (session.LevelStars(level) < stars) session.StoreStars(level, stars);
  if (!logId.empty()) session.MyLog(logId, "Win", level);
  eng::LogInfo("Game End");
  return stars;
}

bool PayForHint(GridSession& session, int hintCoin) {
  if (session.HintProps() > 0) return true;
  if (session.Coins() < hintCoin) return false;
  session.SpendCoins(hintCoin);
  return true;
}

}  // namespace Game
