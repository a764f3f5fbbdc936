// PhysicsWorld: world settings, stepping, event bookkeeping and bodies.
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/physics/physics_world_impl.h"

namespace eng {

using physics_detail::BodySlot;
using physics_detail::CheckedNonNegative;
using physics_detail::ColliderSlot;
using physics_detail::Finite;
using physics_detail::FromB2;
using physics_detail::SlotOf;
using physics_detail::ToB2;
using physics_detail::Touch;

namespace {

// Values other than kinematic and dynamic fall through to static, even ones outside the enum, so
// CreateBody and SetType run ValidBodyType first to keep a bad value from silently becoming a
// static body.
b2BodyType ToB2(BodyType t) {
  switch (t) {
    case BodyType::Kinematic:
      return b2_kinematicBody;
    case BodyType::Dynamic:
      return b2_dynamicBody;
    case BodyType::Static:
      break;
  }
  return b2_staticBody;
}

BodyType FromB2(b2BodyType t) {
  switch (t) {
    case b2_kinematicBody:
      return BodyType::Kinematic;
    case b2_dynamicBody:
      return BodyType::Dynamic;
    case b2_staticBody:
      break;
  }
  return BodyType::Static;
}

// A scoped enum can still hold any number cast into it, so the three real values are tested one by
// one.
bool ValidBodyType(BodyType t) {
  return t == BodyType::Static || t == BodyType::Kinematic || t == BodyType::Dynamic;
}

}  // namespace

// NaN, infinities and negatives give the fallback, which is returned unchecked. CreateBody passes
// 0 as the fallback, while the damping setters pass the body's present value, so SetLinearDamping
// with -1 on a body damped at 0.5 logs and leaves 0.5 in place.
float physics_detail::CheckedNonNegative(float v, float fallback, const char* what) {
  if (Finite(v) && v >= 0.0f) return v;
  LogError(std::string("physics: ") + what + " must be a finite value >= 0; using " +
           std::to_string(fallback));
  return fallback;
}

// ---- Impl: construction, lookups, events -------------------------------------------------------

PhysicsWorld::Impl::Impl(Vec2 gravity) : world(ToB2(gravity)) {
  layerMasks.fill(kAllLayers);
  // Box2D keeps these as raw pointers, so an Impl must stay at one address for its whole life.
  // PhysicsWorld holds it through a unique_ptr, which is why moving a PhysicsWorld does not break
  // the callbacks.
  world.SetContactListener(this);
  world.SetContactFilter(this);
}

// Generation 0 marks the null handle and a null body marks a free slot. A body destroyed at
// generation 4 leaves its slot at 5, so an old handle holding 4 is refused even after the slot has
// been reused.
BodySlot* PhysicsWorld::Impl::Get(BodyId id) {
  if (id.generation == 0 || id.index >= bodies.size()) return nullptr;
  BodySlot& s = bodies[id.index];
  return s.body != nullptr && s.generation == id.generation ? &s : nullptr;
}

// The cast only lets both overloads share one set of checks; the lookup changes nothing.
const BodySlot* PhysicsWorld::Impl::Get(BodyId id) const { return const_cast<Impl*>(this)->Get(id); }

// Liveness is a flag here, not a pointer test as for bodies, because a live collider may have no
// fixture.
ColliderSlot* PhysicsWorld::Impl::Get(ColliderId id) {
  if (id.generation == 0 || id.index >= colliders.size()) return nullptr;
  ColliderSlot& s = colliders[id.index];
  return s.alive && s.generation == id.generation ? &s : nullptr;
}

const ColliderSlot* PhysicsWorld::Impl::Get(ColliderId id) const { return const_cast<Impl*>(this)->Get(id); }

// The order of the pair does not depend on the order Box2D reports it in. With exactly one
// trigger, that trigger becomes A; otherwise the lower slot does. For a trigger in slot 7 and a
// solid in slot 2, both (2, 7) and (7, 2) give A = 7. Handles and user keys are copied from the
// slots, so this must run before either slot is freed. Point and normal are left for the caller to
// fill.
ContactEvent PhysicsWorld::Impl::MakeEvent(uint32_t a, uint32_t b, bool trigger) const {
  const bool aTrig = colliders[a].def.trigger, bTrig = colliders[b].def.trigger;
  bool swap = b < a;
  if (trigger && aTrig != bTrig) swap = bTrig;
  if (swap) std::swap(a, b);
  const ColliderSlot& ca = colliders[a];
  const ColliderSlot& cb = colliders[b];
  ContactEvent e;
  e.colliderA = ColliderHandle(a);
  e.colliderB = ColliderHandle(b);
  e.bodyA = BodyHandle(ca.body);
  e.bodyB = BodyHandle(cb.body);
  e.bodyKeyA = bodies[ca.body].userKey;
  e.bodyKeyB = bodies[cb.body].userKey;
  e.colliderKeyA = ca.def.userKey;
  e.colliderKeyB = cb.def.userKey;
  return e;
}

void PhysicsWorld::Impl::BeginContact(b2Contact* contact) {
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  const uint32_t a = SlotOf(fa), b = SlotOf(fb);
  if (!colliders[a].alive || !colliders[b].alive) return;
  std::vector<Touch>& ta = colliders[a].touches;
  for (const Touch& t : ta)
    if (t.other == b) return;  // already known as touching
  const bool trigger = fa->IsSensor() || fb->IsSensor();
  // Each side stores the other, so EndTouchesOf can close all pairs of a collider from its own
  // list. The two entries must be added and removed together. The step number lets EndTouch
  // recognise a pair that began in the current step.
  ta.push_back({b, trigger, stepCount});
  colliders[b].touches.push_back({a, trigger, stepCount});

  ContactEvent e = MakeEvent(a, b, trigger);
  if (trigger) {
    enters.push_back(e);
    return;
  }
  // The event gets the average of the contact points: (1, 0) and (3, 0) give (2, 0). Trigger pairs
  // have returned by now, since Box2D computes no contact points for sensors.
  b2WorldManifold wm;
  contact->GetWorldManifold(&wm);
  const int n = contact->GetManifold()->pointCount;
  b2Vec2 p(0.0f, 0.0f);
  for (int i = 0; i < n; ++i) p += wm.points[i];
  // With no points the sum is left at the origin instead of being divided by zero.
  if (n > 0) p *= 1.0f / static_cast<float>(n);
  e.point = FromB2(p);
  // Box2D's normal points from its fixture A to B; ours from the event's A to B.
  e.normal = e.colliderA.index == a ? FromB2(wm.normal) : -FromB2(wm.normal);
  begins.push_back(e);
}

// Pairs the engine closed earlier are no longer recorded, so EndTouch ignores Box2D's later report
// of the same end and no second event arises.
void PhysicsWorld::Impl::EndContact(b2Contact* contact) {
  EndTouch(SlotOf(contact->GetFixtureA()), SlotOf(contact->GetFixtureB()));
}

// This replaces Box2D's default category and mask filter. Only the first fixture's row is read, so
// the masks must stay symmetric or the result would depend on fixture order. With a row of binary
// 0101, layers 0 and 2 pass: 5 >> 2 is 1, while 5 >> 1 is 2, whose low bit is 0.
bool PhysicsWorld::Impl::ShouldCollide(b2Fixture* a, b2Fixture* b) {
  return (layerMasks[physics_detail::LayerOf(a)] >> physics_detail::LayerOf(b)) & 1u;
}

// Closes a recorded pair from both sides and queues one end or exit. It returns false for an
// unknown pair, so calling it twice is harmless.
bool PhysicsWorld::Impl::EndTouch(uint32_t a, uint32_t b) {
  std::vector<Touch>& ta = colliders[a].touches;
  auto it = std::find_if(ta.begin(), ta.end(), [b](const Touch& t) { return t.other == b; });
  if (it == ta.end()) return false;
  // The kind stored at the begin decides the list, so an enter is answered by an exit even if the
  // collider has since changed. It is copied out here because the erase below invalidates the
  // iterator. As an example of the timing, a touch begun in step 9 and ended during step 12 is
  // reported by step 12, but one begun in step 12 waits for step 13.
  const bool trigger = it->trigger;
  // Box2D only ends pairs by itself inside a step; anything else was caused by a call between
  // steps and belongs to the next one. So does a pair that began in this very step (a time-of-
  // impact touch), which keeps "ends happened before begins" true for every step's lists.
  const bool now = inStep && it->beganStep != stepCount;
  ta.erase(it);
  std::vector<Touch>& tb = colliders[b].touches;
  auto back = std::find_if(tb.begin(), tb.end(), [a](const Touch& t) { return t.other == a; });
  if (back != tb.end()) tb.erase(back);
  if (trigger)
    (now ? exits : pendingExits).push_back(MakeEvent(a, b, true));
  else
    (now ? ends : pendingEnds).push_back(MakeEvent(a, b, false));
  return true;
}

// EndTouch erases the entry being handled, so the loop takes the front one each time instead of
// iterating. The other body is woken because it may have been asleep against this collider and
// would otherwise hang in place. A collider without a fixture has no Box2D body to reach this way.
void PhysicsWorld::Impl::EndTouchesOf(uint32_t slot) {
  while (!colliders[slot].touches.empty()) {
    const uint32_t other = colliders[slot].touches.front().other;
    EndTouch(slot, other);
    if (b2Fixture* f = colliders[other].fixture) f->GetBody()->SetAwake(true);
  }
}

// ---- World ---------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Vec2 gravity) {
  // A constructor has no result to report failure with, so bad gravity is replaced rather than
  // refused.
  if (!Finite(gravity)) {
    LogError("physics: gravity must be finite; using (0, -9.81)");
    gravity = {0.0f, -9.81f};
  }
  impl_ = std::make_unique<Impl>(gravity);
}

