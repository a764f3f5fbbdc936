/*
 * Solves a grid by deciding which links between neighbouring cells the path uses, and counts the
 * choices that deduction leaves open. Run starts with every link unknown; Propagate repeats
 * CellRules until nothing changes, then checks Connected. Branch follows the start's run to its
 * head, tries the moves that pass Glance and propagates again. It stops at the first full path, so
 * it does not show whether that path is the only one.
 */
#include "game/modes/game2/tools/solver/path_rater.h"

#include <cstring>

namespace Game {
namespace {

enum : uint8_t { kUnknown = 0, kIn = 1, kOut = 2 };

// A link between side-by-side open cells: the link to the right of cell c is number 2c, the one
// below it 2c + 1.
struct Link {
  int id = 0;
  int to = 0;
};

struct Position {
  uint8_t link[2 * 64];
  int end = -1;  // the path's last cell, once known
};

class Rater {
 public:
  Rater(int w, int h, CellMask open, int start, int64_t budget)
      : g_(w, h), start_(start), budget_(budget), n_(PopCount(open)) {
    const CellMask right = g_.RightIn(open), left = g_.LeftIn(open);
    const CellMask below = g_.BelowIn(open), above = g_.AboveIn(open);
    for (CellMask m = open; m; m &= m - 1) {
      const int c = LowestCell(m);
      cells_[cellCount_++] = c;
      auto add = [&](CellMask side, int id, int to) {
        if (side & CellBit(c)) links_[c][linkCount_[c]++] = {id, to};
      };
      add(right, 2 * c, c + 1);
      // A link is numbered from its left or upper cell, so both ends share one state: with w = 7,
      // cell 8 numbers its upper link 2 * (8 - 7) + 1 = 3, the same as cell 1's lower link.
      add(left, 2 * (c - 1), c - 1);
      add(below, 2 * c + 1, c + w);
      add(above, 2 * (c - w) + 1, c - w);
    }
    // The path's last cell is place n; places alternate colours from the start's.
    const bool startDark = (g_.dark >> start) & 1;
    const CellMask startColour = startDark ? g_.dark : ~g_.dark;
    // With 9 cells the end has the start's colour, which needs 5 of them; with 8 it has the other
    // colour and each holds 4. `& open` also trims the bits that `~` sets beyond the grid.
    endColour_ = (n_ % 2 ? startColour : ~startColour) & open;
    parityHolds_ = PopCount(open & startColour) == (n_ + 1) / 2;
  }

  Level2Rating Run() {
    Level2Rating out;
    Position p;
    std::memset(p.link, kUnknown, sizeof p.link);
    // A lone cell has no links, which CellRules would reject as a contradiction.
    if (n_ == 1) {
      out.solved = true;
      path_ = {start_};
    } else if (parityHolds_ && Propagate(p)) {
      out.solved = Branch(p, 0);
    }
    out.guesses = out.solved ? guesses_ : 0;
    out.path = path_;
    out.steps = steps_;
    out.gaveUp = gaveUp_;
    return out;
  }

 private:
  bool CanEnd(const Position& p, int c) const {
    return c != start_ && (p.end < 0 || p.end == c) && (endColour_ & CellBit(c));
  }

  void Count(const Position& p, int c, int& in, int& unknown) const {
    in = unknown = 0;
    for (int i = 0; i < linkCount_[c]; ++i) {
      in += p.link[links_[c][i].id] == kIn;
      unknown += p.link[links_[c][i].id] == kUnknown;
    }
  }

  void SetUnknown(Position& p, int c, uint8_t to) const {
    for (int i = 0; i < linkCount_[c]; ++i) {
      if (p.link[links_[c][i].id] == kUnknown) p.link[links_[c][i].id] = to;
    }
  }

  // The cell after `c` on the path's links, coming from `prev`; -1 at a run's end.
  int Next(const Position& p, int c, int prev) const {
    for (int i = 0; i < linkCount_[c]; ++i) {
      const Link& l = links_[c][i];
      if (p.link[l.id] == kIn && l.to != prev) return l.to;
    }
    return -1;
  }

