#include "game/modes/game2/tools/solver/path_count.h"

#include <algorithm>

namespace Game {
namespace {

// Positions (head, cells left) already searched in vain, so another route to the same position
// is dropped at once. A lossy hash table kept per thread and reused by every count: an entry
// counts only when its stamp is the current count's, so nothing is cleared between counts.
class DeadEnds {
 public:
  DeadEnds() : slots_(kSize) {}

  void Begin() {
    if (++stamp_ == 0) {
      std::fill(slots_.begin(), slots_.end(), Slot{});
      stamp_ = 1;
    }
  }
  bool Has(int head, CellMask left) const {
    const Slot& s = slots_[Index(head, left)];
    return s.stamp == stamp_ && s.left == left && s.head == head;
  }
  void Add(int head, CellMask left) { slots_[Index(head, left)] = {left, stamp_, head}; }

 private:
  static constexpr size_t kSize = size_t{1} << 16;
  struct Slot {
    CellMask left = 0;
    uint32_t stamp = 0;
    int32_t head = -1;
  };
  static size_t Index(int head, CellMask left) {
    const uint64_t k = (left ^ (uint64_t(head) << 58)) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(k >> 48);
  }
  std::vector<Slot> slots_;
  uint32_t stamp_ = 0;
};

class Counter {
 public:
  Counter(int w, int h, int limit, int64_t budget) : g_(w, h), limit_(limit), budget_(budget) {
    dead_.Begin();
  }

  PathCount Run(CellMask open, int start) {
    PathCount out;
    const int n = PopCount(open);
    // The colours alternate along the path, so the start's colour holds the odd places.
    const int startColour = PopCount(open & ColourOf(start));
    if (startColour == (n + 1) / 2) {
      stack_.assign(1, start);
      Search(start, open & ~CellBit(start));
    }
    out.count = found_;
    out.path = std::move(first_);
    out.nodes = nodes_;
    out.gaveUp = gaveUp_;
    return out;
  }

 private:
  CellMask ColourOf(int cell) const { return (g_.dark >> cell) & 1 ? g_.dark : g_.all & ~g_.dark; }

  // Whether a path from `head` over all of `left` may still exist, by the checks in the header.
  bool Viable(int head, CellMask left) const {
    const CellMask headBit = CellBit(head);
    const CellMask here = left | headBit;
    // Count each left cell's ways into `here`, saturating at two.
    CellMask one = 0, two = 0;
    for (CellMask side : {g_.RightIn(here), g_.LeftIn(here), g_.BelowIn(here), g_.AboveIn(here)}) {
      two |= one & side;
      one |= side;
    }
    if (left & ~one) return false;
    const CellMask single = left & one & ~two;
    if (single & (single - 1)) return false;
    const int n = PopCount(left);
    // The next cell takes the other colour; the last cell is place n after the head.
    const CellMask otherColour = ColourOf(head) ^ g_.all;
    if (PopCount(left & otherColour) != (n + 1) / 2) return false;
    if (single && !(single & (n % 2 ? otherColour : ColourOf(head)))) return false;
    return g_.Reach(g_.Neighbours(headBit) & left, left) == left;
  }

  void Search(int head, CellMask left) {
    if (++nodes_ > budget_) {
      gaveUp_ = true;
      return;
    }
    if (left == 0) {
      if (found_++ == 0) first_ = stack_;
      return;
    }
    if (dead_.Has(head, left) || !Viable(head, left)) return;
    const int before = found_;
    // The moves, fewest ways onwards first: the forced ones come first and fail fast.
    int moves[4], ways[4], count = 0;
    for (CellMask m = g_.Neighbours(CellBit(head)) & left; m; m &= m - 1) {
      const int cell = LowestCell(m);
      moves[count] = cell;
      ways[count] = PopCount(g_.Neighbours(CellBit(cell)) & left);
      ++count;
    }
    for (int i = 1; i < count; ++i) {
      for (int j = i; j > 0 && ways[j] < ways[j - 1]; --j) {
        std::swap(ways[j], ways[j - 1]);
        std::swap(moves[j], moves[j - 1]);
      }
    }
    for (int i = 0; i < count && found_ < limit_ && !gaveUp_; ++i) {
      stack_.push_back(moves[i]);
      Search(moves[i], left & ~CellBit(moves[i]));
      stack_.pop_back();
    }
    if (found_ == before && !gaveUp_) dead_.Add(head, left);
  }

  GridMasks g_;
  int limit_;
  int64_t budget_;
  int found_ = 0;
  bool gaveUp_ = false;
  int64_t nodes_ = 0;
  std::vector<int> stack_, first_;
  static thread_local DeadEnds dead_;
};

thread_local DeadEnds Counter::dead_;

}  // namespace

PathCount CountPaths(int w, int h, CellMask open, int start, int limit, int64_t nodeBudget) {
  return Counter(w, h, limit, nodeBudget).Run(open, start);
}

Level2Paths CountLevel2Paths(const LevelData2& level) {
  Level2Paths out;
  if (level.L.empty()) return out;
  const int start = level.L[0].y * level.w + level.L[0].x;
  const PathCount c = CountPaths(level.w, level.h, OpenCells(level), start, 2);
  out.count = c.count;
  out.path = CellsOf(level.w, c.path);
  return out;
}

}  // namespace Game