// These are defaulted here and not in the header because unique_ptr needs the complete Impl to
// destroy it.
PhysicsWorld::~PhysicsWorld() = default;
PhysicsWorld::PhysicsWorld(PhysicsWorld&&) noexcept = default;
PhysicsWorld& PhysicsWorld::operator=(PhysicsWorld&&) noexcept = default;

Vec2 PhysicsWorld::Gravity() const { return FromB2(impl_->world.GetGravity()); }

void PhysicsWorld::SetGravity(Vec2 gravity) {
  if (!Finite(gravity)) {
    LogError("physics: SetGravity needs a finite vector; ignored");
    return;
  }
  // Leaving early for an unchanged value lets callers set gravity every frame without keeping all
  // bodies awake.
  if (FromB2(impl_->world.GetGravity()) == gravity) return;
  impl_->world.SetGravity(ToB2(gravity));
  // Resting bodies sleep and would ignore the new pull until something touched them.
  for (b2Body* b = impl_->world.GetBodyList(); b; b = b->GetNext()) b->SetAwake(true);
}

int PhysicsWorld::VelocityIterations() const { return impl_->velocityIterations; }
// Zero iterations would leave the velocity constraints unsolved, so a count below 1 is refused and
// the old one stays in force.
void PhysicsWorld::SetVelocityIterations(int iterations) {
  if (iterations < 1) {
    LogError("physics: velocity iterations must be >= 1; ignored");
    return;
  }
  impl_->velocityIterations = iterations;
}