  // The cell rules of the header, once over every cell; false on a contradiction.
  bool CellRules(Position& p, bool& changed) const {
    for (int k = 0; k < cellCount_; ++k) {
      const int c = cells_[k];
      int in, unknown;
      Count(p, c, in, unknown);
      bool endpoint = c == start_ || c == p.end;
      // A cell with a single usable link can only be the path's end. Once p.end is set, CanEnd
      // refuses every other cell.
      if (!endpoint && in + unknown == 1) {
        if (!CanEnd(p, c)) return false;
        p.end = c;
        endpoint = changed = true;
      }
      const int need = endpoint ? 1 : 2;
      if (in > need || in + unknown == 0) return false;
      if (unknown == 0) continue;
      if (in == need) {
        SetUnknown(p, c, kOut);
        // A cell with two ways left that may still be the end might use just one, so both are
        // forced only when CanEnd rules that out.
        changed = true;
      } else if (in + unknown == need && (endpoint || !CanEnd(p, c))) {
        SetUnknown(p, c, kIn);
        changed = true;
      }
    }
    return true;
  }

  // Unknown links count as passable. Once the cell rules have settled, a closed loop has its other
  // links out, so it is cut off from the start and fails here too.
  bool Connected(const Position& p) const {
    int queue[64], head = 0, tail = 0;
    CellMask reached = CellBit(start_);
    queue[tail++] = start_;
    while (head < tail) {
      const int c = queue[head++];
      for (int i = 0; i < linkCount_[c]; ++i) {
        const Link& l = links_[c][i];
        if (p.link[l.id] == kOut || (reached & CellBit(l.to))) continue;
        reached |= CellBit(l.to);
        queue[tail++] = l.to;
      }
    }
    return tail == n_;
  }

  // What a look at the board shows right after a move, without reasoning further: no cell
  // without a way left or with too many links, one end at most, the cells still connected.
  bool Glance(const Position& p) const {
    int ends = p.end >= 0 ? 1 : 0;
    for (int k = 0; k < cellCount_; ++k) {
      const int c = cells_[k];
      int in, unknown;
      Count(p, c, in, unknown);
      const bool endpoint = c == start_ || c == p.end;
      if (in + unknown == 0 || in > (endpoint ? 1 : 2)) return false;
      if (!endpoint && in + unknown == 1) {
        if (!CanEnd(p, c)) return false;
        ++ends;
      }
    }
    return ends <= 1 && Connected(p);
  }

  // Another pass is needed after a change because a link set at one cell can bind a cell scanned
  // earlier. Each change settles an unknown link or the end, so the loop terminates.
  bool Propagate(Position& p) const {
    for (bool changed = true; changed;) {
      changed = false;
      if (!CellRules(p, changed)) return false;
    }
    return Connected(p);
  }

  bool Branch(const Position& p, int guesses) {
    if (++steps_ > budget_) {
      gaveUp_ = true;
      return false;
    }
    int prev = -1, head = start_, length = 1;
    for (int next; (next = Next(p, head, prev)) >= 0; prev = head, head = next) ++length;
    if (length == n_) {
      path_.clear();
      prev = -1;
      for (int at = start_, next; at >= 0; next = Next(p, at, prev), prev = at, at = next)
        path_.push_back(at);
      guesses_ = guesses;
      return true;
    }
    Position tries[4];
    int alive = 0;
    for (int i = 0; i < linkCount_[head]; ++i) {
      const Link& l = links_[head][i];
      if (p.link[l.id] != kUnknown) continue;
      // Each try is a copy, so `p` stays intact and going back needs no undo. A try that fails
      // Glance does not advance `alive`, and the next one overwrites it.
      tries[alive] = p;
      tries[alive].link[l.id] = kIn;
      SetUnknown(tries[alive], head, kOut);
      if (Glance(tries[alive])) ++alive;
    }
    // A move is a guess when two or more tries pass Glance, even if Propagate then refutes one.
    // The count is passed down by value, so guesses made inside a failed try are not kept.
    const int next = guesses + (alive >= 2 ? 1 : 0);
    for (int i = 0; i < alive && !gaveUp_; ++i) {
      if (Propagate(tries[i]) && Branch(tries[i], next)) return true;
    }
    return false;
  }

  GridMasks g_;
  int start_;
  int64_t budget_;
  int n_;
  int cells_[64] = {}, cellCount_ = 0;
  Link links_[64][4] = {};
  int linkCount_[64] = {};
  CellMask endColour_ = 0;
  bool parityHolds_ = false;

  int64_t steps_ = 0;
  bool gaveUp_ = false;
  int guesses_ = 0;
  std::vector<int> path_;
};

}  // namespace

Level2Rating RatePaths(int w, int h, CellMask open, int start, int64_t stepBudget) {
  return Rater(w, h, open, start, stepBudget).Run();
}

Level2Rating RateLevel2(const LevelData2& level, int64_t stepBudget) {
  if (level.L.empty()) return {};
  return RatePaths(level.w, level.h, OpenCells(level), level.L[0].y * level.w + level.L[0].x, stepBudget);
}

}  // namespace Game
