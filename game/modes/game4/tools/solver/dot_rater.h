#pragma once
// How hard a Game 4 level is for a person: a solver that reasons as players do and counts the
// guesses it cannot avoid.
//
// It reasons as the proof does (dot_search.h): an end with one move left makes it, a free cell
// with one way in is a dead end and one with two ways takes both, a region of free cells that no
// colour can fill or a colour whose ends are cut apart rules a position out. Where that stops,
// it looks at the end with the fewest moves: each move is tried and reasoned out, and a move that
// runs into a contradiction is ruled out. One move left is forced; two or more left is a stall,
// where the solver must guess: it tries them in order, and a wrong one is refuted by the same
// reasoning, further looks and guesses.
//
// The guess count is the number of stalls on the route to the solution found; wrong branches
// explored and dropped add nothing, so for a level with one solution it depends only on the
// level. 0 means the level falls to reasoning alone.
//
//   Game::Level4Rating r = Game::RateLevel4(*level);
//   if (r.solved) { /* r.guesses */ }
//
// Plain code.
#include <cstdint>
#include <vector>

#include "game/modes/game4/levels/level_data4.h"
#include "game/modes/game4/tools/solver/dot_board.h"

namespace Game {

struct Level4Rating {
  /// A solution was found.
  bool solved = false;
  /// Stalls on the route to it; 0 when reasoning alone solves the level.
  int guesses = 0;
  /// The solution found, per colour from its first dot to its second.
  std::vector<std::vector<int32_t>> paths;
  /// Positions reasoned about; for reports.
  int64_t steps = 0;
  /// The search stopped at the step budget before finding a solution.
  bool gaveUp = false;
};

Level4Rating RateDotBoard(const DotBoard& board, int64_t stepBudget = 1'000'000);

/// RateDotBoard over the level's board (dots, walls, stones).
Level4Rating RateLevel4(const LevelData& level, int64_t stepBudget = 1'000'000);

}  // namespace Game
