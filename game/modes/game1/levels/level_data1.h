#pragma once
// A Game 1 level as loaded: its lines in file order.
//
// Points are grid numbers, 10 x row + column, on the board's 9 columns by 13 rows (0 to 128,
// the column being the last decimal digit). File order matters: it decides the order in which
// points are made (the nearest-point tie-break) and the order the hint searches the lines.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Game {

/// One line of a level; the JSON members are the field names (`endGridPositon` spelt so).
struct LevelDatas1 {
  int32_t startingGridPosition = 0;  ///< where the reference solution enters the line
  int32_t endGridPositon = 0;        ///< where the reference solution leaves it
  int32_t solutionPosition = 0;      ///< place in the reference solution, from 1
  int32_t pathTag = 0;               ///< 2: traced twice; any other value: once
  int32_t direction = 0;             ///< 2: only from start to end; any other value: either way
  std::string solutions;             ///< carried, never read

  bool IsDouble() const { return pathTag == 2; }
  bool IsOneWay() const { return direction == 2; }
  /// The line's key: the two grid numbers, smaller first, joined by "_" ("12_34").
  std::string LineKey() const;
};

/// The line key of two grid numbers, smaller first: LineKey(34, 12) is "12_34".
std::string LineKey(int32_t a, int32_t b);

/// One loaded level. Shared and never changed once loaded.
struct LevelData1 {
  int32_t level = 0;
  std::vector<LevelDatas1> levelDatas;
};

using LevelData1Ptr = std::shared_ptr<const LevelData1>;

/// The level's points in the order the board creates them: each record's start, then its end,
/// each grid number where it is first named. The order decides ties of the nearest-point search.
std::vector<int32_t> LevelPoints(const LevelData1& level);

}  // namespace Game
