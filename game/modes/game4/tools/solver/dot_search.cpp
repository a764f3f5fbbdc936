/*
 * Carries out moves and deductions on a Position until it is solved, refuted or left with a
 * branch. The caller gets a position from Start, then alternates Reason with Move on copies of it.
 * Reason loops over the cheap checks, free cells by LookAtFree and ends by MovesOf, and turns to
 * RegionsHold once they force nothing more. After Start, cells and ends change only in Move, which
 * also extends the trail; Paths joins that trail into paths, so callers must cut it back when they
 * abandon a position.
 */
#include "game/modes/game4/tools/solver/dot_search.h"

namespace Game::dot_search {

// The board is kept by reference and must outlive the search. There are never more regions than
// cells, so arrays indexed by region are sized by cells_ too. Stamps are raised before use, so the
// zeroed arrays start out unmarked.
Search::Search(const DotBoard& board, Depth depth)
    : board_(board),
      cells_(board.Cells()),
      colors_(static_cast<int>(board.dots.size())),
      endStamp_(static_cast<size_t>(cells_), 0),
      endAt_(static_cast<size_t>(cells_), -1),
      regionStamp_(static_cast<size_t>(cells_), 0),
      region_(static_cast<size_t>(cells_), -1),
      queue_(static_cast<size_t>(cells_), 0),
      filled_(static_cast<size_t>(cells_), 0),
      fills_(static_cast<size_t>(colors_)),
      matchedBy_(static_cast<size_t>(cells_), -1),
      visited_(static_cast<size_t>(cells_), 0),
      balance_(static_cast<size_t>(cells_)),
      deep_(depth == Depth::kDeep),
      work_(static_cast<size_t>(cells_), 0),
      workQueued_(static_cast<size_t>(cells_), 0) {}

bool Search::Start(Position& p) const {
  if (!DotBoardProblem(board_).empty()) return false;
  p.done.fill(0);
  p.open = colors_;
  // With no earlier reasoning to build on, -1 makes the deep reasoning look at every cell.
  p.changes = -1;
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
  // The list holds 8 cells, two per move, so a fifth move before it is emptied falls back to -1,
  // look everywhere. A move that finishes a path is noted too, since its two ends then stop being
  // ways into their neighbours.
  if (p.changes >= 0 && p.changes + 2 <= static_cast<int>(p.changed.size())) {
    p.changed[static_cast<size_t>(p.changes++)] = p.end[static_cast<size_t>(end)];
    p.changed[static_cast<size_t>(p.changes++)] = static_cast<int16_t>(to);
  } else {
    p.changes = -1;
  }
  // Stepping onto the other end takes no free cell, so cell, end and freeCells stay as they are.
  // Ends pair up by the lowest bit: 6 and 7 both belong to colour 3.
  if (to == p.end[static_cast<size_t>(end ^ 1)]) {
    const int c = end >> 1;
    p.done[static_cast<size_t>(c >> 6)] |= uint64_t{1} << (c & 63);
    --p.open;
    return;
  }
  p.cell[static_cast<size_t>(to)] = static_cast<int8_t>(end >> 1);
  p.end[static_cast<size_t>(end)] = static_cast<int16_t>(to);
  --p.freeCells;
}

Outcome Search::Reason(Position& p, Branch& branch) {
  if (deep_) return ReasonDeep(p, branch);
  for (;;) {
    if (p.open == 0) return p.freeCells == 0 ? Outcome::kSolved : Outcome::kContradiction;
    const uint32_t stamp = MarkEnds(p);
    // Free cells: dead ends, and cells whose two ways are forced.
    bool changed = false;
    for (int f = 0; f < cells_; ++f) {
      const int r = LookAtFree(p, f, stamp);
      if (r < 0) return Outcome::kContradiction;
      changed |= r > 0;
    }
    // A move changes the ways into cells already passed, so the scan starts over until a full pass
    // forces nothing.
    if (changed) continue;
    // Ends: none may be stuck; one move left is made.
    branch.count = 5;
    for (int c = 0; c < colors_; ++c) {
      if (p.Finished(c)) continue;
      for (int e = 2 * c; e < 2 * c + 2; ++e) {
        std::array<int16_t, 4> to{};
        const int n = MovesOf(p, e, to);
        if (n == 0) return Outcome::kContradiction;
        // A cell has at most four neighbours, so the starting count of 5 loses to the first end;
        // on a tie the earlier end stays.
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

// Rechecks only cells near a change, using work_ as a stack. A call that returns early leaves
// queue marks behind; the next call's new workStamp_ voids them.
Outcome Search::ReasonDeep(Position& p, Branch& branch) {
  const auto& next = board_.next;
  // The free cells to look at: every one at first, then those beside a cell that changed.
  const uint32_t queued = ++workStamp_;
  int work = 0;
  auto queue = [&](int x) {
    if (workQueued_[static_cast<size_t>(x)] == queued) return;
    workQueued_[static_cast<size_t>(x)] = queued;
    work_[static_cast<size_t>(work++)] = static_cast<int16_t>(x);
  };
  // Turns the moves noted in p into work: each changed cell and its neighbours, whose ways in may
  // have changed.
  auto drain = [&] {
    if (p.changes < 0) {
      for (int f = 0; f < cells_; ++f) queue(f);
    }
    for (int k = 0; k < p.changes; ++k) {
      const int16_t x = p.changed[static_cast<size_t>(k)];
      queue(x);
      for (int16_t y : next[static_cast<size_t>(x)]) {
        if (y >= 0) queue(y);
      }
    }
    p.changes = 0;
  };
  drain();
  for (;;) {
    if (p.open == 0) return p.freeCells == 0 ? Outcome::kSolved : Outcome::kContradiction;
    const uint32_t stamp = MarkEnds(p);
    // Free cells: dead ends, and cells whose two ways are forced.
    while (work > 0) {
      const int16_t f = work_[static_cast<size_t>(--work)];
      // Unmarked before the look, so that a later move beside this cell can queue it again.
      workQueued_[static_cast<size_t>(f)] = 0;
      const int r = LookAtFree(p, f, stamp);
      if (r < 0) return Outcome::kContradiction;
      if (r > 0) drain();
    }
    // The last path may have closed in the loop above; the check at the top then decides, as no
    // end is left to branch on.
    if (p.open == 0) continue;
    // Ends: none may be stuck; one move left is made at once.
    branch.count = 5;
    bool moved = false;
    for (int c = 0; c < colors_ && !moved; ++c) {
      if (p.Finished(c)) continue;
      for (int e = 2 * c; e < 2 * c + 2; ++e) {
        std::array<int16_t, 4> to{};
        const int n = MovesOf(p, e, to);
        if (n == 0) return Outcome::kContradiction;
        if (n == 1) {
          // The end marks and the counts taken so far are stale after this move, so the round
          // restarts.
          Move(p, e, to[0]);
          drain();
          moved = true;
          break;
        }
        if (n < branch.count) {
          branch.count = n;
          branch.end = e;
          branch.to = to;
        }
      }
    }
    if (moved) continue;
    if (!RegionsHold(p)) return Outcome::kContradiction;
    return Outcome::kBranch;
  }
}

// Raising the stamp voids earlier marks at once, so finished ends and cells that ends have left
// drop out without clearing.
uint32_t Search::MarkEnds(const Position& p) {
  const uint32_t stamp = ++stamp_;
  for (int c = 0; c < colors_; ++c) {
    if (p.Finished(c)) continue;
    for (int e = 2 * c; e < 2 * c + 2; ++e) {
      endStamp_[static_cast<size_t>(p.end[static_cast<size_t>(e)])] = stamp;
      endAt_[static_cast<size_t>(p.end[static_cast<size_t>(e)])] = static_cast<int16_t>(e);
    }
  }
  return stamp;
}

// Needs marks that match p, and updates them itself on each move, so one stamp serves a whole pass
// over the cells.
int Search::LookAtFree(Position& p, int f, uint32_t stamp) {
  if (p.cell[static_cast<size_t>(f)] != kFree) return 0;
  int ways = 0, e1 = -1, e2 = -1;
  for (int16_t y : board_.next[static_cast<size_t>(f)]) {
    if (y < 0) continue;
    if (p.cell[static_cast<size_t>(y)] == kFree) {
      ++ways;
    } else if (endStamp_[static_cast<size_t>(y)] == stamp) {
      ++ways;
      (e1 < 0 ? e1 : e2) = endAt_[static_cast<size_t>(y)];
    }
  }
  // No path ends on a free cell, so one must come in and go out by different neighbours.
  if (ways < 2) return -1;
  if (ways != 2 || e1 < 0) return 0;
  if (e2 >= 0 && (e1 >> 1) != (e2 >> 1)) return -1;
  // The mark goes first: after Move, p.end gives f, and the old cell, now inside the path, would
  // still pass for an end.
  endStamp_[static_cast<size_t>(p.end[static_cast<size_t>(e1)])] = 0;
  Move(p, e1, f);
  if (e2 >= 0) {
    endStamp_[static_cast<size_t>(p.end[static_cast<size_t>(e2)])] = 0;
    // Both ways are ends of one colour, say 6 and 7: end 6 has just taken f and now steps onto end
    // 7, which finishes colour 3.
    Move(p, e1, p.end[static_cast<size_t>(e2)]);
  } else {
    endStamp_[static_cast<size_t>(f)] = stamp;
    endAt_[static_cast<size_t>(f)] = static_cast<int16_t>(e1);
  }
  return 1;
}

// Meant for unfinished colours: Move leaves a finished colour's ends in place, so the other end
// would still be listed as a move.
int Search::MovesOf(const Position& p, int end, std::array<int16_t, 4>& to) const {
  const int16_t other = p.end[static_cast<size_t>(end ^ 1)];
  int n = 0;
  for (int16_t y : board_.next[static_cast<size_t>(p.end[static_cast<size_t>(end)])]) {
    if (y >= 0 && (p.cell[static_cast<size_t>(y)] == kFree || y == other)) to[static_cast<size_t>(n++)] = y;
  }
  return n;
}

// Floods the free cells into regions, notes which regions each unfinished colour could fill, then
// tests whether the regions can all be covered. One stamp marks both the cells visited and the
// regions some colour can fill.
bool Search::RegionsHold(const Position& p) {
  const auto& next = board_.next;
  const uint32_t stamp = ++stamp_;
  int regions = 0;
  for (int f = 0; f < cells_; ++f) {
    if (p.cell[static_cast<size_t>(f)] != kFree || regionStamp_[static_cast<size_t>(f)] == stamp) continue;
    const int16_t r = static_cast<int16_t>(regions++);
    Balance& bal = balance_[static_cast<size_t>(r)];
    bal = Balance{};
    int head = 0, tail = 0;
    queue_[static_cast<size_t>(tail++)] = static_cast<int16_t>(f);
    regionStamp_[static_cast<size_t>(f)] = stamp;
    region_[static_cast<size_t>(f)] = r;
    while (head < tail) {
      const int16_t x = queue_[static_cast<size_t>(head++)];
      bal.cells += Shade(x) ? 1 : -1;
      for (int16_t y : next[static_cast<size_t>(x)]) {
        if (y < 0 || p.cell[static_cast<size_t>(y)] != kFree || regionStamp_[static_cast<size_t>(y)] == stamp)
          continue;
        regionStamp_[static_cast<size_t>(y)] = stamp;
        region_[static_cast<size_t>(y)] = r;
        queue_[static_cast<size_t>(tail++)] = y;
      }
    }
  }
  // Every unfinished colour needs its ends side by side or a region both touch; that region
  // can be filled. Every region needs some colour that can fill it.
  for (int c = 0; c < colors_; ++c) {
    if (p.Finished(c)) continue;
    const int16_t a = p.end[static_cast<size_t>(2 * c)], b = p.end[static_cast<size_t>(2 * c + 1)];
    std::array<int16_t, 4> nearA{};
    int nA = 0;
    bool reached = false;
    auto& fills = fills_[static_cast<size_t>(c)];
    fills.count = 0;
    for (int16_t y : next[static_cast<size_t>(a)]) {
      if (y < 0) continue;
      if (p.cell[static_cast<size_t>(y)] == kFree) {
        nearA[static_cast<size_t>(nA++)] = region_[static_cast<size_t>(y)];
      } else if (y == b) {
        reached = true;
      }
    }
    for (int16_t y : next[static_cast<size_t>(b)]) {
      if (y < 0 || p.cell[static_cast<size_t>(y)] != kFree) continue;
      const int16_t r = region_[static_cast<size_t>(y)];
      // Several neighbours of b can lie in one region; listing it twice would count the colour
      // twice in the balance.
      bool near = false, listed = false;
      for (int k = 0; k < nA; ++k) near |= nearA[static_cast<size_t>(k)] == r;
      for (int k = 0; k < fills.count; ++k) listed |= fills.region[static_cast<size_t>(k)] == r;
      if (!near || listed) continue;
      fills.region[static_cast<size_t>(fills.count++)] = r;
      filled_[static_cast<size_t>(r)] = stamp;
      reached = true;
    }
    if (!reached) return false;
    if (Shade(a) != Shade(b) || !deep_) continue;
    // Ends of one shade: the cells between them alternate, one more of the other shade.
    const int sign = Shade(a) ? -1 : 1;
    // Ends of one shade are never side by side, so this colour must run through a region, and with
    // one candidate its surplus is certain. Two shaded ends with three cells between them bring 1
    // - 2 = -1.
    if (fills.count == 1) {
      balance_[static_cast<size_t>(fills.region[0])].forced += sign;
    } else {
      for (int k = 0; k < fills.count; ++k) {
        auto& bal = balance_[static_cast<size_t>(fills.region[static_cast<size_t>(k)])];
        ++(sign > 0 ? bal.more : bal.fewer);
      }
    }
  }
  for (int r = 0; r < regions; ++r) {
    if (filled_[static_cast<size_t>(r)] != stamp) return false;
  }
  if (!deep_) return true;
  // A region is filled by paths whose cells alternate in shade (a checkerboard); a colour whose
  // ends differ in shade adds as many of each, one whose ends match adds one more of the other.
  // The colours that may fill the region must be able to make up its surplus.
  for (int r = 0; r < regions; ++r) {
    const Balance& bal = balance_[static_cast<size_t>(r)];
    // If cells is 2, forced is 1 and more is 0, rest is 1 and no colour can supply it, so the
    // position is refuted.
    const int rest = bal.cells - bal.forced;
    if (rest > bal.more || -rest > bal.fewer) return false;
  }
  // A path that enters a region leaves it only at its own other end, so it fills at most one
  // region: the regions need distinct colours (a matching that covers every region).
  if (regions > p.open) return false;
  for (int r = 0; r < regions; ++r) matchedBy_[static_cast<size_t>(r)] = -1;
  int matched = 0;
  for (int c = 0; c < colors_ && matched < regions; ++c) {
    if (p.Finished(c) || fills_[static_cast<size_t>(c)].count == 0) continue;
    ++visit_;
    matched += Augment(c) ? 1 : 0;
  }
  return matched == regions;
}

// Finds colour c a region, moving earlier colours elsewhere where needed. If colour 0 holds region
// 0 but can also fill region 1, and colour 1 fits only region 0, colour 0 moves over and both are
// matched. On failure the earlier matching is unchanged.
bool Search::Augment(int c) {
  const auto& fills = fills_[static_cast<size_t>(c)];
  for (int k = 0; k < fills.count; ++k) {
    const int16_t r = fills.region[static_cast<size_t>(k)];
    if (visited_[static_cast<size_t>(r)] == visit_) continue;
    visited_[static_cast<size_t>(r)] = visit_;
    const int16_t holder = matchedBy_[static_cast<size_t>(r)];
    if (holder < 0 || Augment(holder)) {
      matchedBy_[static_cast<size_t>(r)] = static_cast<int16_t>(c);
      return true;
    }
  }
  return false;
}

// Trail steps come from both ends of a path, so they become two-way links, walked from the first
// dot. With dots 0 and 3, the moves 0 to 1, 3 to 2 and 1 to 2 give 0, 1, 2, 3.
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
    // The size limit stops a walk that never meets the second dot; a missing link breaks off below
    // and leaves a partial path.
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