int PhysicsWorld::PositionIterations() const { return impl_->positionIterations; }
void PhysicsWorld::SetPositionIterations(int iterations) {
  if (iterations < 1) {
    LogError("physics: position iterations must be >= 1; ignored");
    return;
  }
  impl_->positionIterations = iterations;
}

void PhysicsWorld::Step(float dt) {
  Impl& m = *impl_;
  // This returns before the lists are touched, so the previous step's events stay readable. A dt
  // of 0 is accepted: Box2D then updates contacts without moving anything, and the event lists
  // still turn over.
  if (!Finite(dt) || dt < 0.0f) {
    LogError("physics: Step needs a finite dt >= 0; ignored");
    return;
  }
  m.begins.clear();
  m.enters.clear();
  // Ends queued between steps become this step's first ends, and Box2D's own are appended during
  // the step. After the swap the pending lists hold the events already delivered last time, so
  // they must be cleared or those would come back in the next step.
  m.ends.swap(m.pendingEnds);
  m.exits.swap(m.pendingExits);
  m.pendingEnds.clear();
  m.pendingExits.clear();
  // SetType raises this flag. Without the search, rebuilt pairs could be found only after Box2D
  // has updated its contacts, and their begins would arrive a step late.
  if (m.findNewPairs) {
    // The world exposes its contact manager read-only; it is a plain member of our own world and
    // is not locked between steps, so this is the same call b2World::Step makes for new fixtures.
    const_cast<b2ContactManager&>(m.world.GetContactManager()).FindNewContacts();
    m.findNewPairs = false;
  }
  // The count must rise before Box2D runs, because BeginContact stamps touches with it and
  // EndTouch compares against it. The inStep flag covers only the Box2D call, so ends caused by
  // other calls go to the pending lists.
  ++m.stepCount;
  m.inStep = true;
  m.world.Step(dt, m.velocityIterations, m.positionIterations);
  m.inStep = false;
}

