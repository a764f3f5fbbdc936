#pragma once
// The ball numbers: their radii and templates, and the draw of a new ball's number.
#include <cstdint>
#include <string>
#include <vector>

namespace Game {

/// The radius of the solid circle of the ball `num` (numbers above 14 keep the radius of 14).
/// Each number is about 13 % wider than the one before: a 10 is over three 1s wide, and two 14s
/// still fit side by side in the default 5.4-unit box.
float BallRadius(int num);
/// The contact zone reaches this far beyond the solid circle.
inline constexpr float kZoneMargin = 0.1f;
/// "Ball_" + min(num, 14).
std::string BallTemplateName(int num);

/// The base weights of the numbers that can drop: K = max(curMaxNum - 2, 1) numbers, weight
/// K + 4 - j for the number j + 1 (the number 1 is the most likely, the last weighs 5).
std::vector<int32_t> BaseBallWeights(int curMaxNum);
/// The alternating draw: a fresh draw (from the base weights) is remembered, and the next draw
/// leans toward it (its weight + 10) and forgets it.
class BallDraw {
 public:
  /// The drawn number index (the number is index + 1); `r` is the session's random value.
  int Next(int curMaxNum, float r);
  int LastColorIndex() const { return lastColorIndex_; }
  void Reset() { lastColorIndex_ = -1; }

 private:
  int lastColorIndex_ = -1;
};

}  // namespace Game
