#pragma once
// The rules every Game 1 level keeps, for the level generator, the content test and the level
// harness. Points are grid numbers, 10 x row + column, on the 9 x 13 board. The reference
// solution is the records numbered 1..K by `solutionPosition`, each run from
// `startingGridPosition` to `endGridPositon`; a number with no record is the second pass of the
// double line numbered one less, run back the other way (docs/levels.md).
//
//   for (const Game::LevelFinding& f : Game::CheckLevel(*level))
//     std::printf("%s: %s\n", Game::LevelFaultName(f.fault), f.detail.c_str());
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/modes/game1/levels/level_data1.h"

namespace Game {

/// What a broken level breaks.
enum class LevelFault {
  OffGrid,          ///< a point outside the 9 x 13 board
  SelfLoop,         ///< a line from a point to itself
  RepeatedPair,     ///< two records for the same pair of points
  ThroughPoint,     ///< a line runs over a third point of the level
  Overlap,          ///< two lines share a stretch
  Numbering,        ///< solution numbers repeated, below 1, or a gap not after a double line
  BrokenTrail,      ///< a step does not begin where the previous one ended
  OneWayBackwards,  ///< the solution runs a one-way line from its end to its start
  Coverage,         ///< a line is run more or fewer times than it demands
  Unplayable,       ///< Game1Board refuses a step of the solution, or lines are left over
};

const char* LevelFaultName(LevelFault fault);

struct LevelFinding {
  LevelFault fault = LevelFault::Numbering;
  std::string detail;
};

/// Every rule the level breaks (empty when it is sound). When nothing else is wrong, the
/// reference solution is played on the game's own board, which must accept every step and win
/// on the last.
std::vector<LevelFinding> CheckLevel(const LevelData1& level);

/// The reference solution as the grid numbers it visits, double passes expanded (n passes give
/// n + 1 points); nullopt with `why` when the numbering cannot be read as a trail.
std::optional<std::vector<int32_t>> ReferencePath(const LevelData1& level, std::string* why = nullptr);

/// Plays `path` on a fresh Game1Board, one point a step as a finger right on it would: true when
/// the board takes every point and the last one wins the level.
bool PlaysOnBoard(const LevelData1& level, const std::vector<int32_t>& path);

/// Share of random legal tracings from `start` that end with passes left: each tracing takes, at
/// every point, one of the legal steps with equal chance (in record order, drawn with a plain
/// modulo of a mt19937 seeded with `seed`) until none is left. The tracing follows the board's
/// rules (a double line takes two passes, a one-way line only runs from start to end) on a lean
/// copy of them, as it runs thousands of times per level.
double StuckShare(const LevelData1& level, int32_t start, int samples, uint32_t seed);

/// The difficulty of a level as the level set measures it: StuckShare from the start of the
/// reference solution with these samples and seed (0 for a level without one).
inline constexpr int kStuckSamples = 2000;
inline constexpr uint32_t kStuckSeed = 1234567u;
double LevelStuckShare(const LevelData1& level);

/// The drawing of a level as text, the same for copies that are shifted or mirrored left-right
/// (one-way and double marks are not part of the drawing).
std::string FigureKey(const LevelData1& level);

/// The drawing as a player sees it, the same for copies that are shifted, scaled uniformly or
/// mirrored left-right or up-down: the figure's maximal straight strokes (a line split at a point
/// on it and two lines running on in one straight stroke both draw one stroke), moved to the
/// corner and scaled by the larger side of their bounding box, as exact whole numbers.
std::string ShapeKey(const LevelData1& level);

/// True when the drawing maps onto itself under column c <-> 8 - c.
bool IsMirrorSymmetric(const LevelData1& level);

/// Smallest distance from a point of the level to a line it is not an end of (how close the
/// finger, running along a line, comes to a point it could take by mistake).
double MinClearance(const LevelData1& level);

}  // namespace Game
