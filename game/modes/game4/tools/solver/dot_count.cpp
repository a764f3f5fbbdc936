#include "game/modes/game4/tools/solver/dot_count.h"

#include <algorithm>
#include <cstdint>

#include "game/modes/game4/tools/solver/dot_search.h"

namespace Game {
namespace {

using dot_search::Branch;
using dot_search::Outcome;
using dot_search::Position;

// Ends with more moves than this are not looked ahead of: in open space a move rarely fails at
// once.
constexpr int kProbeMoves = 3;

class Counter {
 public:
  Counter(const DotBoard& board, int limit, int64_t budget, DotProof proof)
      : search_(board, proof == DotProof::kDeep ? dot_search::Depth::kDeep : dot_search::Depth::kGlance),
        deep_(proof == DotProof::kDeep),
        limit_(limit),
        budget_(budget) {}

  DotCount Run() {
    out_.error = DotBoardProblem(search_.board());
    Position p;
    if (out_.error.empty() && search_.Start(p)) Visit(p);
    return std::move(out_);
  }

 private:
  // `p` is taken by value: every branch works on its own copy.
  void Visit(Position p) {
    if (++out_.nodes > budget_) {
      out_.gaveUp = true;
      return;
    }
    Branch b;
    Outcome o = search_.Reason(p, b);
    if (o == Outcome::kBranch && deep_) o = Probe(p, b);
    if (o == Outcome::kSolved) {
      (out_.count++ == 0 ? out_.paths : out_.other) = search_.Paths();
      return;
    }
    if (o == Outcome::kContradiction) return;
    for (int k = 0; k < b.count && out_.count < limit_ && !out_.gaveUp; ++k) {
      const size_t mark = search_.trail.size();
      Position q = p;
      search_.Move(q, b.end, b.to[static_cast<size_t>(k)]);
      Visit(q);
      search_.trail.resize(mark);
    }
  }

  // A look one move ahead of every end: a move whose position reasons out to a contradiction is
  // dropped; an end left with one move makes it; the branch goes to the end with the fewest.
  // Only moves that lead nowhere are dropped, so the count is unchanged.
  Outcome Probe(Position& p, Branch& b) {
    for (;;) {
      Branch best;
      best.count = 5;
      size_t bestScore = 0;
      const int colours = static_cast<int>(search_.board().dots.size());
      for (int c = 0; c < colours && best.count > 1; ++c) {
        if (p.Finished(c)) continue;
        for (int e = 2 * c; e < 2 * c + 2 && best.count > 1; ++e) {
          std::array<int16_t, 4> to{};
          const int n = search_.MovesOf(p, e, to);
          if (n > kProbeMoves) {
            if (n < best.count) {
              best = Branch{e, n, to};
              bestScore = 0;
            }
            continue;
          }
          Branch keep;
          keep.end = e;
          size_t score = SIZE_MAX;  // the fewest moves reasoning made after one of its moves
          for (int k = 0; k < n; ++k) {
            const size_t mark = search_.trail.size();
            Position q = p;
            search_.Move(q, e, to[static_cast<size_t>(k)]);
            Branch ignored;
            if (search_.Reason(q, ignored) != Outcome::kContradiction) {
              keep.to[static_cast<size_t>(keep.count++)] = to[static_cast<size_t>(k)];
              const size_t grew = search_.trail.size() - mark;
              score = std::min(score, grew);
            }
            search_.trail.resize(mark);
          }
          if (keep.count == 0) return Outcome::kContradiction;
          // Of ends with as few moves, the one whose every move forces most: it fails soonest.
          if (keep.count < best.count || (keep.count == best.count && score > bestScore)) {
            best = keep;
            bestScore = score;
          }
        }
      }
      if (best.count > 1) {
        b = best;
        return Outcome::kBranch;
      }
      search_.Move(p, best.end, best.to[0]);
      const Outcome o = search_.Reason(p, b);
      if (o != Outcome::kBranch) return o;
    }
  }

  dot_search::Search search_;
  bool deep_;
  int limit_;
  int64_t budget_;
  DotCount out_;
};

}  // namespace

DotCount CountDotSolutions(const DotBoard& board, int limit, int64_t nodeBudget, DotProof proof) {
  return Counter(board, limit, nodeBudget, proof).Run();
}

DotCount CountLevel4(const LevelData& level, int limit, int64_t nodeBudget, DotProof proof) {
  return CountDotSolutions(DotBoardOf(level), limit, nodeBudget, proof);
}

}  // namespace Game
