#pragma once
// The reasoning the Game 4 count and rater share: a position (which colour holds each cell, where
// every unfinished path's two ends stand) and the deductions that follow from it, applied until
// none does.
//
// A path grows from either of its ends, one cell at a time, into a free side-by-side cell with no
// wall between, and is finished when its two ends step together. The deductions are the ones a
// player makes at a glance:
//   - an end with no move left is a contradiction; an end with one move left makes it;
//   - a free cell needs two ways in (free cells or unfinished ends next to it): with fewer it is
//     a dead end; with exactly two, both are used, so an end among them steps into it (two ends of
//     different colours there are a contradiction);
//   - cut-off regions: every region of free cells must be reachable by both ends of one colour
//     (a path that enters a region can leave it only at its own other end), and every unfinished
//     colour must have its two ends side by side or next to one common region.
// The deep reasoning (the count's) adds what needs a pencil, not a glance:
//   - each colour fills one region at most, so the regions need distinct colours (a matching);
//   - a region's cells, shaded as a checkerboard, must balance: a path adds one more of the
//     other shade when its two ends share a shade, as many of each when they differ.
// Paths may wiggle (run beside themselves): nothing here assumes a shape, so a count over these
// positions is a count of every solution.
//
// Plain code; internal to the solver library.
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "game/modes/game4/tools/solver/dot_board.h"

namespace Game::dot_search {

struct Position {
  /// Per cell: the colour holding it, kFree, or kStone.
  std::array<int8_t, kDotBoardMaxCells> cell;
  /// Per colour c, its two ends at [2c] and [2c + 1] (a dot until the path leaves it).
  std::array<int16_t, 2 * kDotBoardMaxColors> end;
  /// Colours whose path is finished, one bit each.
  std::array<uint64_t, kDotBoardMaxColors / 64> done;
  /// Colours still unfinished.
  int open = 0;
  /// Cells changed by the moves since the position was last reasoned out (-1: unknown); the deep
  /// reasoning looks again only beside them.
  std::array<int16_t, 8> changed;
  int changes = -1;
  int freeCells = 0;

  bool Finished(int c) const { return done[static_cast<size_t>(c >> 6)] >> (c & 63) & 1; }
};

inline constexpr int8_t kFree = -1;
inline constexpr int8_t kStone = -2;

enum class Outcome { kContradiction, kSolved, kBranch };

/// What a position left open: the end (2c + side) with the fewest moves and those moves.
struct Branch {
  int end = -1;
  int count = 0;
  std::array<int16_t, 4> to{};
};

/// How far Reason goes: the glance (the rater's, and the shipped levels' generator's, whose
/// node budgets were set by it) or the deep reasoning.
enum class Depth { kGlance, kDeep };

class Search {
 public:
  Search(const DotBoard& board, Depth depth);

  /// The position before any move: the dots placed. False when the board is malformed.
  bool Start(Position& p) const;

  /// Applies every deduction until none applies. kBranch fills `branch` with the end to guess at.
  Outcome Reason(Position& p, Branch& branch);

  /// Moves end `end` (2c + side) to cell `to`: a free cell, or the other end (the path is done).
  void Move(Position& p, int end, int to);

  /// The moves end `end` (2c + side) has: into free cells beside it, or onto its colour's other
  /// end. Returns how many, filling `to`.
  int MovesOf(const Position& p, int end, std::array<int16_t, 4>& to) const;

  /// Every move made on the way to the position, in order (from, to); the caller cuts it back
  /// when it backs out of a position.
  std::vector<std::pair<int16_t, int16_t>> trail;

  /// The paths of a solved position, colour by colour, each from its first dot to its second.
  std::vector<std::vector<int32_t>> Paths() const;

  const DotBoard& board() const { return board_; }

 private:
  bool RegionsHold(const Position& p);
  Outcome ReasonDeep(Position& p, Branch& branch);
  // Marks the unfinished ends with a new stamp, which it returns.
  uint32_t MarkEnds(const Position& p);
  // Free cell `f`: -1 a dead end or two colours forced into it, 1 an end forced into it (moved),
  // 0 nothing to do (or not free).
  int LookAtFree(Position& p, int f, uint32_t stamp);
  bool Augment(int c);
  // The checkerboard shade of a cell.
  bool Shade(int i) const { return ((i % board_.width) + (i / board_.width)) & 1; }

  const DotBoard& board_;
  int cells_ = 0;
  int colors_ = 0;
  // Scratch, marked by stamps so nothing is cleared between positions.
  std::vector<uint32_t> endStamp_;
  std::vector<int16_t> endAt_;
  std::vector<uint32_t> regionStamp_;
  std::vector<int16_t> region_;
  std::vector<int16_t> queue_;
  std::vector<uint32_t> filled_;  // per region: the stamp when some colour can fill it
  struct Fills {
    std::array<int16_t, 4> region;
    int count = 0;
  };
  std::vector<Fills> fills_;        // per colour: the regions both its ends touch
  std::vector<int16_t> matchedBy_;  // per region: the colour matched to it, or -1
  std::vector<uint32_t> visited_;   // per region: the visit_ stamp of the augmenting search
  uint32_t visit_ = 0;
  struct Balance {
    int cells = 0;            // shaded minus unshaded free cells
    int forced = 0;           // the surplus colours that can fill only this region bring
    int more = 0, fewer = 0;  // colours that may bring one more shaded, one fewer
  };
  std::vector<Balance> balance_;  // per region
  bool deep_ = false;
  std::vector<int16_t> work_;  // the deep reasoning's cells to look at
  std::vector<uint32_t> workQueued_;
  uint32_t workStamp_ = 0;
  uint32_t stamp_ = 0;
};

}  // namespace Game::dot_search
