#pragma once
// Game 1's solver: a way to trace a whole level in one go, found from its figure alone (the
// reference numbering of the file is never read). It is an Euler trail of the level's mixed
// multigraph (a double line is two parallel edges, a one-way line a directed edge, the rest
// undirected). Mixed graphs defeat plain Hierholzer splicing, so the search walks edge by edge
// from each possible start, prunes states that can no longer close (connectivity, odd points,
// in/out room for the one-way lines) and remembers the states already found hopeless.
//
//   Game::Game1Trail t = Game::SolveGame1Trail(*level);   // a loaded LevelData1
//   if (t.found) { /* t.points: grid numbers, one more than the passes */ }
//
// Deterministic: the same level always gives the same trail (starts and branches are tried in
// ascending grid number). Plain code over the level model.
#include <cstdint>
#include <string>
#include <vector>

#include "game/modes/game1/levels/level_data1.h"

namespace Game {

struct Game1Trail {
  bool found = false;
  /// The points visited, start first: passes + 1 grid numbers (empty when not found).
  std::vector<int32_t> points;
  /// Search steps taken (edges tried); for the benchmark and for reports.
  int64_t steps = 0;
  /// The search stopped at the step budget before deciding.
  bool gaveUp = false;
};

/// Searches for a trail; `stepBudget` bounds the edges tried (the shipped levels need from a few
/// dozen to about 200 000; the budget keeps a hostile level from hanging the caller).
Game1Trail SolveGame1Trail(const LevelData1& level, int64_t stepBudget = 20'000'000);

/// Whether `points` traces every line of `level` exactly as often as it demands (twice for a
/// double line), one-way lines from start to end, each step along a line of the level. On
/// failure `error` tells the first bad step.
bool CheckGame1Trail(const LevelData1& level, const std::vector<int32_t>& points,
                     std::string* error = nullptr);

}  // namespace Game
