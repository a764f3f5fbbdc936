#pragma once
// The proof that a Game 4 level has one solution: an exhaustive search over every way to join
// its dots that fills every cell but the stones and never crosses a wall, counted up to a limit.
// It reads only the dots, walls and stones (DotBoardOf), never the stored paths, and assumes no
// shape of a path: a path may run beside itself.
//
// Each position is first reasoned out (dot_search.h: stuck ends, dead-end cells, cells with only
// two ways, cut-off regions and colours); where that stops, it branches on the unfinished end
// with the fewest moves, each move one branch, so every solution is reached exactly once.
// The deep proof (the default) also balances regions' shades and matches regions to colours,
// and looks one move ahead of every end with three moves or fewer before it branches: a move that
// reasons out to a contradiction is dropped. Both proofs count the same solutions; the deep one
// visits far fewer nodes on big boards.
//
//   Game::DotCount c = Game::CountLevel4(*level);
//   if (c.count == 1) { /* unique; c.paths is the solution */ }
//
// Deterministic. Plain code.
#include <cstdint>
#include <string>
#include <vector>

#include "game/modes/game4/levels/level_data4.h"
#include "game/modes/game4/tools/solver/dot_board.h"

namespace Game {

struct DotCount {
  /// Solutions found, at most the limit: 0, 1, … limit.
  int count = 0;
  /// The first solution found: per colour, its path from the first dot to the second.
  std::vector<std::vector<int32_t>> paths;
  /// A second solution, when one was found (for the generator: where a wall would help).
  std::vector<std::vector<int32_t>> other;
  /// Search nodes visited; for the benchmark and reports.
  int64_t nodes = 0;
  /// The search stopped at the node budget: `count` is only a lower bound.
  bool gaveUp = false;
  /// Why the board could not be searched (DotBoardProblem); empty when it was.
  std::string error;
};

/// The reasoning at each node: the glance alone (the shipped levels were made with it, their
/// merges kept by its node budget), or deep.
enum class DotProof { kGlance, kDeep };

/// Counts the solutions of `board`, stopping at `limit` or after `nodeBudget` search nodes.
DotCount CountDotSolutions(const DotBoard& board, int limit = 2, int64_t nodeBudget = INT64_MAX,
                           DotProof proof = DotProof::kDeep);

/// CountDotSolutions of the level's board (its stored paths give only the dots).
DotCount CountLevel4(const LevelData& level, int limit = 2, int64_t nodeBudget = INT64_MAX,
                     DotProof proof = DotProof::kDeep);

}  // namespace Game
