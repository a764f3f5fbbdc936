/*
 * Lights at most one point per call: with 5, 6, 7, 9 and 10 unlit, Reach(8) lights 7, and a second
 * Reach(8) would light 6.
 */
#include "game/modes/game3/rules/game3_level_bar.h"

namespace Game {

Game3LevelBar::Game3LevelBar(const std::vector<int>& nums) {
  for (int num : nums) points_.push_back({num, false});
}

int Game3LevelBar::Reach(int num) {
  int found = -1;
  for (int i = 0; i < static_cast<int>(points_.size()); ++i) {
    const Game3LevelPoint& p = points_[i];
    if (p.isUnlock || p.num > num) continue;
    if (found < 0 || p.num > points_[found].num) found = i;
  }
  if (found >= 0) points_[found].isUnlock = true;
  return found;
}

}  // namespace Game
