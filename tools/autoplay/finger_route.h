#pragma once
// Turns a trail into finger actions (press, moves, release, in world units) that make the board
// trace exactly that trail. Each frame of a press the board takes the point nearest the finger
// when it lies within 0.7 and is joined to the head of the path by a line still to be traced, so
// a straight drag may pick up a point by the way. The planner replays that rule on its own copy
// of the board for every finger position it means to send: a drag that would take a wrong point
// is replaced by lifting the finger and pressing right on the next point (the path carries on
// across presses).
//
//   autoplay::RoutePlan plan = autoplay::PlanRoute(*level, trail.points);   // a loaded LevelData1
//   for (const autoplay::FingerAction& a : plan.actions) { /* send press / move / release */ }
#include <cstdint>
#include <string>
#include <vector>

#include "game/modes/game1/levels/level_data1.h"

namespace autoplay {

struct Vec {
  double x = 0;
  double y = 0;
};

/// World position of grid number `num` (10·row + column) on the 9 × 13 board centred on the
/// origin with unit gaps: x = column − 4, y = 6 − row.
Vec GridWorld(int num);

struct FingerAction {
  enum class Kind { Press, Move, Release };
  Kind kind = Kind::Move;
  Vec world;
};

struct RoutePlan {
  bool ok = false;
  std::string error;
  std::vector<FingerAction> actions;
  /// Presses used (1 when every segment could be dragged).
  int presses = 0;
};

/// The board's take rule, replayed: `Touch` is one frame of a press at a world position.
class TakeModel {
 public:
  /// Greatest distance (exclusive) at which a point is taken.
  static constexpr double kNearDis = 0.7;

  explicit TakeModel(const Game::LevelData1& level);

  /// What one pressed frame at `p` may do: the grid number it takes, or −1 for nothing. Where the
  /// finger stands within `tolerance` of a tie or of the 0.7 edge, every outcome the board could
  /// reach is listed (sorted, −1 first).
  std::vector<int> Outcomes(Vec p, double tolerance) const;
  /// Takes point `num` as the board would (num must be an outcome of the current state).
  void Take(int num);

  /// The head of the path, −1 before the first point.
  int Current() const { return current_; }
  /// Passes still to be traced.
  int PassesLeft() const;

 private:
  // −1 when the pair has no line; else the line index.
  int LineOf(int a, int b) const;
  bool Joinable(int num) const;

  struct Line {
    int a = 0, b = 0;
    bool oneWay = false;  ///< only a → b
  };
  std::vector<int32_t> points_;  ///< in the board's creation order (it breaks ties)
  std::vector<Line> lines_;
  std::vector<int> rem_;
  int current_ = -1;
};

/// Plans the finger for `trail` (grid numbers, start first). `spacing`: greatest world distance
/// between two finger positions of a drag. Fails (with `error`) when the trail does not fit the
/// level.
RoutePlan PlanRoute(const Game::LevelData1& level, const std::vector<int32_t>& trail, double spacing = 0.3);

}  // namespace autoplay
