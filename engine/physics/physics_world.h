#pragma once
// PhysicsWorld: the engine's 2D physics on top of Box2D. Bodies and colliders are named by
// generation-checked handles; a call on a destroyed (or null) handle does nothing and a getter
// returns the default value, so game code never has to guard against stale ids.
//
// Events are collected during Step and read afterwards; nothing calls back into game code.
//   - A begin (solid) or enter (trigger) is followed by exactly one end/exit, also when the pair
//     ends because a collider or body was destroyed, disabled, turned into a trigger or re-typed.
//     Those ends are delivered with the next Step, carrying the copied user keys.
//   - Every end/exit in a Step's lists happened before every begin/enter of the same pair there
//     (a pair switched off and on again between steps ends, then begins): read ends first.
//   - Begin/enter events naming a collider destroyed before they are read are dropped.
//   - Static and kinematic bodies only meet dynamic ones (never each other), triggers included.
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/physics_types.h"

namespace eng {

class PhysicsWorld {
 public:
  /// A world with the given gravity (m/s^2), every layer colliding with every layer.
  explicit PhysicsWorld(Vec2 gravity = {0.0f, -9.81f});
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;
  /// A moved-from world may only be destroyed or assigned to.
  PhysicsWorld(PhysicsWorld&&) noexcept;
  PhysicsWorld& operator=(PhysicsWorld&&) noexcept;

  // ---- World settings -------------------------------------------------------------------------

  /// m/s^2, default (0, -9.81). Changing it wakes every body.
  Vec2 Gravity() const;
  void SetGravity(Vec2 gravity);
  /// Solver velocity iterations per step, >= 1 (default 8).
  int VelocityIterations() const;
  void SetVelocityIterations(int iterations);
  /// Solver position iterations per step, >= 1 (default 3).
  int PositionIterations() const;
  void SetPositionIterations(int iterations);

  /// Advances the world by `dt` seconds (usually a fixed 1/60) and rebuilds the event lists.
  /// A negative or non-finite dt is an error and the world is left untouched.
  void Step(float dt);

  // ---- Events of the last Step (copies, safe to keep while creating or destroying) -------------

  std::vector<ContactEvent> ContactBegins() const;
  std::vector<ContactEvent> ContactEnds() const;
  std::vector<ContactEvent> TriggerEnters() const;
  std::vector<ContactEvent> TriggerExits() const;

  // ---- Bodies ---------------------------------------------------------------------------------

  /// Creates a body; returns a null id (and logs) when the definition is unusable (NaN position...).
  BodyId CreateBody(const BodyDef& def);
  /// Destroys the body and its colliders. Pairs it was touching end on the next Step.
  void DestroyBody(BodyId body);
  bool IsValid(BodyId body) const;
  int BodyCount() const;
  /// The body's colliders in creation order (disabled ones included).
  std::vector<ColliderId> Colliders(BodyId body) const;

  BodyType Type(BodyId body) const;
  void SetType(BodyId body, BodyType type);
  Vec2 Position(BodyId body) const;
  /// Teleports the body (wakes it); contacts update on the next Step.
  void SetPosition(BodyId body, Vec2 position);
  /// Degrees, counter-clockwise.
  float Angle(BodyId body) const;
  void SetAngle(BodyId body, float degrees);
  void SetTransform(BodyId body, Vec2 position, float degrees);
  /// Linear velocity, m/s (static bodies stay at zero).
  Vec2 Velocity(BodyId body) const;
  void SetVelocity(BodyId body, Vec2 velocity);
  /// Degrees per second, counter-clockwise.
  float AngularVelocity(BodyId body) const;
  void SetAngularVelocity(BodyId body, float degreesPerSecond);
  /// Multiplies the world gravity for this body (default 1, 0 floats).
  float GravityScale(BodyId body) const;
  void SetGravityScale(BodyId body, float scale);
  float LinearDamping(BodyId body) const;
  void SetLinearDamping(BodyId body, float damping);
  float AngularDamping(BodyId body) const;
  void SetAngularDamping(BodyId body, float damping);
  bool FixedRotation(BodyId body) const;
  void SetFixedRotation(BodyId body, bool fixed);
  bool Bullet(BodyId body) const;
  void SetBullet(BodyId body, bool bullet);
  bool Awake(BodyId body) const;
  void SetAwake(BodyId body, bool awake);
  /// A disabled body keeps its state but takes part in nothing (no contacts, no queries).
  bool Enabled(BodyId body) const;
  void SetEnabled(BodyId body, bool enabled);
  /// Mass in kg. Dynamic bodies: from all their colliders' densities, disabled ones included, and
  /// 1 kg when that comes to nothing (Box2D would leave a massless body deaf to gravity). Others: 0.
  float Mass(BodyId body) const;
  uint64_t UserKey(BodyId body) const;
  void SetUserKey(BodyId body, uint64_t key);

