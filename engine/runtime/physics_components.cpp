/*
 * Ties scene objects to bodies and shapes in the physics world. Rigidbody2D and the colliders fill
 * a definition, create their simulation objects from it when they wake, and then reach them
 * through ids. PhysicsSystem cuts game time into fixed steps; a step pushes moved objects into
 * their bodies, simulates, pulls the new poses back and then delivers the contacts. The physics
 * world knows a collider by a numeric key, which Report turns back into a component.
 */
#include "engine/runtime/physics_components.h"

#include <algorithm>
#include <cmath>

#include "engine/core/desc.h"
#include "engine/core/world.h"

namespace eng {

namespace {
// The result may be null when the world has no physics system; the components then skip their
// work.
PhysicsSystem* System(const Component& c) { return c.GetWorld().Service<PhysicsSystem>(); }
// Leaves out z. Used for circles, which cannot stretch: a scale of (2, -3) gives 3.
float MaxAbs(Vec3 s) { return std::max(std::fabs(s.x), std::fabs(s.y)); }
}  // namespace

// --- Rigidbody2D

void Rigidbody2D::Load(const DescReader& r) {
  // The index of the name is cast straight to BodyType, so this list must keep the order of the
  // enum.
  def_.type = static_cast<BodyType>(r.Enum("bodyType", {"static", "kinematic", "dynamic"}, 2));
  def_.gravityScale = r.Float("gravityScale", 1);
  def_.linearDamping = r.Float("linearDamping", 0);
  def_.angularDamping = r.Float("angularDamping", 0.05f);
  def_.fixedRotation = r.Bool("fixedRotation", false);
  def_.bullet = r.Bool("bullet", false);
  def_.velocity = r.GetVec2("velocity", {});
}

BodyId Rigidbody2D::EnsureBody() {
  PhysicsSystem* sys = System(*this);
  if (!sys) return {};
  // Repeated calls return the same body, so the body and its colliders may wake in either order.
  if (sys->Physics().IsValid(body_)) return body_;
  Vec3 p = Owner().Position();
  def_.position = p.xy();
  def_.angle = Owner().Rotation();
  def_.enabled = IsActiveAndEnabled();
  body_ = sys->Physics().CreateBody(def_);
  // Recording the starting pose keeps the first PushPose from treating the object as moved.
  lastPos_ = def_.position;
  lastAngle_ = def_.angle;
  sys->AddBody(this);
  return body_;
}

void Rigidbody2D::OnEnable() {
  if (PhysicsSystem* sys = System(*this)) {
    // The object may have moved while the body was off, so the pose goes in before the body is
    // enabled. If there is no body yet, PushPose returns and EnsureBody creates one at the current
    // pose.
    PushPose();
    sys->Physics().SetEnabled(EnsureBody(), true);
  }
}
void Rigidbody2D::OnDisable() {
  if (PhysicsSystem* sys = System(*this)) sys->Physics().SetEnabled(body_, false);
}
void Rigidbody2D::OnDestroy() {
  if (PhysicsSystem* sys = System(*this)) {
    sys->Physics().DestroyBody(body_);
    // Step walks a list of raw pointers, so the component has to leave it before it is gone.
    sys->RemoveBody(this);
  }
  body_ = {};
}

void Rigidbody2D::SetType(BodyType t) {
  // Kept in def_ as well: a body created later starts with it, and PullPose decides by it.
  def_.type = t;
  if (PhysicsSystem* sys = System(*this)) sys->Physics().SetType(body_, t);
}
void Rigidbody2D::SetGravityScale(float s) {
  def_.gravityScale = s;
  if (PhysicsSystem* sys = System(*this)) sys->Physics().SetGravityScale(body_, s);
}
Vec2 Rigidbody2D::Velocity() const {
  PhysicsSystem* sys = System(*this);
  return sys ? sys->Physics().Velocity(body_) : Vec2{};
}
void Rigidbody2D::SetVelocity(Vec2 v) {
  if (PhysicsSystem* sys = System(*this)) sys->Physics().SetVelocity(body_, v);
}
float Rigidbody2D::AngularVelocity() const {
  PhysicsSystem* sys = System(*this);
  return sys ? sys->Physics().AngularVelocity(body_) : 0;
}
void Rigidbody2D::SetAngularVelocity(float d) {
  if (PhysicsSystem* sys = System(*this)) sys->Physics().SetAngularVelocity(body_, d);
}
void Rigidbody2D::AddForce(Vec2 f) {
  if (PhysicsSystem* sys = System(*this)) sys->Physics().AddForce(body_, f);
}
void Rigidbody2D::AddImpulse(Vec2 i) {
  if (PhysicsSystem* sys = System(*this)) sys->Physics().AddImpulse(body_, i);
}
float Rigidbody2D::Mass() const {
  PhysicsSystem* sys = System(*this);
  return sys ? sys->Physics().Mass(body_) : 0;
}

void Rigidbody2D::PushPose() {
  PhysicsSystem* sys = System(*this);
  if (!sys || !sys->Physics().IsValid(body_)) return;
  Vec2 p = Owner().Position().xy();
  float a = Owner().Rotation();
  // The comparison is with the last pose exchanged in either direction. Without it each step would
  // set the transform of a body that no code had moved.
  if (p == lastPos_ && a == lastAngle_) return;
  sys->Physics().SetTransform(body_, p, a);
  lastPos_ = p;
  lastAngle_ = a;
}

void Rigidbody2D::PullPose() {
  PhysicsSystem* sys = System(*this);
  // Static bodies are not moved by the simulation, and a disabled one must not pull its object
  // back.
  if (!sys || !sys->Physics().IsValid(body_) || def_.type == BodyType::Static || !IsActiveAndEnabled())
    return;
  Vec2 p = sys->Physics().Position(body_);
  // With fixed rotation the object keeps its own angle, which code may set freely.
  float a = def_.fixedRotation ? Owner().Rotation() : sys->Physics().Angle(body_);
  // The simulation is flat, so the object's own z is kept.
  Owner().SetPosition({p.x, p.y, Owner().Position().z});
  Owner().SetRotation(a);
  lastPos_ = p;
  lastAngle_ = a;
}

// --- Colliders

void Collider2D::Load(const DescReader& r) {
  def_.offset = r.GetVec2("offset", {});
  def_.trigger = r.Bool("isTrigger", false);
  def_.density = r.Float("density", 1);
  def_.friction = r.Float("friction", 0.4f);
  def_.restitution = r.Float("bounciness", 0);
}

void CircleCollider2D::Load(const DescReader& r) {
  Collider2D::Load(r);
  radius_ = r.Float("radius", 0.5f);
  if (radius_ <= 0) r.Error("radius", "expected a radius above 0");
}

void BoxCollider2D::Load(const DescReader& r) {
  Collider2D::Load(r);
  size_ = r.GetVec2("size", {1, 1});
  if (size_.x <= 0 || size_.y <= 0) r.Error("size", "expected a size above 0");
}

void CircleCollider2D::FillShape(ColliderDef& def) const {
  Vec3 s = Owner().LossyScale();
  def.shape = ShapeType::Circle;
  // The floor keeps the radius above zero: 0.5 at scale (2, -3) gives 1.5, and at scale 0 it gives
  // 0.0001.
  def.radius = std::max(1e-4f, radius_ * MaxAbs(s));
  // The offset keeps the sign of the scale, so a mirrored object mirrors its collider: 1 at scale
  // -2 becomes -2.
  def.offset = {def_.offset.x * s.x, def_.offset.y * s.y};
}

void BoxCollider2D::FillShape(ColliderDef& def) const {
  Vec3 s = Owner().LossyScale();
  def.shape = ShapeType::Box;
  // A box scales on each axis by itself; a negative scale must not give a negative size.
  def.size = {std::max(1e-4f, size_.x * std::fabs(s.x)), std::max(1e-4f, size_.y * std::fabs(s.y))};
  def.offset = {def_.offset.x * s.x, def_.offset.y * s.y};
}

void Collider2D::Awake() { Create(); }

void Collider2D::Create() {
  PhysicsSystem* sys = System(*this);
  if (!sys) return;
  PhysicsWorld& pw = sys->Physics();
  Rigidbody2D* rb = Owner().GetComponentInParent<Rigidbody2D>();
  BodyId body;
  Vec2 offsetInBody{};
  if (rb) {
    rigidbody_ = rb;
    body = rb->EnsureBody();
    if (&rb->Owner() != &Owner()) {
      // A collider on a child object sits where the child is, relative to the body.
      Vec3 local = rb->Owner().InverseTransformPoint(Owner().Position());
      offsetInBody = local.xy();
    }
  } else {
    // Without a Rigidbody2D the collider makes a body at the object's pose, owns it and destroys
    // it in Release.
    BodyDef bd;
    bd.position = Owner().Position().xy();
    bd.angle = Owner().Rotation();
    ownBody_ = pw.CreateBody(bd);
    body = ownBody_;
  }
  // Scaling is done on a copy. def_ keeps the authored offset, so a Rebuild does not scale it
  // twice.
  ColliderDef def = def_;
  FillShape(def);
  def.offset += offsetInBody;
  def.layer = Owner().Layer();
  def.enabled = IsActiveAndEnabled();
  // The key has to be in the definition before the collider is created, because contact events
  // carry it.
  def.userKey = sys->Register(this);
  collider_ = pw.CreateCollider(body, def);
}

void Collider2D::Release() {
  PhysicsSystem* sys = System(*this);
  if (!sys) return;
  // The key is read from the live collider, so this comes before DestroyCollider.
  sys->Unregister(sys->Physics().UserKey(collider_));
  sys->Physics().DestroyCollider(collider_);
  sys->Physics().DestroyBody(ownBody_);
  collider_ = {};
  ownBody_ = {};
}

void Collider2D::Rebuild() {
  // A setter may run before Awake. There is no collider yet, and Create will pick up the new size.
  if (!System(*this) || !System(*this)->Physics().IsValid(collider_)) return;
  Release();
  Create();
}

void Collider2D::SetTrigger(bool trigger) {
  def_.trigger = trigger;
  if (PhysicsSystem* sys = System(*this)) sys->Physics().SetTrigger(collider_, trigger);
}

void Collider2D::OnEnable() {
  if (PhysicsSystem* sys = System(*this)) {
    // A collider's own body is not in the list that Step pushes from, so it catches up with the
    // object here.
    if (sys->Physics().IsValid(ownBody_))
      sys->Physics().SetTransform(ownBody_, Owner().Position().xy(), Owner().Rotation());
    sys->Physics().SetEnabled(collider_, true);
  }
}
void Collider2D::OnDisable() {
  if (PhysicsSystem* sys = System(*this)) sys->Physics().SetEnabled(collider_, false);
}
void Collider2D::OnDestroy() { Release(); }

// --- PhysicsSystem

uint64_t PhysicsSystem::Register(Collider2D* c) {
  // Keys start at 1 and are not reused, so a late event cannot reach a newer collider.
  uint64_t key = ++nextKey_;
  colliders_[key] = c;
  return key;
}

void PhysicsSystem::RemoveBody(Rigidbody2D* rb) {
  bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), rb), bodies_.end());
}

