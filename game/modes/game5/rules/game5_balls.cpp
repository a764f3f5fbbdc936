/*
 * Gives the size and template name of a numbered ball and draws the number of the next one. The
 * draw turns the highest number reached into a list of weights and picks an index from it, leaning
 * every other time towards the previous pick.
 */
#include "game/modes/game5/rules/game5_balls.h"

#include <algorithm>
#include <array>

#include "game/modes/game5/rules/game5_types.h"

namespace Game {

namespace {
constexpr std::array<float, kMaxBallCount> kRadii{0.26f, 0.30f, 0.34f, 0.39f, 0.45f, 0.51f, 0.58f,
                                                  0.66f, 0.75f, 0.85f, 0.96f, 1.08f, 1.20f, 1.32f};

// The first index whose running sum passes r * total (the game's weighted choice).
int PickByWeight(const std::vector<int32_t>& weights, float r) {
  int64_t total = 0;
  for (int32_t w : weights) total += w;
  const float target = r * static_cast<float>(total);
  int64_t running = 0;
  for (size_t i = 0; i < weights.size(); ++i) {
    running += weights[i];
    if (target < static_cast<float>(running)) return static_cast<int>(i);
  }
  // Reached when r is 1 or rounding lifts the target to the total; the last index is then taken.
  return static_cast<int>(weights.size()) - 1;
}
}  // namespace

float BallRadius(int num) { return kRadii[static_cast<size_t>(std::clamp(num, 1, kMaxBallCount) - 1)]; }

std::string BallTemplateName(int num) { return "Ball_" + std::to_string(std::clamp(num, 1, kMaxBallCount)); }

std::vector<int32_t> BaseBallWeights(int curMaxNum) {
  // A highest number of 5 gives k = 3 and the weights 7, 6 and 5. Up to 3 there is a single entry,
  // so only the number 1 can be drawn.
  const int k = std::max(curMaxNum - 2, 1);
  std::vector<int32_t> weights(static_cast<size_t>(k));
  for (int j = 0; j < k; ++j) weights[static_cast<size_t>(j)] = k + 4 - j;
  return weights;
}

int BallDraw::Next(int curMaxNum, float r) {
  std::vector<int32_t> weights = BaseBallWeights(curMaxNum);
  // With weights 7, 6, 5 and index 0 remembered, the list becomes 17, 6, 5. An index outside the
  // current list is ignored and a fresh draw is made.
  if (lastColorIndex_ >= 0 && lastColorIndex_ < static_cast<int>(weights.size())) {
    weights[static_cast<size_t>(lastColorIndex_)] += 10;
    lastColorIndex_ = -1;
    return PickByWeight(weights, r);
  }
  lastColorIndex_ = PickByWeight(weights, r);
  return lastColorIndex_;
}

}  // namespace Game
