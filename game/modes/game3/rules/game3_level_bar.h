#pragma once
// The level bar of a Game 3 visit: threshold points (5, 6, 7, 9, 10) that light as new highest
// numbers are reached by merging. Every visit starts with all of them unlit, whatever the board
// holds.
#include <vector>

namespace Game {

struct Game3LevelPoint {
  int num = 0;            ///< its threshold number
  bool isUnlock = false;  ///< reached in this visit
};

class Game3LevelBar {
 public:
  explicit Game3LevelBar(const std::vector<int>& nums);
  /// The new highest number `num` is reached: lights the unlit point with the largest threshold
  /// at most `num` (the first on equal thresholds) and returns its index; -1 when there is none
  /// (then nothing at all happens: no sound, no gift).
  int Reach(int num);
  const std::vector<Game3LevelPoint>& Points() const { return points_; }

 private:
  std::vector<Game3LevelPoint> points_;
};

}  // namespace Game
