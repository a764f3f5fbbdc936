#pragma once
// Small Game 2 grids written as text for the solver's tests: one string per row, '.' an open
// cell, 'S' the open start cell, '#' a blocked cell.
#include <string>
#include <vector>

#include "game/modes/game2/tools/solver/grid_mask.h"

namespace game2_test {

struct TextGrid {
  int w = 0, h = 0;
  Game::CellMask open = 0;
  int start = -1;
};

inline TextGrid Grid(const std::vector<std::string>& rows) {
  TextGrid g;
  g.h = static_cast<int>(rows.size());
  g.w = static_cast<int>(rows.front().size());
  for (int y = 0; y < g.h; ++y) {
    for (int x = 0; x < g.w; ++x) {
      const char c = rows[y][x];
      if (c != '#') g.open |= Game::CellBit(y * g.w + x);
      if (c == 'S') g.start = y * g.w + x;
    }
  }
  return g;
}

/// Whether `path` starts at `start`, takes every open cell once and only side-by-side steps.
inline bool IsSolution(const TextGrid& g, int start, const std::vector<int>& path) {
  if (path.empty() || path.front() != start) return false;
  Game::CellMask seen = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    const Game::CellMask bit = Game::CellBit(path[i]);
    if (!(g.open & bit) || (seen & bit)) return false;
    seen |= bit;
    if (i > 0 &&
        !Game::IsSideBySide({path[i - 1] % g.w, path[i - 1] / g.w}, {path[i] % g.w, path[i] / g.w})) {
      return false;
    }
  }
  return seen == g.open;
}

}  // namespace game2_test