// ---- Events --------------------------------------------------------------------------------

std::vector<ContactEvent> PhysicsWorld::ContactBegins() const {
  // Filtering happens on reading, so a collider destroyed after the step drops out here although
  // its event is still stored.
  std::vector<ContactEvent> out;
  out.reserve(impl_->begins.size());
  for (const ContactEvent& e : impl_->begins)
    if (IsValid(e.colliderA) && IsValid(e.colliderB)) out.push_back(e);
  return out;
}

std::vector<ContactEvent> PhysicsWorld::TriggerEnters() const {
  std::vector<ContactEvent> out;
  out.reserve(impl_->enters.size());
  for (const ContactEvent& e : impl_->enters)
    if (IsValid(e.colliderA) && IsValid(e.colliderB)) out.push_back(e);
  return out;
}

// Ends are not filtered, since they often name colliders that are already gone; the copied user
// keys tell the caller what they were.
std::vector<ContactEvent> PhysicsWorld::ContactEnds() const { return impl_->ends; }
std::vector<ContactEvent> PhysicsWorld::TriggerExits() const { return impl_->exits; }

// ---- Bodies --------------------------------------------------------------------------------

BodyId PhysicsWorld::CreateBody(const BodyDef& def) {
  Impl& m = *impl_;
  // The refusals come before a slot is taken, so a failed call leaves the slot bookkeeping
  // unchanged.
  if (!Finite(def.position) || !Finite(def.angle)) {
    LogError("physics: CreateBody needs a finite position and angle");
    return {};
  }
  if (!ValidBodyType(def.type)) {
    LogError("physics: CreateBody got an unknown body type");
    return {};
  }
  // Box2D's definition starts with zero velocity and a gravity scale of 1, so the branches below
  // that only log still end up with the value they announce.
  b2BodyDef bd;
  bd.type = ToB2(def.type);
  bd.position = ToB2(def.position);
  // Angles are degrees outside and radians inside Box2D: 90 becomes about 1.571.
  bd.angle = def.angle * kDeg2Rad;
  if (Finite(def.velocity)) {
    bd.linearVelocity = ToB2(def.velocity);
  } else {
    LogError("physics: body velocity must be finite; using zero");
  }
  if (Finite(def.angularVelocity)) {
    bd.angularVelocity = def.angularVelocity * kDeg2Rad;
  } else {
    LogError("physics: body angular velocity must be finite; using zero");
  }
  bd.linearDamping = CheckedNonNegative(def.linearDamping, 0.0f, "linear damping");
  bd.angularDamping = CheckedNonNegative(def.angularDamping, 0.0f, "angular damping");
  if (Finite(def.gravityScale)) {
    bd.gravityScale = def.gravityScale;
  } else {
    LogError("physics: gravity scale must be finite; using 1");
  }
  bd.fixedRotation = def.fixedRotation;
  bd.bullet = def.bullet;
  bd.allowSleep = def.allowSleep;
  bd.awake = def.awake;
  bd.enabled = def.enabled;

  // The most recently freed slot is reused first, and the list grows only when none is free.
  uint32_t slot = 0;
  if (!m.freeBodies.empty()) {
    slot = m.freeBodies.back();
    m.freeBodies.pop_back();
  } else {
    slot = static_cast<uint32_t>(m.bodies.size());
    m.bodies.emplace_back();
  }
  // The pointer-sized user data carries the slot index, not an address.
  bd.userData.pointer = slot;
  BodySlot& s = m.bodies[slot];
  s.body = m.world.CreateBody(&bd);
  s.userKey = def.userKey;
  s.colliders.clear();
  ++m.bodyCount;
  // DestroyBody has already advanced the generation of a reused slot, so this handle differs from
  // the previous owner's.
  return {slot, s.generation};
}

