/*
 * Implements one volume as a stack with its top at the back of numItems. Moves pair SwapOut with
 * SwapIn, while dealt tiles can go through FlyIn, which stops at capacity; RefreshHint then has to
 * run for `hint`, and so PD_IsMerge, to match the new tiles.
 */
#include "game/modes/game3/rules/game3_volume.h"

namespace Game {

Game3Volume Game3Volume::FromSetting(const VolumeSetting& s) {
  Game3Volume v;
  v.islock = s.islock;
  v.isCoinlock = s.isCoinlock;
  v.isAdlock = s.isAdlock;
  v.unlockNum = s.unlockNum;
  v.adUnlockRound = s.adUnlockRound;
  return v;
}

int Game3Volume::GetUpRunLength() const {
  const int count = GetCurNumItemCount();
  // The loop tests the count before reading back(), so an empty volume gives 0.
  int run = 0;
  while (run < count && numItems[count - 1 - run].color == numItems.back().color) ++run;
  return run;
}

bool Game3Volume::IsFullOfOne() const {
  return GetCurNumItemCount() >= totalLength && GetUpRunLength() == GetCurNumItemCount();
}

// Tiles come out top first, so colours 1, 2 with 2 on top return as 2, 1, and SwapIn would leave 1
// on top.
std::vector<NumData> Game3Volume::SwapOut(int count) {
  std::vector<NumData> out;
  while (count-- > 0 && !numItems.empty()) {
    out.push_back(numItems.back());
    numItems.pop_back();
  }
  return out;
}

void Game3Volume::SwapIn(const std::vector<NumData>& tiles) {
  numItems.insert(numItems.end(), tiles.begin(), tiles.end());
}

int Game3Volume::FlyIn(const std::vector<NumData>& tiles) {
  int landed = 0;
  for (const NumData& t : tiles) {
    if (GetCurNumItemCount() >= totalLength) break;
    numItems.push_back(t);
    ++landed;
  }
  return landed;
}

bool Game3Volume::RefreshHint() {
  const bool shown = IsFullOfOne();
  const bool changed = shown != hint;
  hint = shown;
  return changed;
}

}  // namespace Game
