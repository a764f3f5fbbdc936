/*
 * Turns a layout's placements into one mask of blocked cells. BlockedCells joins the PlacedCells
 * of each placement; that looks up the turned motif in LaidDown, drops what falls off the board
 * and passes the rest through Images for the symmetric copies. The masks are ORed, so overlapping
 * motifs and images count once.
 */
#include "game/modes/game2/tools/levelgen/motifs.h"

#include <algorithm>
#include <map>

namespace levelgen2 {

using Game::CellBit;
using Game::CellMask;

const std::vector<Motif>& Motifs() {
  static const std::vector<Motif> library{
      {"pillar", {{0, 0}}},
      {"bar", {{0, 0}, {1, 0}}},
      {"long bar", {{0, 0}, {1, 0}, {2, 0}}},
      {"gate", {{0, 0}, {2, 0}}},
      {"corner", {{0, 0}, {1, 0}, {0, 1}}},
      {"block", {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
      {"tee", {{0, 0}, {1, 0}, {2, 0}, {1, 1}}},
      {"step", {{0, 0}, {1, 0}, {1, 1}, {2, 1}}},
      {"cup", {{0, 0}, {0, 1}, {1, 1}, {2, 1}, {2, 0}}},
      {"cross", {{1, 0}, {0, 1}, {1, 1}, {2, 1}, {1, 2}}},
      {"wall", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
  };
  return library;
}

const char* SymmetryName(Symmetry s) {
  switch (s) {
    case Symmetry::kHalfTurn:
      return "half turn";
    case Symmetry::kMirrorColumns:
      return "mirror";
    case Symmetry::kMirrorRows:
      return "mirror rows";
    case Symmetry::kNone:
      return "free";
  }
  return "";
}

const std::vector<std::pair<int, int>>& LaidDown(int motif, int way) {
  // Built once, on the first call, with eight entries in a row per motif: motif 3 laid down way 1
  // is entry 25. The index is not checked, so `way` must be 0 to 7 and `motif` a library index.
  static const std::vector<std::vector<std::pair<int, int>>> table = [] {
    std::vector<std::vector<std::pair<int, int>>> out;
    for (const Motif& m : Motifs()) {
      for (int w = 0; w < 8; ++w) {
        std::vector<std::pair<int, int>> cells;
        for (auto [x, y] : m.cells) {
          // The swap comes first, so the flips act on the swapped axes. Way 3 takes the step's
          // cell (2, 1) to (1, 2), then (-1, 2), and the shift below makes it (0, 2).
          if (w & 1) std::swap(x, y);
          if (w & 2) x = -x;
          if (w & 4) y = -y;
          cells.push_back({x, y});
        }
        int minX = 0, minY = 0;
        for (auto [x, y] : cells) minX = std::min(minX, x), minY = std::min(minY, y);
        for (auto& [x, y] : cells) x -= minX, y -= minY;
        std::sort(cells.begin(), cells.end());
        out.push_back(std::move(cells));
      }
    }
    return out;
  }();
  return table[static_cast<size_t>(motif * 8 + way)];
}

CellMask Images(const Layout& l, int x, int y) {
  auto bit = [&](int cx, int cy) { return CellBit(cy * l.w + cx); };
  const int mx = l.w - 1 - x, my = l.h - 1 - y;
  switch (l.symmetry) {
    case Symmetry::kHalfTurn:
      return bit(x, y) | bit(mx, my);
    case Symmetry::kMirrorColumns:
      return bit(x, y) | bit(mx, y);
    case Symmetry::kMirrorRows:
      return bit(x, y) | bit(x, my);
    case Symmetry::kNone:
      return bit(x, y);
  }
  return 0;
}

CellMask PlacedCells(const Layout& l, const Placement& p) {
  CellMask cells = 0;
  for (auto [dx, dy] : LaidDown(p.motif, p.way)) {
    const int x = p.x + dx, y = p.y + dy;
    // Checked before Images, since a column off the board would give the bit of a cell in another
    // row.
    if (x >= 0 && y >= 0 && x < l.w && y < l.h) cells |= Images(l, x, y);
  }
  return cells;
}

CellMask BlockedCells(const Layout& l) {
  CellMask blocked = 0;
  for (const Placement& p : l.placements) blocked |= PlacedCells(l, p);
  return blocked;
}

std::string Describe(const Layout& l) {
  // Keyed by motif index, so the text follows library order: a cup and then two pillars read "2 x
  // pillar, cup".
  std::map<int, int> count;
  for (const Placement& p : l.placements) ++count[p.motif];
  std::string out;
  for (auto [motif, n] : count) {
    if (!out.empty()) out += ", ";
    if (n > 1) out += std::to_string(n) + " x ";
    out += Motifs()[motif].name;
  }
  return out.empty() ? "plain" : out;
}

}  // namespace levelgen2
