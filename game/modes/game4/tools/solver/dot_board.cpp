/*
 * Turns a level into a graph of allowed steps and checks that the search can take it. Stones and
 * board edges decide which links are made, then walls cut some of them, so later code need only
 * follow `next`. Building never fails: bad sizes and dots are kept as given, for DotBoardProblem
 * to report before a search starts.
 */
#include "game/modes/game4/tools/solver/dot_board.h"

#include <string>

namespace Game {

DotBoard MakeDotBoard(int width, int height, const std::vector<std::array<int32_t, 2>>& dots,
                      const std::vector<std::vector<int32_t>>& walls, const std::vector<int32_t>& stones) {
  DotBoard b;
  b.width = width;
  b.height = height;
  b.dots = dots;
  const int cells = width > 0 && height > 0 ? width * height : 0;
  b.stone.assign(static_cast<size_t>(cells), 0);
  for (int32_t s : stones) {
    if (s >= 0 && s < cells) b.stone[static_cast<size_t>(s)] = 1;
  }
  b.next.assign(static_cast<size_t>(cells), {-1, -1, -1, -1});
  for (int i = 0; i < cells; ++i) {
    if (b.stone[static_cast<size_t>(i)]) continue;
    const int col = i % width, row = i / width;
    // The column tests stop a step from wrapping round: at width 5, cell 4 has no right neighbour,
    // though cell 5 exists.
    const int cand[4] = {col > 0 ? i - 1 : -1, col + 1 < width ? i + 1 : -1, row > 0 ? i - width : -1,
                         row + 1 < height ? i + width : -1};
    for (int d = 0; d < 4; ++d) {
      if (cand[d] >= 0 && !b.stone[static_cast<size_t>(cand[d])]) {
        b.next[static_cast<size_t>(i)][static_cast<size_t>(d)] = static_cast<int16_t>(cand[d]);
      }
    }
  }
  // A wall is cut from both sides: {7, 8} clears 7's link to 8 and 8's link to 7. Cells that
  // aren't linked match nothing, so such a pair changes nothing.
  for (const auto& wall : walls) {
    if (wall.size() < 2 || wall[0] < 0 || wall[1] < 0 || wall[0] >= cells || wall[1] >= cells) continue;
    for (int k = 0; k < 2; ++k) {
      for (auto& n : b.next[static_cast<size_t>(wall[k])]) {
        if (n == wall[1 - k]) n = -1;
      }
    }
  }
  return b;
}

DotBoard DotBoardOf(const LevelData& level) {
  std::vector<std::array<int32_t, 2>> dots;
  for (const auto& path : level.lines) {
    // A skipped empty path shifts the colours after it down by one; a one-cell path puts both dots
    // on one cell, which DotBoardProblem rejects.
    if (!path.empty()) dots.push_back({path.front(), path.back()});
  }
  return MakeDotBoard(level.width, level.height, dots, level.walls, level.stones);
}

std::string DotBoardProblem(const DotBoard& b) {
  // Must come first: two negative sides give a positive Cells() while `stone` is empty, and the
  // dot checks below index by it.
  if (b.width < 1 || b.height < 1 || b.width > 20 || b.height > 20) return "the board's size is out of range";
  if (b.dots.empty() || b.dots.size() > static_cast<size_t>(kDotBoardMaxColors)) {
    return "the board has " + std::to_string(b.dots.size()) + " colours, not 1 to " +
           std::to_string(kDotBoardMaxColors);
  }
  std::vector<uint8_t> used(static_cast<size_t>(b.Cells()), 0);
  for (const auto& pair : b.dots) {
    for (int32_t d : pair) {
      if (d < 0 || d >= b.Cells()) return "a dot is off the board";
      if (b.stone[static_cast<size_t>(d)]) return "a dot lies on a stone";
      if (used[static_cast<size_t>(d)]++) return "two dots share cell " + std::to_string(d);
    }
  }
  return {};
}

}  // namespace Game
