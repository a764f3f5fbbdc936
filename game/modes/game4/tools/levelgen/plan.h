#pragma once
// What each Game 4 level of the set asks for, by its place in the list: the board, the colours,
// whether it shows walls or stones. Panels of 22 levels; the board grows from 5 x 5 to 9 x 11
// (at most 9 columns: the board must fit a portrait screen with finger-sized cells), the colours
// with it; walls and stones appear from level 21, each in every third level.
#include <cstdint>
#include <string>

#include "game/modes/game4/levels/level_data4.h"

namespace levelgen4 {

inline constexpr int kPanel = 22;
inline constexpr int kLevels = 600;
/// From this level on no two dots of one colour lie side by side.
inline constexpr int kDotsApartFrom = 11;
/// Walls and stones appear after this level.
inline constexpr int kFeaturesAfter = 20;

struct LevelPlan {
  int width = 5, height = 5;
  int colours = 5;  ///< the most colours the level may keep (the merges stop there)
  int minColours = 4;
  int walls = 0;   ///< the most walls the generator may place (0: none)
  int stones = 0;  ///< stones to place
  bool dotsApart = false;
};

/// The plan of level `n` (from 1).
LevelPlan PlanFor(int n);

/// Empty when the level keeps the set's design rules: at most 16 colours, no 2 x 2 block of
/// cells of one colour and, when `dotsApart`, no colour's two dots side by side.
std::string DesignProblem(const Game::LevelData& level, bool dotsApart);

/// A 64-bit mix of two numbers (splitmix64): the seed of level n, of its k-th attempt, ...
uint64_t Mix(uint64_t a, uint64_t b);

}  // namespace levelgen4
