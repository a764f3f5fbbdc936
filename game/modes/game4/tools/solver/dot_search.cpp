#include "game/modes/game4/tools/solver/dot_search.h"

namespace Game::dot_search {

Search::Search(const DotBoard& board)
    : board_(board),
      cells_(board.Cells()),
      colors_(static_cast<int>(board.dots.size())),
      endStamp_(static_cast<size_t>(cells_), 0),
      endAt_(static_cast<size_t>(cells_), -1),
      regionStamp_(static_cast<size_t>(cells_), 0),
      region_(static_cast<size_t>(cells_), -1),
      queue_(static_cast<size_t>(cells_), 0),
      touchA_(static_cast<size_t>(cells_), 0),
      touchB_(static_cast<size_t>(cells_), 0) {
  all_ = colors_ >= 64 ? ~uint64_t{0} : (uint64_t{1} << colors_) - 1;
}

bool Search::Start(Position& p) const {
  if (!DotBoardProblem(board_).empty()) return false;
  p.done = 0;
  p.freeCells = 0;
  for (int i = 0; i < cells_; ++i) {
    const bool stone = board_.stone[static_cast<size_t>(i)] != 0;
    p.cell[static_cast<size_t>(i)] = stone ? kStone : kFree;
    p.freeCells += stone ? 0 : 1;
  }
  for (int c = 0; c < colors_; ++c) {
    for (int s = 0; s < 2; ++s) {
      const int32_t d = board_.dots[static_cast<size_t>(c)][static_cast<size_t>(s)];
      p.cell[static_cast<size_t>(d)] = static_cast<int8_t>(c);
      p.end[static_cast<size_t>(2 * c + s)] = static_cast<int16_t>(d);
      --p.freeCells;
    }
  }
  return true;
}

void Search::Move(Position& p, int end, int to) {
  trail.emplace_back(p.end[static_cast<size_t>(end)], static_cast<int16_t>(to));
  if (to == p.end[static_cast<size_t>(end ^ 1)]) {
    p.done |= uint64_t{1} << (end >> 1);
    return;
  }
  p.cell[static_cast<size_t>(to)] = static_cast<int8_t>(end >> 1);
  p.end[static_cast<size_t>(end)] = static_cast<int16_t>(to);
  --p.freeCells;
}

Outcome Search::Reason(Position& p, Branch& branch) {
  const auto& next = board_.next;
  for (;;) {
    if (p.done == all_) return p.freeCells == 0 ? Outcome::kSolved : Outcome::kContradiction;
    // Mark the unfinished ends.
    const uint32_t stamp = ++stamp_;
    for (int c = 0; c < colors_; ++c) {
      if (p.done >> c & 1) continue;
      for (int e = 2 * c; e < 2 * c + 2; ++e) {
        endStamp_[static_cast<size_t>(p.end[static_cast<size_t>(e)])] = stamp;
        endAt_[static_cast<size_t>(p.end[static_cast<size_t>(e)])] = static_cast<int16_t>(e);
      }
    }
    // Free cells: dead ends, and cells whose two ways are forced.
    bool changed = false;
    for (int f = 0; f < cells_; ++f) {
      if (p.cell[static_cast<size_t>(f)] != kFree) continue;
      int ways = 0, e1 = -1, e2 = -1;
      for (int16_t y : next[static_cast<size_t>(f)]) {
        if (y < 0) continue;
        if (p.cell[static_cast<size_t>(y)] == kFree) {
          ++ways;
        } else if (endStamp_[static_cast<size_t>(y)] == stamp) {
          ++ways;
          (e1 < 0 ? e1 : e2) = endAt_[static_cast<size_t>(y)];
        }
      }
      if (ways < 2) return Outcome::kContradiction;
      if (ways != 2 || e1 < 0) continue;
      if (e2 >= 0 && (e1 >> 1) != (e2 >> 1)) return Outcome::kContradiction;
      endStamp_[static_cast<size_t>(p.end[static_cast<size_t>(e1)])] = 0;
      Move(p, e1, f);
      if (e2 >= 0) {
        endStamp_[static_cast<size_t>(p.end[static_cast<size_t>(e2)])] = 0;
        Move(p, e1, p.end[static_cast<size_t>(e2)]);
      } else {
        endStamp_[static_cast<size_t>(f)] = stamp;
        endAt_[static_cast<size_t>(f)] = static_cast<int16_t>(e1);
      }
      changed = true;
    }
    if (changed) continue;
    // Ends: none may be stuck; one move left is made.
    branch.count = 5;
    for (int c = 0; c < colors_; ++c) {
      if (p.done >> c & 1) continue;
      for (int e = 2 * c; e < 2 * c + 2; ++e) {
        const int16_t other = p.end[static_cast<size_t>(e ^ 1)];
        std::array<int16_t, 4> to{};
        int n = 0;
        for (int16_t y : next[static_cast<size_t>(p.end[static_cast<size_t>(e)])]) {
          if (y >= 0 && (p.cell[static_cast<size_t>(y)] == kFree || y == other))
            to[static_cast<size_t>(n++)] = y;
        }
        if (n == 0) return Outcome::kContradiction;
        if (n < branch.count) {
          branch.count = n;
          branch.end = e;
          branch.to = to;
        }
      }
    }
    if (branch.count == 1) {
      Move(p, branch.end, branch.to[0]);
      continue;
    }
    if (!RegionsHold(p)) return Outcome::kContradiction;
    return Outcome::kBranch;
  }
}

bool Search::RegionsHold(const Position& p) {
  const auto& next = board_.next;
  const uint32_t stamp = ++stamp_;
  int regions = 0;
  for (int f = 0; f < cells_; ++f) {
    if (p.cell[static_cast<size_t>(f)] != kFree || regionStamp_[static_cast<size_t>(f)] == stamp) continue;
    const int16_t r = static_cast<int16_t>(regions++);
    touchA_[static_cast<size_t>(r)] = touchB_[static_cast<size_t>(r)] = 0;
    int head = 0, tail = 0;
    queue_[static_cast<size_t>(tail++)] = static_cast<int16_t>(f);
    regionStamp_[static_cast<size_t>(f)] = stamp;
    region_[static_cast<size_t>(f)] = r;
    while (head < tail) {
      const int16_t x = queue_[static_cast<size_t>(head++)];
      for (int16_t y : next[static_cast<size_t>(x)]) {
        if (y < 0 || p.cell[static_cast<size_t>(y)] != kFree || regionStamp_[static_cast<size_t>(y)] == stamp)
          continue;
        regionStamp_[static_cast<size_t>(y)] = stamp;
        region_[static_cast<size_t>(y)] = r;
        queue_[static_cast<size_t>(tail++)] = y;
      }
    }
  }
  uint64_t joined = 0;  // colours whose two ends are side by side
  for (int c = 0; c < colors_; ++c) {
    if (p.done >> c & 1) continue;
    const uint64_t bit = uint64_t{1} << c;
    for (int s = 0; s < 2; ++s) {
      const int16_t x = p.end[static_cast<size_t>(2 * c + s)];
      for (int16_t y : next[static_cast<size_t>(x)]) {
        if (y < 0) continue;
        if (p.cell[static_cast<size_t>(y)] == kFree) {
          (s == 0 ? touchA_ : touchB_)[static_cast<size_t>(region_[static_cast<size_t>(y)])] |= bit;
        } else if (s == 0 && y == p.end[static_cast<size_t>(2 * c + 1)]) {
          joined |= bit;
        }
      }
    }
  }
  uint64_t reach = joined;
  for (int r = 0; r < regions; ++r) {
    const uint64_t both = touchA_[static_cast<size_t>(r)] & touchB_[static_cast<size_t>(r)];
    if (!both) return false;  // no path can fill this region
    reach |= both;
  }
  return (all_ & ~p.done & ~reach) == 0;
}

std::vector<std::vector<int32_t>> Search::Paths() const {
  std::vector<std::array<int32_t, 2>> link(static_cast<size_t>(cells_), {-1, -1});
  auto add = [&](int a, int b) {
    auto& l = link[static_cast<size_t>(a)];
    (l[0] < 0 ? l[0] : l[1]) = b;
  };
  for (const auto& [from, to] : trail) {
    add(from, to);
    add(to, from);
  }
  std::vector<std::vector<int32_t>> paths;
  for (const auto& dots : board_.dots) {
    std::vector<int32_t> path{dots[0]};
    int prev = -1, cur = dots[0];
    while (cur != dots[1] && path.size() <= static_cast<size_t>(cells_)) {
      const auto& l = link[static_cast<size_t>(cur)];
      const int nxt = l[0] != prev ? l[0] : l[1];
      if (nxt < 0) break;
      prev = cur;
      cur = nxt;
      path.push_back(cur);
    }
    paths.push_back(std::move(path));
  }
  return paths;
}

}  // namespace Game::dot_search
