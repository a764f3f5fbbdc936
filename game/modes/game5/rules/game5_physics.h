#pragma once
// Game 5's physics on the engine's physics layer: the container's four walls, one body a dropped
// ball (a solid circle and its contact zone, a trigger circle kZoneMargin wider), and one fixed
// tick. The zone meets only the balls' solid circles, so a zone event always names a ball's zone
// and another ball; the board reads them after the step and acts then (nothing happens inside
// a physics callback).
//
// A ball moving more than a quarter of its radius in one tick is a bullet (continuous collision
// against the other balls; against the walls Box2D always sweeps), so a ball dropped from any
// height cannot pass through another or sink deep into it; slow balls, the resting pile, stay
// on the cheap discrete path.
#include <cstdint>
#include <vector>

#include "engine/physics/physics_world.h"

namespace Game {

/// The balls' material, the sub-steps of a tick and the solver's iterations (shared with the
/// benchmark's bare scene).
inline constexpr float kBallDensity = 1.0f;
inline constexpr float kBallFriction = 0.3f;
inline constexpr float kBallRestitution = 0.1f;
inline constexpr float kWallFriction = 0.3f;
inline constexpr int kSubsteps = 1;
inline constexpr int kVelocityIterations = 10;
inline constexpr int kPositionIterations = 30;
/// A ball is a bullet while it moves more than this share of its radius in one tick.
inline constexpr float kBulletShare = 0.25f;
/// The walls are blocks this thick, their inner faces on the container's edges.
inline constexpr float kWallThickness = 10.0f;
/// Layers: the walls, the balls' solid circles, their contact zones.
inline constexpr int kWallLayer = 0;
inline constexpr int kBallLayer = 1;
inline constexpr int kZoneLayer = 2;

class Game5Physics {
 public:
  /// A zone event: the ball `other` (ball ids) entered or left the ball `zone`'s contact zone.
  struct ZonePair {
    uint32_t zone = 0;
    uint32_t other = 0;
    bool entered = false;
  };

  /// Gravity (0, -15) and the walls "Wall_D", "Wall_U", "Wall_L", "Wall_R" around the inner box.
  Game5Physics(eng::Vec2 centre, eng::Vec2 halfExtents);

  /// A dropped ball `id` (> 0) of solid radius `radius` at `position`, at rest, under gravity.
  eng::BodyId AddBall(uint32_t id, eng::Vec2 position, float radius);
  /// Takes the ball out (its zone's pairs exit with the next step).
  void RemoveBall(eng::BodyId body);
  /// Holds the ball where it is, its zone off: the anchor of a fuse keeps its room in the pile
  /// until the new ball takes it (neighbours would roll into an empty space and be buried).
  void HoldBall(eng::BodyId body);
  /// Gives the ball a new solid radius (its zone follows): a new ball grows into its place
  /// rather than appearing at full size inside its neighbours. Pairs of the old circles exit and
  /// those of the new ones enter with the next step.
  void ResizeBall(eng::BodyId body, float radius);

  /// One tick: its sub-steps, the bullet flags, the zone events of the tick in the order they
  /// happened.
  void Step();
  const std::vector<ZonePair>& ZoneEvents() const { return events_; }

  eng::Vec2 Position(eng::BodyId body) const { return world_.Position(body); }
  eng::Vec2 Velocity(eng::BodyId body) const { return world_.Velocity(body); }
  float Angle(eng::BodyId body) const { return world_.Angle(body); }
  float AngularVelocity(eng::BodyId body) const { return world_.AngularVelocity(body); }
  const eng::PhysicsWorld& World() const { return world_; }

 private:
  struct Live {
    eng::BodyId body;
    float radius = 0.0f;
  };
  void AddCircles(eng::BodyId body, float radius);

  eng::PhysicsWorld world_;
  std::vector<Live> balls_;
  std::vector<ZonePair> events_;
};

}  // namespace Game
