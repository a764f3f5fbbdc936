#pragma once
// Private to engine/physics: the state behind PhysicsWorld, shared by its source files.
#include <box2d/box2d.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/physics/physics_world.h"

namespace eng::physics_detail {

inline bool Finite(float v) { return std::isfinite(v); }
inline bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
/// `v` when it is finite and >= 0; otherwise logs and returns `fallback`.
float CheckedNonNegative(float v, float fallback, const char* what);
inline b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }

/// One touching pair as seen from one of its colliders.
struct Touch {
  uint32_t other = 0;      ///< collider slot index of the partner
  bool trigger = false;    ///< decided when the pair began: enter/exit rather than begin/end
  uint64_t beganStep = 0;  ///< Impl::stepCount of the step that began the pair
};

struct BodySlot {
  b2Body* body = nullptr;  ///< null while the slot is free
  uint32_t generation = 1;
  uint64_t userKey = 0;
  std::vector<uint32_t> colliders;  ///< collider slot indices, creation order
};

struct ColliderSlot {
  b2Fixture* fixture = nullptr;  ///< null while disabled (or free)
  uint32_t generation = 1;
  bool alive = false;
  uint32_t body = 0;  ///< body slot index
  ColliderDef def{};  ///< kept current so a disabled collider can be rebuilt as it was
  std::vector<Touch> touches;
};

/// Fixture user data holds the collider slot index; the fixture's categoryBits hold its layer, which
/// keeps the layer test in the contact filter free of any lookup.
inline uint32_t SlotOf(const b2Fixture* f) {
  return static_cast<uint32_t>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}
inline int LayerOf(const b2Fixture* f) { return f->GetFilterData().categoryBits; }

}  // namespace eng::physics_detail

namespace eng {

struct PhysicsWorld::Impl final : public b2ContactListener, public b2ContactFilter {
  explicit Impl(Vec2 gravity);

  b2World world;
  int velocityIterations = 8;
  int positionIterations = 3;
  std::array<uint32_t, kLayerCount> layerMasks{};
  bool inStep = false;
  uint64_t stepCount = 0;
  /// Set when proxies were touched outside a step (refilter, re-type) so their new pairs are looked
  /// for before the next step rather than at its end, which would delay their begins by a step.
  bool findNewPairs = false;

  std::vector<physics_detail::BodySlot> bodies;
  std::vector<uint32_t> freeBodies;
  int bodyCount = 0;
  std::vector<physics_detail::ColliderSlot> colliders;
  std::vector<uint32_t> freeColliders;
  int colliderCount = 0;

  std::vector<ContactEvent> begins, ends, enters, exits;
  /// Ends caused between steps (destroy, disable...), delivered with the next Step.
  std::vector<ContactEvent> pendingEnds, pendingExits;

  // Box2D callbacks: they only record, never call out.
  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;

  physics_detail::BodySlot* Get(BodyId id);
  const physics_detail::BodySlot* Get(BodyId id) const;
  physics_detail::ColliderSlot* Get(ColliderId id);
  const physics_detail::ColliderSlot* Get(ColliderId id) const;
  BodyId BodyHandle(uint32_t slot) const { return {slot, bodies[slot].generation}; }
  ColliderId ColliderHandle(uint32_t slot) const { return {slot, colliders[slot].generation}; }

  std::vector<ColliderId> Handles(const std::vector<uint32_t>& slots) const;
  RayHit MakeHit(uint32_t slot, Vec2 point, Vec2 normal, float fraction, float rayLength) const;

  /// The event for the pair (a, b), ordered as ContactEvent documents.
  ContactEvent MakeEvent(uint32_t a, uint32_t b, bool trigger) const;
  /// Forgets the pair and records its end/exit; false when the pair was not touching.
  bool EndTouch(uint32_t a, uint32_t b);
  /// Ends every pair of the collider and wakes the partners (they may have rested on it).
  void EndTouchesOf(uint32_t slot);

  /// Creates the Box2D fixture from the slot's definition and wakes whatever it overlaps.
  void BuildFixture(uint32_t slot);
  /// Ends the collider's pairs and removes its Box2D fixture (the slot stays alive).
  void DropFixture(uint32_t slot);
  /// Wakes the collider's body and every body overlapping it, so a collider appearing inside a
  /// sleeping body is noticed on the next step.
  void WakeAround(uint32_t slot);
  void FreeColliderSlot(uint32_t slot);
  /// Sets a dynamic body's mass from all its colliders, disabled ones included. Box2D would count
  /// only the fixtures it has, so switching a collider off would change how the body moves.
  void UpdateMass(uint32_t bodySlot);
};

}  // namespace eng
