/*
 * Runs a level's clock down and reports the loss of each star once, through the returned flags and
 * the hook.
 */
#include "game/modes/grid/star_countdown.h"

#include <algorithm>

namespace Game {

void StarCountdown::Refresh2Star(int count) {
  // A count of 0 or less gives no time at all, and the first Update then drops both stars.
  totalTime_ = kSecondsPerPoint * static_cast<float>(std::max(count, 0));
  timeDown_ = totalTime_;
  star1Off_ = false;
  star2Off_ = false;
  SetTimeStarCount(2);
}

StarCountdown::Lost StarCountdown::Update(float dt) {
  Lost lost;
  timeDown_ = std::max(0.f, timeDown_ - std::max(dt, 0.f));
  // With 2 points the clock starts at 80 s: the upper star goes at 44 s left, the lower at 12 s.
  if (!star2Off_ && timeDown_ <= totalTime_ * kUpperStarAt) {
    star2Off_ = true;
    lost.upper = true;
    SetTimeStarCount(1);
  }
  if (!star1Off_ && timeDown_ <= totalTime_ * kLowerStarAt) {
    star1Off_ = true;
    lost.lower = true;
    SetTimeStarCount(0);
  }
  return lost;
}

void StarCountdown::SetTimeStarCount(int n) {
  timeStarCount_ = n;
  if (onTimeStarCount_) onTimeStarCount_(n);
}

}  // namespace Game
