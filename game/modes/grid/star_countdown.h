#pragma once
// The star countdown of the grid modes' in-game screen: 40 seconds per point of the level, shown
// as a bar that empties. The upper star is lost when 55 % of the time or less is left, the lower
// one at 15 % or less; the game's timeStarCount follows (2, then 1, then 0).
//
//   Game::StarCountdown countdown;
//   countdown.SetOnTimeStarCount([&board](int n) { board.timeStarCount = n; });
//   countdown.Refresh2Star(pointCount);     // each level (the screen outlives the scenes)
//   StarCountdown::Lost lost = countdown.Update(dt);   // every frame while the screen shows
//   fill2.SetFillAmount(countdown.Fill());  if (lost.upper) ... empty star2 in 0.5 s
//
// Main thread only.
#include <functional>

namespace Game {

class StarCountdown {
 public:
  /// Seconds of countdown per point.
  static constexpr float kSecondsPerPoint = 40.f;
  /// Share of the time left at which each star is lost; also where the markers stand on the bar.
  static constexpr float kUpperStarAt = 0.55f;  ///< Star2
  static constexpr float kLowerStarAt = 0.15f;  ///< Star1

  /// Stars lost on one update (both when one long frame passes both marks).
  struct Lost {
    bool upper = false;
    bool lower = false;
  };

  /// Receives the current game's new timeStarCount when a star is lost (and 2 on Refresh2Star).
  void SetOnTimeStarCount(std::function<void(int)> hook) { onTimeStarCount_ = std::move(hook); }

  /// Starts a level with `count` points: the full time, both stars held, timeStarCount 2.
  void Refresh2Star(int count);
  /// Runs `dt` seconds of countdown (never below 0) and loses the stars whose mark is reached.
  Lost Update(float dt);

  float totalTime() const { return totalTime_; }
  float timeDown() const { return timeDown_; }
  /// timeDown / totalTime (0 for a level without time).
  float Fill() const { return totalTime_ > 0.f ? timeDown_ / totalTime_ : 0.f; }
  bool star1Off() const { return star1Off_; }
  bool star2Off() const { return star2Off_; }
  int timeStarCount() const { return timeStarCount_; }

 private:
  void SetTimeStarCount(int n);

  std::function<void(int)> onTimeStarCount_;
  float totalTime_ = 0.f;
  float timeDown_ = 0.f;
  bool star1Off_ = false;
  bool star2Off_ = false;
  int timeStarCount_ = 2;
};

}  // namespace Game
