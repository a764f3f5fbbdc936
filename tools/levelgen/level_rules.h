#pragma once
// The rules every Game 1 level file must keep, in one place for the level generator and the
// content test.
//
// A level is a JSON array of line records (see docs/levels.md). Points are grid numbers,
// 10 x row + column, on the board's 9 columns (0-8) by 13 rows (0-12). The reference solution is
// the records numbered 1..K by `solutionPosition`, each run from `startingGridPosition` to
// `endGridPositon`; a number with no record is the second pass of the double line numbered one
// less, run back the other way. The board refuses a one-way line run backwards and
// a line that has no pass left, which is what Board below models.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace levelgen {

/// One record of a level file.
struct Line {
  int start = 0;          ///< `startingGridPosition`
  int end = 0;            ///< `endGridPositon`
  int position = 0;       ///< `solutionPosition`, from 1
  int pathTag = 1;        ///< 2: traced twice (a double line); any other value: once
  int direction = 1;      ///< 2: only from start to end (one-way); any other value: either way
  std::string solutions;  ///< free text the game never reads

  bool IsDouble() const { return pathTag == 2; }
  bool IsOneWay() const { return direction == 2; }
};

using Level = std::vector<Line>;

constexpr int kColumns = 9;
constexpr int kRows = 13;

inline int Grid(int column, int row) { return 10 * row + column; }
inline int Column(int grid) { return grid % 10; }
inline int Row(int grid) { return grid / 10; }
/// True for grid numbers of the 9 x 13 board (the column digit 0-8, rows 0-12).
bool OnBoard(int grid);

/// What a broken level breaks.
enum class Fault {
  OffGrid,          ///< a point outside the 9 x 13 board
  SelfLoop,         ///< a line from a point to itself
  RepeatedPair,     ///< two records for the same pair of points
  ThroughPoint,     ///< a line runs over a third point of the level
  Overlap,          ///< two lines share a stretch
  Numbering,        ///< solution numbers repeated, below 1, or a gap not after a double line
  BrokenTrail,      ///< a step does not begin where the previous one ended
  OneWayBackwards,  ///< the solution runs a one-way line from its end to its start
  Coverage,         ///< a line is run more or fewer times than it demands
  Unplayable,       ///< the board refuses a step of the solution or lines are left over
};

const char* FaultName(Fault fault);

struct Finding {
  Fault fault = Fault::Numbering;
  std::string detail;
};

/// Every rule the level breaks (empty when it is sound).
std::vector<Finding> CheckLevel(const Level& level);

/// The reference solution as the grid numbers it visits, double passes expanded (a line count
/// of n passes gives n + 1 points); nullopt with `why` when the numbering cannot be read as a
/// trail.
std::optional<std::vector<int>> ReferencePath(const Level& level, std::string* why = nullptr);

/// The tracing rules of the board: each line holds its passes left (1 or 2); a step from a point
/// to a neighbour is legal while the line between them has a pass left and is not a one-way
/// line pointing at the current point.
class Board {
 public:
  explicit Board(const Level& level);
  /// Points reachable from `from` in one legal step, in record order.
  void Moves(int from, std::vector<int>& out) const;
  bool CanMove(int from, int to) const;
  /// Takes one pass of the line between the points; false (and nothing changes) when refused.
  bool Move(int from, int to);
  int PassesLeft() const { return passesLeft_; }

 private:
  struct Edge {
    int a = 0, b = 0;
    int left = 0;
    bool oneWay = false;  ///< only a -> b
  };
  int EdgeBetween(int a, int b) const;
  std::vector<Edge> edges_;
  std::vector<std::vector<int>> byPoint_;  ///< grid number -> edge indices
  int passesLeft_ = 0;
};

/// True when the board accepts every step of the reference path and no pass is left after it.
bool ReplayOnBoard(const Level& level);

/// Share of random legal tracings from `start` that end with passes left: each tracing takes, at
/// every point, one of the legal steps with equal chance until none is left. Fixed seed, so the
/// same level always gives the same share.
double StuckShare(const Level& level, int start, int samples, uint32_t seed);

/// The difficulty of a level file as the level set measures it: StuckShare from the start of
/// the reference solution with these samples and seed (0 for a level without one).
constexpr int kStuckSamples = 2000;
constexpr uint32_t kStuckSeed = 1234567u;
double LevelStuckShare(const Level& level);

/// The drawing of a level as text, the same for copies that are shifted or mirrored left-right
/// (one-way and double marks are not part of the drawing).
std::string FigureKey(const Level& level);

/// True when the drawing maps onto itself under column c <-> 8 - c.
bool IsMirrorSymmetric(const Level& level);

/// Smallest distance from a point of the level to a line it is not an end of (how close the
/// finger, running along a line, comes to a point it could take by mistake).
double MinClearance(const Level& level);

/// The file text of a level: a JSON array, one record per line, fields in the file's order.
std::string LevelToJson(const Level& level);
/// Reads a level file; nullopt with `why` when it is not an array of records with integer
/// fields.
std::optional<Level> LevelFromJson(const std::string& text, std::string* why = nullptr);

}  // namespace levelgen