void PhysicsWorld::DestroyBody(BodyId id) {
  Impl& m = *impl_;
  BodySlot* s = m.Get(id);
  if (!s) return;
  // Touches are closed while both slots are still filled, because MakeEvent reads their keys and
  // handles. Closing them also wakes whatever rested on this body.
  for (uint32_t c : s->colliders) {
    m.EndTouchesOf(c);
    m.FreeColliderSlot(c);
  }
  s->colliders.clear();
  // Box2D reports the ends of the body's touching contacts here; those pairs are already closed
  // above, so the reports find nothing and are dropped.
  m.world.DestroyBody(s->body);
  s->body = nullptr;
  s->userKey = 0;
  // The new generation makes old handles stale. On wrapping round it skips 0, which would read as
  // a null handle.
  if (++s->generation == 0) s->generation = 1;
  m.freeBodies.push_back(id.index);
  --m.bodyCount;
}

bool PhysicsWorld::IsValid(BodyId id) const { return impl_->Get(id) != nullptr; }
int PhysicsWorld::BodyCount() const { return impl_->bodyCount; }

std::vector<ColliderId> PhysicsWorld::Colliders(BodyId id) const {
  std::vector<ColliderId> out;
  if (const BodySlot* s = impl_->Get(id))
    for (uint32_t c : s->colliders) out.push_back(impl_->ColliderHandle(c));
  return out;
}

BodyType PhysicsWorld::Type(BodyId id) const {
  const BodySlot* s = impl_->Get(id);
  return s ? FromB2(s->body->GetType()) : BodyType::Static;
}

void PhysicsWorld::SetType(BodyId id, BodyType type) {
  Impl& m = *impl_;
  BodySlot* s = m.Get(id);
  if (!s) return;
  if (!ValidBodyType(type)) {
    LogError("physics: SetType got an unknown body type; ignored");
    return;
  }
  // Setting the same type again must not end and restart the pairs that are touching.
  if (s->body->GetType() == ToB2(type)) return;
  // Box2D drops the body's contacts and rebuilds them; close our pairs so they begin afresh.
  for (uint32_t c : s->colliders) m.EndTouchesOf(c);
  s->body->SetType(ToB2(type));
  // Box2D's type change recomputes mass from the attached fixtures alone, so the engine's own
  // figure, which also counts disabled colliders, has to be applied afterwards.
  m.UpdateMass(id.index);
  m.findNewPairs = true;
  // A static body does not wake sleeping neighbours by itself.
  if (type == BodyType::Static)
    for (uint32_t c : s->colliders) m.WakeAround(c);
}

Vec2 PhysicsWorld::Position(BodyId id) const {
  const BodySlot* s = impl_->Get(id);
  return s ? FromB2(s->body->GetPosition()) : Vec2{};
}

// The checks and the waking are left to SetTransform; the current angle makes a round trip through
// degrees.
void PhysicsWorld::SetPosition(BodyId id, Vec2 position) {
  if (const BodySlot* s = impl_->Get(id)) SetTransform(id, position, s->body->GetAngle() * kRad2Deg);
}

// The angle is not wrapped, so a body that has turned twice reads 720.
float PhysicsWorld::Angle(BodyId id) const {
  const BodySlot* s = impl_->Get(id);
  return s ? s->body->GetAngle() * kRad2Deg : 0.0f;
}

void PhysicsWorld::SetAngle(BodyId id, float degrees) {
  if (const BodySlot* s = impl_->Get(id)) SetTransform(id, FromB2(s->body->GetPosition()), degrees);
}

void PhysicsWorld::SetTransform(BodyId id, Vec2 position, float degrees) {
  Impl& m = *impl_;
  BodySlot* s = m.Get(id);
  if (!s) return;
  if (!Finite(position) || !Finite(degrees)) {
    LogError("physics: SetTransform needs a finite position and angle; ignored");
    return;
  }
  s->body->SetTransform(ToB2(position), degrees * kDeg2Rad);
  // Box2D's SetTransform leaves a sleeping body asleep, and it could then stay hanging at its new
  // place.
  s->body->SetAwake(true);
  // A moved static body cannot wake what it now overlaps by itself.
  if (s->body->GetType() == b2_staticBody)
    for (uint32_t c : s->colliders) m.WakeAround(c);
}

