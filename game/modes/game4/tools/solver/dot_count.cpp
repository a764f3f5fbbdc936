#include "game/modes/game4/tools/solver/dot_count.h"

#include "game/modes/game4/tools/solver/dot_search.h"

namespace Game {
namespace {

using dot_search::Branch;
using dot_search::Outcome;
using dot_search::Position;

class Counter {
 public:
  Counter(const DotBoard& board, int limit, int64_t budget)
      : search_(board), limit_(limit), budget_(budget) {}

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
    const Outcome o = search_.Reason(p, b);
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

  dot_search::Search search_;
  int limit_;
  int64_t budget_;
  DotCount out_;
};

}  // namespace

DotCount CountDotSolutions(const DotBoard& board, int limit, int64_t nodeBudget) {
  return Counter(board, limit, nodeBudget).Run();
}

DotCount CountLevel4(const LevelData& level, int limit, int64_t nodeBudget) {
  return CountDotSolutions(DotBoardOf(level), limit, nodeBudget);
}

}  // namespace Game
