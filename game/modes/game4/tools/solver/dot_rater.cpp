/*
 * Rates a board by solving it depth first with the glance reasoning and counting the positions
 * where two or more moves survive a look ahead. Run reasons out the starting position and hands a
 * branch to Look, which calls itself on the survivors. Both share one Search, whose trail must
 * hold just the moves of the current route, and one result, out_.
 */
#include "game/modes/game4/tools/solver/dot_rater.h"

#include <utility>

#include "game/modes/game4/tools/solver/dot_search.h"

namespace Game {
namespace {

using dot_search::Branch;
using dot_search::Outcome;
using dot_search::Position;

// Good for one run, since Run moves out_ away. The search refers to the board, which must outlive
// it.
class Rater {
 public:
  Rater(const DotBoard& board, int64_t budget)
      : search_(board, dot_search::Depth::kGlance), budget_(budget) {}

  Level4Rating Run() {
    Position p;
    if (!DotBoardProblem(search_.board()).empty() || !search_.Start(p)) return std::move(out_);
    Branch b;
    ++out_.steps;
    const Outcome o = search_.Reason(p, b);
    if (o == Outcome::kSolved) {
      out_.solved = true;
      out_.paths = search_.Paths();
    } else if (o == Outcome::kBranch) {
      int guesses = 0;
      if (Look(p, b, guesses)) {
        out_.solved = true;
        out_.guesses = guesses;
      }
    }
    return std::move(out_);
  }

 private:
  struct Child {
    Position p;
    Branch b;
    Outcome o;
    std::vector<std::pair<int16_t, int16_t>> moves;  // what reasoning it out added to the trail
  };

  // At a position reasoned out to a branch: true when a solution lies beyond it; `guesses` then
  // counts the stalls on the way.
  bool Look(const Position& p, const Branch& b, int& guesses) {
    std::vector<Child> children;
    for (int k = 0; k < b.count; ++k) {
      if (++out_.steps > budget_) {
        out_.gaveUp = true;
        return false;
      }
      // Reasoning adds forced moves after the tried one; they are saved with the child and cut
      // off, so the next sibling starts from this position's trail.
      const size_t mark = search_.trail.size();
      Child c{p, {}, Outcome::kContradiction, {}};
      search_.Move(c.p, b.end, b.to[static_cast<size_t>(k)]);
      c.o = search_.Reason(c.p, c.b);
      if (c.o != Outcome::kContradiction) {
        c.moves.assign(search_.trail.begin() + static_cast<std::ptrdiff_t>(mark), search_.trail.end());
        children.push_back(std::move(c));
      }
      search_.trail.resize(mark);
    }
    // Three moves with two refuted leave one child and no stall; two children left make one.
    const int stall = children.size() >= 2 ? 1 : 0;
    for (Child& c : children) {
      const size_t mark = search_.trail.size();
      search_.trail.insert(search_.trail.end(), c.moves.begin(), c.moves.end());
      int below = 0;
      if (c.o == Outcome::kSolved) {
        // Paths reads the trail, so it is called while the winning moves are still on it.
        out_.paths = search_.Paths();
        guesses = stall;
        return true;
      }
      if (Look(c.p, c.b, below)) {
        guesses = stall + below;
        return true;
      }
      search_.trail.resize(mark);
      // Running out of budget refutes nothing, so the siblings are not tried.
      if (out_.gaveUp) return false;
    }
    return false;
  }

  dot_search::Search search_;
  int64_t budget_;
  Level4Rating out_;
};

}  // namespace

Level4Rating RateDotBoard(const DotBoard& board, int64_t stepBudget) {
  return Rater(board, stepBudget).Run();
}

Level4Rating RateLevel4(const LevelData& level, int64_t stepBudget) {
  return RateDotBoard(DotBoardOf(level), stepBudget);
}

}  // namespace Game
