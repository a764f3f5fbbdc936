#include "game/modes/grid/grid_session.h"

namespace Game {

bool PayForHint(GridSession& session, int hintCoin) {
  if (session.HintProps() > 0) return true;
  if (session.Coins() < hintCoin) return false;
  session.SpendCoins(hintCoin);
  return true;
}

}  // namespace Game