Vec2 PhysicsWorld::Velocity(BodyId id) const {
  const BodySlot* s = impl_->Get(id);
  return s ? FromB2(s->body->GetLinearVelocity()) : Vec2{};
}

void PhysicsWorld::SetVelocity(BodyId id, Vec2 velocity) {
  BodySlot* s = impl_->Get(id);
  if (!s) return;
  if (!Finite(velocity)) {
    LogError("physics: SetVelocity needs a finite vector; ignored");
    return;
  }
  // Box2D ignores this for static bodies and wakes the body only when the velocity is not zero.
  s->body->SetLinearVelocity(ToB2(velocity));
}

float PhysicsWorld::AngularVelocity(BodyId id) const {
  const BodySlot* s = impl_->Get(id);
  return s ? s->body->GetAngularVelocity() * kRad2Deg : 0.0f;
}

void PhysicsWorld::SetAngularVelocity(BodyId id, float degreesPerSecond) {
  BodySlot* s = impl_->Get(id);
  if (!s) return;
  if (!Finite(degreesPerSecond)) {
    LogError("physics: SetAngularVelocity needs a finite value; ignored");
    return;
  }
  s->body->SetAngularVelocity(degreesPerSecond * kDeg2Rad);
}

float PhysicsWorld::GravityScale(BodyId id) const {
  const BodySlot* s = impl_->Get(id);
  return s ? s->body->GetGravityScale() : 0.0f;
}

void PhysicsWorld::SetGravityScale(BodyId id, float scale) {
  BodySlot* s = impl_->Get(id);
  if (!s) return;
  if (!Finite(scale)) {
    LogError("physics: SetGravityScale needs a finite value; ignored");
    return;
  }
  s->body->SetGravityScale(scale);
  // A sleeping body is not integrated, so the new scale would otherwise have no effect until
  // something woke it.
  s->body->SetAwake(true);
}

float PhysicsWorld::LinearDamping(BodyId id) const {
  const BodySlot* s = impl_->Get(id);
  return s ? s->body->GetLinearDamping() : 0.0f;
}

void PhysicsWorld::SetLinearDamping(BodyId id, float damping) {
  if (BodySlot* s = impl_->Get(id))
    s->body->SetLinearDamping(CheckedNonNegative(damping, s->body->GetLinearDamping(), "linear damping"));
}

float PhysicsWorld::AngularDamping(BodyId id) const {
  const BodySlot* s = impl_->Get(id);
  return s ? s->body->GetAngularDamping() : 0.0f;
}

void PhysicsWorld::SetAngularDamping(BodyId id, float damping) {
  if (BodySlot* s = impl_->Get(id))
    s->body->SetAngularDamping(CheckedNonNegative(damping, s->body->GetAngularDamping(), "angular damping"));
}

bool PhysicsWorld::FixedRotation(BodyId id) const {
  const BodySlot* s = impl_->Get(id);
  return s && s->body->IsFixedRotation();
}

void PhysicsWorld::SetFixedRotation(BodyId id, bool fixed) {
  BodySlot* s = impl_->Get(id);
  if (!s || s->body->IsFixedRotation() == fixed) return;
  s->body->SetFixedRotation(fixed);
  // Box2D recomputes mass when this flag changes, so the engine's figure is applied again, as in
  // SetType.
  impl_->UpdateMass(id.index);
}

bool PhysicsWorld::Bullet(BodyId id) const {
  const BodySlot* s = impl_->Get(id);
  return s && s->body->IsBullet();
}

void PhysicsWorld::SetBullet(BodyId id, bool bullet) {
  if (BodySlot* s = impl_->Get(id)) s->body->SetBullet(bullet);
}

bool PhysicsWorld::Awake(BodyId id) const {
  const BodySlot* s = impl_->Get(id);
  return s && s->body->IsAwake();
}

// Putting a body to sleep also makes Box2D clear its velocity and any gathered force, so waking it
// later does not resume the motion.
void PhysicsWorld::SetAwake(BodyId id, bool awake) {
  if (BodySlot* s = impl_->Get(id)) s->body->SetAwake(awake);
}

bool PhysicsWorld::Enabled(BodyId id) const {
  const BodySlot* s = impl_->Get(id);
  return s && s->body->IsEnabled();
}

