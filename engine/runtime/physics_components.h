#pragma once
// Scene components over the physics layer: a body (Rigidbody2D) and its colliders
// (CircleCollider2D, BoxCollider2D). A collider joins the nearest Rigidbody2D on its object or
// a parent; without one it gets a static body of its own. After each physics step the objects
// of moving bodies follow their bodies; an object moved by code drags its body along.
//
// Contact and trigger reports reach every component of the two objects that implements
// IContactHandler, after the step and outside Box2D's callbacks.
#include <unordered_map>
#include <vector>

#include "engine/core/object.h"
#include "engine/physics/physics_world.h"

namespace eng {

class Collider2D;

class IContactHandler {
 public:
  virtual ~IContactHandler() = default;
  virtual void OnCollisionEnter2D(Collider2D* /*other*/) {}
  virtual void OnCollisionExit2D(Collider2D* /*other*/) {}
  virtual void OnTriggerEnter2D(Collider2D* /*other*/) {}
  virtual void OnTriggerExit2D(Collider2D* /*other*/) {}
};

class Rigidbody2D : public Component {
 public:
  /// A dynamic body, like one authored without settings.
  Rigidbody2D() {
    def_.type = BodyType::Dynamic;
    def_.angularDamping = 0.05f;
  }
  void Load(const DescReader& r) override;
  BodyType Type() const { return def_.type; }
  void SetType(BodyType t);
  float GravityScale() const { return def_.gravityScale; }
  void SetGravityScale(float s);
  Vec2 Velocity() const;
  void SetVelocity(Vec2 v);
  float AngularVelocity() const;
  void SetAngularVelocity(float degreesPerSecond);
  void AddForce(Vec2 f);
  void AddImpulse(Vec2 impulse);
  float Mass() const;
  BodyId Body() { return EnsureBody(); }
  /// The body, created on first need (colliders may wake before their body).
  BodyId EnsureBody();
  /// Copies the body's pose to the object (after a step).
  void PullPose();
  /// Moves the body to the object when code moved the object.
  void PushPose();

 protected:
  void Awake() override { EnsureBody(); }
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  BodyDef def_;
  BodyId body_;
  Vec2 lastPos_;
  float lastAngle_ = 0;
};

class Collider2D : public Component {
 public:
  void Load(const DescReader& r) override;
  bool IsTrigger() const { return def_.trigger; }
  void SetTrigger(bool trigger);
  Vec2 Offset() const { return def_.offset; }
  ColliderId Id2D() const { return collider_; }
  Rigidbody2D* AttachedRigidbody() const { return rigidbody_.get(); }
  /// Recreates the shape after a size change (radius, size, offset, object scale).
  void Rebuild();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  /// The shape in body space, scaled by the object's scale.
  virtual void FillShape(ColliderDef& def) const = 0;
  ColliderDef def_;

 private:
  void Create();
  void Release();
  ColliderId collider_;
  CompRef<Rigidbody2D> rigidbody_;
  BodyId ownBody_;  // when no Rigidbody2D is found
};

class CircleCollider2D : public Collider2D {
 public:
  void Load(const DescReader& r) override;
  float Radius() const { return radius_; }
  void SetRadius(float r) {
    radius_ = r;
    Rebuild();
  }

 protected:
  void FillShape(ColliderDef& def) const override;

 private:
  float radius_ = 0.5f;
};

class BoxCollider2D : public Collider2D {
 public:
  void Load(const DescReader& r) override;
  Vec2 Size() const { return size_; }
  void SetSize(Vec2 s) {
    size_ = s;
    Rebuild();
  }

 protected:
  void FillShape(ColliderDef& def) const override;

 private:
  Vec2 size_{1, 1};
};

/// Steps the physics world on fixed steps and keeps objects and bodies in step.
class PhysicsSystem {
 public:
  explicit PhysicsSystem(PhysicsWorld& world) : physics_(world) {}
  PhysicsWorld& Physics() { return physics_; }
  float FixedStep() const { return fixedStep_; }
  void SetFixedStep(float s) { fixedStep_ = s; }
  /// Advances by `dt` of game time in whole fixed steps (at most `maxSteps`).
  void Advance(World& world, float dt, int maxSteps = 5);
  /// One fixed step: push moved objects, step, pull poses, report contacts.
  void Step(World& world);
  // Bookkeeping used by the components.
  uint64_t Register(Collider2D* c);
  void Unregister(uint64_t key) { colliders_.erase(key); }
  void AddBody(Rigidbody2D* rb) { bodies_.push_back(rb); }
  void RemoveBody(Rigidbody2D* rb);

 private:
  void Report(const std::vector<ContactEvent>& events, bool trigger, bool enter);
  PhysicsWorld& physics_;
  float fixedStep_ = 1.0f / 60.0f;
  double accumulator_ = 0;
  uint64_t nextKey_ = 0;
  std::unordered_map<uint64_t, CompRef<Collider2D>> colliders_;
  std::vector<Rigidbody2D*> bodies_;
};

}  // namespace eng
