#pragma once
// Value types of the physics layer: handles, body and collider definitions, events and query hits.
// Units: one world unit is one metre, angles are degrees, time is seconds.
#include <cstdint>

#include "engine/core/math.h"

namespace eng {

/// Number of collision layers; a layer is 0..kLayerCount-1.
constexpr int kLayerCount = 32;
/// Layer mask that selects every layer (the default of every query).
constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

/// A body of a PhysicsWorld. Generation 0 never names a live body, so a default BodyId is null.
struct BodyId {
  uint32_t index = 0;
  uint32_t generation = 0;
  constexpr bool IsNull() const { return generation == 0; }
  constexpr bool operator==(const BodyId&) const = default;
};

/// A collider (one shape) attached to a body. A default ColliderId is null.
struct ColliderId {
  uint32_t index = 0;
  uint32_t generation = 0;
  constexpr bool IsNull() const { return generation == 0; }
  constexpr bool operator==(const ColliderId&) const = default;
};

enum class BodyType {
  Static = 0,     ///< never moves; collides with dynamic bodies only
  Kinematic = 1,  ///< moved by its velocity, ignores forces; collides with dynamic bodies only
  Dynamic = 2,    ///< moved by gravity, forces and contacts
};

enum class ShapeType { Circle = 0, Box = 1 };

/// Everything needed to create a body. Defaults: a static body at the origin.
struct BodyDef {
  BodyType type = BodyType::Static;
  Vec2 position{};            ///< world position of the body origin
  float angle = 0;            ///< degrees, counter-clockwise
  Vec2 velocity{};            ///< m/s
  float angularVelocity = 0;  ///< degrees per second
  float linearDamping = 0;    ///< usually 0..1
  float angularDamping = 0;   ///< usually 0..1
  float gravityScale = 1;     ///< 0 floats, 1 normal, -1 falls upwards
  bool fixedRotation = false;
  bool bullet = false;  ///< continuous collision against other dynamic bodies (fast projectiles)
  bool allowSleep = true;
  bool awake = true;
  bool enabled = true;
  uint64_t userKey = 0;  ///< free for the owner (the engine stores its scene-object handle)
};

/// Everything needed to create a collider. Defaults: a 1 x 1 box, density 1, friction 0.2.
struct ColliderDef {
  ShapeType shape = ShapeType::Box;
  Vec2 offset{};          ///< centre of the shape in body space
  float radius = 0.5f;    ///< circles only, > 0
  Vec2 size{1, 1};        ///< boxes only: full width and height, > 0
  float angle = 0;        ///< boxes only: rotation relative to the body, degrees
  float density = 1;      ///< kg/m^2, >= 0; a dynamic body weighs the sum over its colliders
  float friction = 0.2f;  ///< usually 0..1
  float restitution = 0;  ///< bounciness, usually 0..1
  bool trigger = false;   ///< reports enter/exit, never pushes anything
  int layer = 0;          ///< 0..31, see PhysicsWorld::SetLayersCollide
  bool enabled = true;
  uint64_t userKey = 0;  ///< free for the owner
};

/// A begin/end (solid) or enter/exit (trigger) report between two colliders.
/// For trigger events A is the trigger (the lower index if both are triggers); for contacts A is the
/// collider with the lower index. Handles may already be invalid in an end/exit event (the collider
/// was destroyed); the keys are copied when the event is recorded so the owner can still tell who it was.
struct ContactEvent {
  ColliderId colliderA{};
  ColliderId colliderB{};
  BodyId bodyA{};
  BodyId bodyB{};
  uint64_t bodyKeyA = 0;
  uint64_t bodyKeyB = 0;
  uint64_t colliderKeyA = 0;
  uint64_t colliderKeyB = 0;
  /// Contact begins only: a world point of the contact and the unit normal pointing from A to B.
  Vec2 point{};
  Vec2 normal{};
};

/// One hit of a ray cast.
struct RayHit {
  ColliderId collider{};
  BodyId body{};
  uint64_t bodyKey = 0;
  uint64_t colliderKey = 0;
  Vec2 point{};        ///< where the ray enters the collider
  Vec2 normal{};       ///< unit surface normal at `point`, facing the ray's start
  float fraction = 0;  ///< 0 at `from`, 1 at `to`
  float distance = 0;  ///< metres from `from`
};

}  // namespace eng