void PhysicsWorld::SetEnabled(BodyId id, bool enabled) {
  Impl& m = *impl_;
  BodySlot* s = m.Get(id);
  if (!s || s->body->IsEnabled() == enabled) return;
  if (!enabled) {
    // The pairs are closed before Box2D destroys the contacts, so its own end reports find
    // nothing. Sleeping neighbours are woken too and can fall if this body held them up.
    for (uint32_t c : s->colliders) m.EndTouchesOf(c);
    s->body->SetEnabled(false);
    return;
  }
  s->body->SetEnabled(true);  // Box2D looks for the new pairs at the start of the next step
  // Colliders without a fixture cannot meet anything, so nothing is woken around them.
  for (uint32_t c : s->colliders)
    if (m.colliders[c].fixture) m.WakeAround(c);
}

float PhysicsWorld::Mass(BodyId id) const {
  const BodySlot* s = impl_->Get(id);
  return s ? s->body->GetMass() : 0.0f;
}

uint64_t PhysicsWorld::UserKey(BodyId id) const {
  const BodySlot* s = impl_->Get(id);
  return s ? s->userKey : 0;
}

// Events already queued or delivered keep the key they copied; only later ones carry the new one.
void PhysicsWorld::SetUserKey(BodyId id, uint64_t key) {
  if (BodySlot* s = impl_->Get(id)) s->userKey = key;
}

void PhysicsWorld::AddForce(BodyId id, Vec2 force) {
  BodySlot* s = impl_->Get(id);
  if (!s) return;
  if (!Finite(force)) {
    LogError("physics: AddForce needs a finite vector; ignored");
    return;
  }
  // The true argument wakes a sleeping body, here and in the other force and impulse calls. Box2D
  // ignores these calls for bodies that are not dynamic.
  s->body->ApplyForceToCenter(ToB2(force), true);
}

void PhysicsWorld::AddForceAtPoint(BodyId id, Vec2 force, Vec2 worldPoint) {
  BodySlot* s = impl_->Get(id);
  if (!s) return;
  if (!Finite(force) || !Finite(worldPoint)) {
    LogError("physics: AddForceAtPoint needs finite vectors; ignored");
    return;
  }
  // The torque is the cross product of the offset from the centre of mass and the force: a force
  // of (0, 5) applied 1 m to the right adds 5 N*m.
  s->body->ApplyForce(ToB2(force), ToB2(worldPoint), true);
}

void PhysicsWorld::AddImpulse(BodyId id, Vec2 impulse) {
  BodySlot* s = impl_->Get(id);
  if (!s) return;
  if (!Finite(impulse)) {
    LogError("physics: AddImpulse needs a finite vector; ignored");
    return;
  }
  // The velocity changes by impulse divided by mass: 6 N*s on 2 kg adds 3 m/s.
  s->body->ApplyLinearImpulseToCenter(ToB2(impulse), true);
}

void PhysicsWorld::AddImpulseAtPoint(BodyId id, Vec2 impulse, Vec2 worldPoint) {
  BodySlot* s = impl_->Get(id);
  if (!s) return;
  if (!Finite(impulse) || !Finite(worldPoint)) {
    LogError("physics: AddImpulseAtPoint needs finite vectors; ignored");
    return;
  }
  s->body->ApplyLinearImpulse(ToB2(impulse), ToB2(worldPoint), true);
}

void PhysicsWorld::AddTorque(BodyId id, float torque) {
  BodySlot* s = impl_->Get(id);
  if (!s) return;
  if (!Finite(torque)) {
    LogError("physics: AddTorque needs a finite value; ignored");
    return;
  }
  // This has no effect on a body with fixed rotation, whose inverse inertia is zero.
  s->body->ApplyTorque(torque, true);
}

void PhysicsWorld::AddAngularImpulse(BodyId id, float impulse) {
  BodySlot* s = impl_->Get(id);
  if (!s) return;
  if (!Finite(impulse)) {
    LogError("physics: AddAngularImpulse needs a finite value; ignored");
    return;
  }
  // The result is in radians per second inside Box2D: an impulse of 1 on an inertia of 2 adds 0.5
  // rad/s, which AngularVelocity reports as about 28.6 degrees per second.
  s->body->ApplyAngularImpulse(impulse, true);
}

}  // namespace eng
