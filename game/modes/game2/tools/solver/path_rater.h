#pragma once
// How hard a Game 2 level is for a person: a solver that reasons as players do and counts the
// guesses it cannot avoid.
//
// It decides the links between side-by-side open cells (in the path, or not) with the rules a
// player applies at a glance, repeated over the whole board until none applies:
//   - every cell but the start and the end needs two links (those two: one), and a cell with all
//     the links it needs takes no other;
//   - a cell with exactly two ways left uses both, unless it may be the end;
//   - a cell with one way left is the end and uses it; there is only one end;
//   - checkerboard parity: the path alternates colours, so the end's colour follows from the
//     number of open cells, and a cell of the other colour is never the end.
// A position is ruled out by a contradiction: a cell with no way left or too many links, two
// ends, or open cells cut off from the start by the links ruled out.
//
// The path is dragged from the start. At its head, each move is looked at without reasoning
// further: a move that leaves a cell with no way left, two cells with one way left, the end on the
// wrong colour or the cells still to visit cut into pieces is ruled out. One move left is forced.
// Two or more left is a stall, where the solver must guess: it tries them in cell order, and a
// wrong one is refuted by the same reasoning (the rules, then further moves and guesses, until no
// move is left).
//
// The guess count is the number of stalls on the route to the solution found: positions on the
// solution's own route where two or more of the head's moves survived the look. Wrong branches
// explored and dropped add nothing, so for a level with one solution the count depends only on
// the level, not on the order moves are tried in. 0 means every step follows by reasoning.
//
//   Game::Level2Rating r = Game::RateLevel2(*level);
//   if (r.solved) { /* r.guesses */ }
//
// Plain code.
#include <cstdint>
#include <vector>

#include "game/modes/game2/levels/level_data2.h"
#include "game/modes/game2/tools/solver/grid_mask.h"

namespace Game {

struct Level2Rating {
  /// A path over every open cell was found.
  bool solved = false;
  /// Stalls on the route to that path (see above); 0 when every step follows by reasoning.
  int guesses = 0;
  /// The path found as cell numbers (y * w + x), the start first.
  std::vector<int> path;
  /// Positions reasoned about; for reports.
  int64_t steps = 0;
  /// The search stopped at the step budget before finding a path.
  bool gaveUp = false;
};

/// Rates the grid's open cells from `start` (cells of a w x h grid, w * h <= 63).
Level2Rating RatePaths(int w, int h, CellMask open, int start, int64_t stepBudget = 1'000'000);

/// RatePaths over the level's open cells from its start.
Level2Rating RateLevel2(const LevelData2& level, int64_t stepBudget = 1'000'000);

}  // namespace Game