  /// A force in newtons at the centre of mass, applied during the next Step only.
  void AddForce(BodyId body, Vec2 force);
  /// A force at a world point (also produces torque).
  void AddForceAtPoint(BodyId body, Vec2 force, Vec2 worldPoint);
  /// An impulse in N*s at the centre of mass: changes the velocity at once.
  void AddImpulse(BodyId body, Vec2 impulse);
  void AddImpulseAtPoint(BodyId body, Vec2 impulse, Vec2 worldPoint);
  /// Torque in N*m for the next Step.
  void AddTorque(BodyId body, float torque);
  /// Angular impulse in kg*m^2/s.
  void AddAngularImpulse(BodyId body, float impulse);

  // ---- Colliders ------------------------------------------------------------------------------

  /// Attaches a collider; returns a null id (and logs) on a bad body or a degenerate shape.
  /// Bad material values (negative density...) are logged and clamped.
  ColliderId CreateCollider(BodyId body, const ColliderDef& def);
  /// Destroys the collider; pairs it was touching end on the next Step.
  void DestroyCollider(ColliderId collider);
  bool IsValid(ColliderId collider) const;
  int ColliderCount() const;
  BodyId Body(ColliderId collider) const;
  /// The collider's current definition (material, layer, trigger and enabled state included).
  ColliderDef Definition(ColliderId collider) const;

  /// A disabled collider takes part in no contacts and no queries; it keeps its share of the body's
  /// mass, so switching it does not change how the body moves. Touching pairs end on the next Step;
  /// re-enabling inside something reports begin/enter on the next Step.
  bool Enabled(ColliderId collider) const;
  void SetEnabled(ColliderId collider, bool enabled);
  /// Switching between solid and trigger ends the current pairs and lets them begin again.
  bool Trigger(ColliderId collider) const;
  void SetTrigger(ColliderId collider, bool trigger);
  int Layer(ColliderId collider) const;
  void SetLayer(ColliderId collider, int layer);
  float Density(ColliderId collider) const;
  void SetDensity(ColliderId collider, float density);
  /// Friction and restitution changes apply at once, to current contacts too.
  float Friction(ColliderId collider) const;
  void SetFriction(ColliderId collider, float friction);
  float Restitution(ColliderId collider) const;
  void SetRestitution(ColliderId collider, float restitution);
  uint64_t UserKey(ColliderId collider) const;
  void SetUserKey(ColliderId collider, uint64_t key);

  // ---- Layers ---------------------------------------------------------------------------------

  /// Whether colliders on layers a and b collide (or trigger each other). Default: all pairs.
  bool LayersCollide(int a, int b) const;
  /// Symmetric. Existing contacts that become filtered end on the next Step; pairs that become
  /// allowed begin on the next Step.
  void SetLayersCollide(int a, int b, bool collide);
  /// Bit b set when layer `layer` collides with layer b.
  uint32_t LayerMask(int layer) const;

  // ---- Queries (enabled colliders on enabled bodies only; results ordered by collider index) --

  /// Colliders containing the world point.
  std::vector<ColliderId> QueryPoint(Vec2 point, uint32_t layerMask = kAllLayers,
                                     bool includeTriggers = true) const;
  /// Colliders overlapping the box of full size `size` centred on `center`, rotated by `degrees`.
  std::vector<ColliderId> QueryBox(Vec2 center, Vec2 size, float degrees = 0.0f,
                                   uint32_t layerMask = kAllLayers, bool includeTriggers = true) const;
  /// Colliders overlapping the circle.
  std::vector<ColliderId> QueryCircle(Vec2 center, float radius, uint32_t layerMask = kAllLayers,
                                      bool includeTriggers = true) const;
  /// The first collider along the segment from -> to. A collider that contains `from` is not hit.
  std::optional<RayHit> RayCast(Vec2 from, Vec2 to, uint32_t layerMask = kAllLayers,
                                bool includeTriggers = true) const;
  /// Every collider along the segment, nearest first.
  std::vector<RayHit> RayCastAll(Vec2 from, Vec2 to, uint32_t layerMask = kAllLayers,
                                 bool includeTriggers = true) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng
