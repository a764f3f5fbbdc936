/*
 * Derives a level's targets from its number alone, tests a set of paths against the design rules,
 * and mixes numbers into seeds. The functions share no state and draw nothing at random, so equal
 * arguments give equal results. DesignProblem knows nothing of the plan except the flag its caller
 * passes.
 */
#include "game/modes/game4/tools/levelgen/plan.h"

#include <algorithm>

#include "game/modes/game4/levels/level_file4.h"

namespace levelgen4 {

// For a fixed `a`, different `b` give different results: the multipliers are odd and each
// xor-shift can be undone. Without the + 1, Mix(0, 0) would be 0.
uint64_t Mix(uint64_t a, uint64_t b) {
  uint64_t z = a + 0x9E3779B97F4A7C15ull * (b + 1);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

LevelPlan PlanFor(int n) {
  // The board steps up every two or three panels.
  static constexpr int kSizes[][2] = {{5, 5}, {5, 6}, {6, 6}, {6, 7},  {7, 7}, {7, 8},
                                      {8, 8}, {8, 9}, {9, 9}, {9, 10}, {9, 11}};
  constexpr int kSteps = static_cast<int>(std::size(kSizes));
  constexpr int kPanels = (kLevels + kPanel - 1) / kPanel;
  const int panel = std::min((n - 1) / kPanel, kPanels - 1);
  // Spreads 28 panels over 11 sizes: level 67 is in panel 3, and 3 * 11 / 28 gives step 1, the
  // first 5 x 6 board.
  const int step = std::min(panel * kSteps / kPanels, kSteps - 1);
  LevelPlan plan;
  plan.width = kSizes[step][0];
  plan.height = kSizes[step][1];
  const int cells = plan.width * plan.height;
  // Fewer colours for the size make longer paths, and harder levels.
  static constexpr int kColours[] = {4, 5, 5, 5, 6, 6, 7, 7, 8, 8, 9};
  plan.colours = kColours[step];
  plan.minColours = std::max(3, plan.colours - 2);
  plan.dotsApart = n >= kDotsApartFrom;
  if (n > kFeaturesAfter) {
    // Level 597 gets 2 + 3 + 3 = 8 walls, the highest limit in the set.
    if (n % 3 == 0) plan.walls = 2 + (n / 3) % 4 + step / 3;
    // The second term caps small boards: level 25 would ask for 3 stones, but its 25 cells allow
    // 1.
    if (n % 3 == 1) plan.stones = std::min(1 + (n / 3) % 3, 1 + cells / 30);
  }
  return plan;
}

std::string DesignProblem(const Game::LevelData& level, bool dotsApart) {
  if (static_cast<int>(level.lines.size()) > Game::kLevel4MaxColors) return "more than 16 colours";
  const int w = level.width, h = level.height;
  std::vector<int> colour(static_cast<size_t>(w * h), -1);
  for (size_t c = 0; c < level.lines.size(); ++c) {
    for (int32_t i : level.lines[c]) colour[static_cast<size_t>(i)] = static_cast<int>(c);
  }
  for (int r = 0; r + 1 < h; ++r) {
    for (int col = 0; col + 1 < w; ++col) {
      const int i = r * w + col;
      const int c = colour[static_cast<size_t>(i)];
      // Cells on no path hold -1, so a block of stones is not taken for a colour.
      if (c >= 0 && colour[static_cast<size_t>(i + 1)] == c && colour[static_cast<size_t>(i + w)] == c &&
          colour[static_cast<size_t>(i + w + 1)] == c) {
        return "a 2 x 2 block of colour " + std::to_string(c + 1) + " at " + level.PointOf(i).ToString();
      }
    }
  }
  if (dotsApart) {
    for (size_t c = 0; c < level.lines.size(); ++c) {
      if (Game::PD_DotItemIsAround(level.PointOf(level.lines[c].front()),
                                   level.PointOf(level.lines[c].back()))) {
        return "the dots of colour " + std::to_string(c + 1) + " lie side by side";
      }
    }
  }
  return {};
}

}  // namespace levelgen4
