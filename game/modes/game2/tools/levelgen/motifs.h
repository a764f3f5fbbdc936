#pragma once
// The blocked shapes Game 2's levels are drawn from: small templates (pillars, bars, corners,
// blocks, tees, crosses, cups, gates ...) laid down on the board in one of the square's eight
// ways and repeated by the layout's symmetry, so the blocked cells read as a designed figure.
#include <cstdint>
#include <string>
#include <vector>

#include "game/modes/game2/tools/solver/grid_mask.h"

namespace levelgen2 {

struct Motif {
  const char* name;
  std::vector<std::pair<int, int>> cells;  ///< (column, row) from the top-left
};

/// The library, in a fixed order (a placement names its motif by index).
const std::vector<Motif>& Motifs();

/// How the placements repeat over the board. A half turn suits every board and leaves a unique
/// path most often; a mirror is drawn only across an even side (mirrored across a middle column
/// or row of cells, a figure almost never has one path only). Small boards may also take motifs
/// as they lie: few symmetric figures of a handful of cells have a unique path.
enum class Symmetry { kHalfTurn, kMirrorColumns, kMirrorRows, kNone };

const char* SymmetryName(Symmetry s);

struct Placement {
  int motif = 0;
  int way = 0;       ///< 0-7: bit 0 swaps columns and rows, bit 1 flips columns, bit 2 flips rows
  int x = 0, y = 0;  ///< the top-left of the laid-down motif
};

struct Layout {
  int w = 0, h = 0;
  Symmetry symmetry = Symmetry::kHalfTurn;
  std::vector<Placement> placements;
};

/// Motif number `motif`'s cells laid down one of the eight ways, moved to start at (0, 0).
const std::vector<std::pair<int, int>>& LaidDown(int motif, int way);

/// The cells `c` stands for under the symmetry (itself included), as a mask of the w x h grid.
Game::CellMask Images(const Layout& layout, int x, int y);

/// The cells one placement blocks: its motif's cells on the board and their images.
Game::CellMask PlacedCells(const Layout& layout, const Placement& p);

/// Every blocked cell of the layout: each placement and its images.
Game::CellMask BlockedCells(const Layout& layout);

/// "cup, 2 x pillar" and the like, for the report.
std::string Describe(const Layout& layout);

}  // namespace levelgen2
