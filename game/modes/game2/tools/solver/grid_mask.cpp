/*
 * Builds the edge and colour masks that the header's shifts rely on, and converts between lists of
 * cells, cell numbers and masks.
 */
#include "game/modes/game2/tools/solver/grid_mask.h"

namespace Game {

GridMasks::GridMasks(int w_, int h_) : w(w_), h(h_) {
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const CellMask bit = CellBit(y * w + x);
      all |= bit;
      if (x + 1 < w) notLastColumn |= bit;
      if (x > 0) notFirstColumn |= bit;
      if ((x + y) % 2 == 0) dark |= bit;
    }
  }
}

// Grows `from` by one ring of neighbours per pass until a pass adds nothing. `reach` never loses a
// cell, so the loop ends.
CellMask GridMasks::Reach(CellMask from, CellMask within) const {
  CellMask reach = from;
  for (;;) {
    const CellMask next = reach | (Neighbours(reach) & within);
    if (next == reach) return reach;
    reach = next;
  }
}

CellMask OpenCells(const LevelData2& level) {
  CellMask open = 0;
  for (const LevelDatas2& c : level.L) open |= CellBit(c.y * level.w + c.x);
  return open;
}

std::vector<LevelDatas2> CellsOf(int w, const std::vector<int>& cells) {
  std::vector<LevelDatas2> out;
  out.reserve(cells.size());
  for (int c : cells) out.push_back({c % w, c / w});
  return out;
}

}  // namespace Game