void PhysicsSystem::Advance(World& world, float dt, int maxSteps) {
  accumulator_ += dt;
  int steps = 0;
  // The small tolerance absorbs rounding: 0.05 s at a step of 1/60 runs three steps, not two.
  while (accumulator_ >= fixedStep_ - 1e-7 && steps < maxSteps) {
    Step(world);
    accumulator_ -= fixedStep_;
    steps++;
  }
  // After a long frame at most one step of time is carried over. With 0.5 s and 5 steps, about
  // 0.417 s is left and is cut to 0.017, so the backlog cannot grow from frame to frame.
  if (steps == maxSteps) accumulator_ = std::min(accumulator_, static_cast<double>(fixedStep_));
}

void PhysicsSystem::Step(World&) {
  for (Rigidbody2D* rb : bodies_) rb->PushPose();
  physics_.Step(fixedStep_);
  for (Rigidbody2D* rb : bodies_) rb->PullPose();
  // Handlers run after both loops over bodies_, so one that creates or destroys a body does not
  // disturb them.
  Report(physics_.ContactBegins(), false, true);
  Report(physics_.ContactEnds(), false, false);
  Report(physics_.TriggerEnters(), true, true);
  Report(physics_.TriggerExits(), true, false);
}

void PhysicsSystem::Report(const std::vector<ContactEvent>& events, bool trigger, bool enter) {
  for (const ContactEvent& e : events) {
    auto a = colliders_.find(e.colliderKeyA);
    auto b = colliders_.find(e.colliderKeyB);
    // A collider that is already unregistered gives an empty reference; the other side is still
    // told, with null as its partner.
    CompRef<Collider2D> ca = a == colliders_.end() ? CompRef<Collider2D>() : a->second;
    CompRef<Collider2D> cb = b == colliders_.end() ? CompRef<Collider2D>() : b->second;
    auto tell = [&](CompRef<Collider2D> self, CompRef<Collider2D> other) {
      Collider2D* s = self.get();
      if (!s) return;
      std::vector<GameObject*> targets{&s->Owner()};
      // A collider on a child object reports to the child and also to the object that holds the
      // body.
      if (Rigidbody2D* rb = s->AttachedRigidbody(); rb && &rb->Owner() != &s->Owner())
        targets.push_back(&rb->Owner());
      for (GameObject* t : targets)
        for (IContactHandler* h : t->GetComponents<IContactHandler>()) {
          Collider2D* o = other.get();  // may go while handlers run
          if (trigger)
            enter ? h->OnTriggerEnter2D(o) : h->OnTriggerExit2D(o);
          else
            enter ? h->OnCollisionEnter2D(o) : h->OnCollisionExit2D(o);
        }
    };
    tell(ca, cb);
    tell(cb, ca);
  }
}

}  // namespace eng
