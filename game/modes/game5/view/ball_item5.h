#pragma once
// BallItem5: one fruit of the Game 5 container, taken from the item pool (the template
// "Ball_" + min(num, 14) of the bundle "Prefab/Balls") by GameControl5. It mirrors the board's
// ball (game/modes/game5/rules): its number, its flags, where it is, its angle and its drawn
// size. The physics of the ball lives in the rules' world, so the template carries the radius of
// its solid circle as a setting (the rules' BallRadius; a test checks they agree) instead of
// colliders of its own.
//
//   { "type": "Game5.BallItem5", "radius": 0.26, "color": "#4A6FE3" }   on the template; child:
//       Img (the fruit's sprite, "Game5/Ball_n", drawn 2.4 radii wide)
#include <cstdint>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace Game {

struct Game5Ball;

class BallItem5 : public eng::Component {
 public:
  /// The ball cannot fuse: waiting above the container or fusing.
  bool isMerge = true;
  /// Above 10: never fuses.
  bool isMax = false;
  /// Counts for the warning line.
  bool isPlatform = false;
  int num = 0;
  /// The solid circle's radius (world units) at full size.
  float radius = 0.5f;
  /// The fruit's colour, for the fuse burst.
  eng::Color color = eng::Color(1, 1, 1, 1);
  uint32_t id = 0;

  /// A fresh ball `num` of the board's ball `id`: waiting, not mergeable, drawn at 0.9.
  void Init(int num, uint32_t id);
  /// Copies the board's ball: flags, position, angle and drawn scale; `front` draws it above
  /// the others (the waiting ball).
  void Show(const Game5Ball& ball, eng::Vec2 at, float angle, float scale, bool front);
  /// The top of the ball: its y + radius.
  float GetY() const;

  void Load(const eng::DescReader& r) override;

  static constexpr int kSortingOrder = 5;
  static constexpr int kFrontSortingOrder = 7;
};

}  // namespace Game
