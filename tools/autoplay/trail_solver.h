#pragma once
// Finds a way to trace a whole Game 1 figure in one go: an Euler trail of the figure's mixed
// multigraph (a double line is two parallel edges, a one-way line a directed edge, the rest
// undirected). Mixed graphs defeat plain Hierholzer splicing, so the search walks edge by edge
// from each possible start, prunes states that can no longer close (connectivity, odd points,
// in/out room for the one-way lines) and remembers the states already found hopeless.
//
//   std::optional<autoplay::Figure> f = autoplay::ReadFigureFile(path);
//   autoplay::TrailResult r = autoplay::SolveTrail(*f);
//   if (r.found) { /* r.points: grid numbers, one more than the passes */ }
//
// Deterministic: the same figure always gives the same trail (starts and branches are tried in
// ascending grid number).
#include <cstdint>
#include <string>
#include <vector>

#include "tools/autoplay/level_figure.h"

namespace autoplay {

struct TrailResult {
  bool found = false;
  /// The points visited, start first: passes + 1 grid numbers (empty when not found).
  std::vector<int> points;
  /// Search steps taken (edges tried); for the benchmark and for reports.
  int64_t steps = 0;
  /// The search stopped at the step budget before deciding.
  bool gaveUp = false;
};

/// Searches for a trail; `stepBudget` bounds the edges tried (the shipped levels need from a few
/// dozen to about 200 000; the budget keeps a hostile figure from hanging the caller).
TrailResult SolveTrail(const Figure& figure, int64_t stepBudget = 20'000'000);

/// Whether `points` traces every line of `figure` exactly as often as it demands, one-way lines
/// forwards, each step along a line of the figure. On failure `error` tells the first bad step.
bool CheckTrail(const Figure& figure, const std::vector<int>& points, std::string* error = nullptr);

}  // namespace autoplay
