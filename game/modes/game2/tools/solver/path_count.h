#pragma once
// The proof that a Game 2 level has one solution: every path from the start over all the open
// cells, each visited once and each step side by side, counted by an exhaustive search that stops
// at a limit. The search keeps a mask of the cells still to visit and drops a partial path as
// soon as it cannot be finished:
//   - the cells still to visit must stay connected to the path's head;
//   - a cell with no way left (no neighbour still to visit, nor the head) is a dead end;
//   - a cell with one way left must be the path's end, so at most one such cell may exist, and it
//     must have the end's colour;
//   - the path alternates between the checkerboard's colours, so the cells still to visit must
//     hold as many cells of each colour as that alternation asks.
// Positions already searched in vain are remembered, so another order of the same cells is
// dropped at once.
//
//   Game::Level2Paths p = Game::CountLevel2Paths(*level);   // a loaded LevelData2
//   if (p.count == 1) { /* unique; p.path is the solution */ }
//
// Deterministic: moves are tried fewest ways first, ties in cell order. Plain code.
#include <cstdint>
#include <vector>

#include "game/modes/game2/levels/level_data2.h"
#include "game/modes/game2/tools/solver/grid_mask.h"

namespace Game {

struct PathCount {
  /// Paths found, at most the limit: 0, 1, ... limit.
  int count = 0;
  /// The first path found as cell numbers (y * w + x), the start first; empty when none.
  std::vector<int> path;
  /// Search nodes visited; for the benchmark and for reports.
  int64_t nodes = 0;
  /// The search stopped at the node budget: `count` is only a lower bound.
  bool gaveUp = false;
};

/// Counts the paths from `start` that visit every cell of `open` once (cells of a w x h grid,
/// w * h <= 63), stopping at `limit` paths or after `nodeBudget` search nodes (the generator
/// gives up on grids too open to settle quickly). `start` must be an open cell.
PathCount CountPaths(int w, int h, CellMask open, int start, int limit = 2, int64_t nodeBudget = INT64_MAX);

struct Level2Paths {
  /// 0 (no solution), 1 (unique) or 2 (two or more).
  int count = 0;
  /// The first solution found; empty when none.
  std::vector<LevelDatas2> path;
};

/// CountPaths over the level's open cells (its path's cells) from its start (the path's first
/// cell), with the limit 2.
Level2Paths CountLevel2Paths(const LevelData2& level);

}  // namespace Game
