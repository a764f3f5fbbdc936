// PhysicsWorld: colliders and the layer matrix.
#include <string>

#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/physics_world_impl.h"

namespace eng {

using physics_detail::BodySlot;
using physics_detail::CheckedNonNegative;
using physics_detail::ColliderSlot;
using physics_detail::Finite;
using physics_detail::ToB2;

namespace {

// A layer is both an index into layerMasks and a shift count for 32-bit masks, so a value outside
// the range must not get past this test.
bool ValidLayer(int layer) { return layer >= 0 && layer < kLayerCount; }

// Calls f(contact) for every contact of the fixture (Box2D keeps them on the body's list).
template <typename F>
void ForEachContact(b2Fixture* fixture, F&& f) {
  // The list belongs to the body and covers all its fixtures, so both ends of each contact are
  // compared with the one asked for.
  for (b2ContactEdge* e = fixture->GetBody()->GetContactList(); e; e = e->next)
    if (e->contact->GetFixtureA() == fixture || e->contact->GetFixtureB() == fixture) f(e->contact);
}

// The Box2D shape of a definition, built in one of the two caller-owned shapes.
const b2Shape* MakeShape(const ColliderDef& def, b2CircleShape* circle, b2PolygonShape* box) {
  if (def.shape == ShapeType::Circle) {
    circle->m_p = ToB2(def.offset);
    circle->m_radius = def.radius;
    return circle;
  }
  // SetAsBox takes half extents: a size of 2 x 1 is passed as 1 and 0.5.
  box->SetAsBox(def.size.x * 0.5f, def.size.y * 0.5f, ToB2(def.offset), def.angle * kDeg2Rad);
  return box;
}

// Wakes sleeping bodies near a fixture that has just appeared or changed, since Box2D does not
// update contacts between bodies that are both asleep. Static bodies are passed over because they
// never wake.
class WakeCallback final : public b2QueryCallback {
 public:
  explicit WakeCallback(const b2Fixture* self) : self_(self) {}
  bool ReportFixture(b2Fixture* f) override {
    if (f != self_ && f->GetBody()->GetType() != b2_staticBody && !f->GetBody()->IsAwake())
      f->GetBody()->SetAwake(true);
    // True keeps the query going, so one match does not end the search.
    return true;
  }

 private:
  const b2Fixture* self_ = nullptr;
};

}  // namespace

// ---- Impl helpers --------------------------------------------------------------------------

void PhysicsWorld::Impl::BuildFixture(uint32_t slot) {
  // The fixture is built wholly from c.def, which stays the master copy. That is why a collider
  // can lose its fixture and get an equal one back later. The slot must not have a fixture
  // already, or the old one would stay on the body with nothing pointing to it.
  ColliderSlot& c = colliders[slot];
  b2Body* body = bodies[c.body].body;
  b2CircleShape circle;
  b2PolygonShape box;
  b2FixtureDef fd;
  fd.shape = MakeShape(c.def, &circle, &box);
  fd.density = c.def.density;
  fd.friction = c.def.friction;
  fd.restitution = c.def.restitution;
  fd.isSensor = c.def.trigger;
  // The layer number itself is stored, not a bit for it: layer 20 goes in as 20, which fits 16
  // bits where 1 << 20 would not.
  fd.filter.categoryBits = static_cast<uint16_t>(c.def.layer);
  fd.userData.pointer = slot;
  c.fixture = body->CreateFixture(&fd);  // Box2D pairs it at the start of the next step
  WakeAround(slot);
}

void PhysicsWorld::Impl::DropFixture(uint32_t slot) {
  ColliderSlot& c = colliders[slot];
  if (!c.fixture) return;
  // Touches are ended while the fixture still exists; DestroyFixture then frees it, so the pointer
  // is cleared straight after.
  EndTouchesOf(slot);
  b2Body* body = c.fixture->GetBody();
  body->DestroyFixture(c.fixture);
  c.fixture = nullptr;
  // The body may have been asleep, resting on this very fixture, and would hang in place if it
  // were not woken.
  body->SetAwake(true);
}

void PhysicsWorld::Impl::WakeAround(uint32_t slot) {
  b2Fixture* f = colliders[slot].fixture;
  // A disabled body has no proxies in the broad phase, so GetAABB would have nothing to read.
  if (!f || !f->GetBody()->IsEnabled()) return;
  f->GetBody()->SetAwake(true);
  WakeCallback cb(f);
  // Child 0 is the whole shape, as circles and boxes have just one child.
  world.QueryAABB(&cb, f->GetAABB(0));
}

void PhysicsWorld::Impl::UpdateMass(uint32_t bodySlot) {
  b2Body* body = bodies[bodySlot].body;
  // Box2D gives mass only to dynamic bodies.
  if (body->GetType() != b2_dynamicBody) return;
  b2MassData total;
  total.mass = 0.0f;
  total.center.SetZero();
  total.I = 0.0f;
  // The sum runs over definitions, not fixtures, so a disabled collider still adds its weight.
  // Box2D's own mass calculation sees only fixtures, so this has to run after any fixture is
  // created or destroyed to replace its result.
  for (uint32_t slot : bodies[bodySlot].colliders) {
    const ColliderDef& def = colliders[slot].def;
    b2CircleShape circle;
    b2PolygonShape box;
    b2MassData md;
    MakeShape(def, &circle, &box)->ComputeMass(&md, def.density);
    total.mass += md.mass;
    // Centres are weighted by mass and divided at the end: 1 kg at x = 0 and 3 kg at x = 4 add up
    // to 12, and 12 / 4 puts the centre at x = 3.
    total.center += md.mass * md.center;
    total.I += md.I;  // about the body origin, as SetMassData expects
  }
  if (total.mass > 0.0f) total.center *= 1.0f / total.mass;
  body->SetMassData(&total);  // a zero mass becomes 1 kg there
}

void PhysicsWorld::Impl::FreeColliderSlot(uint32_t slot) {
  ColliderSlot& c = colliders[slot];
  c.alive = false;
  c.fixture = nullptr;
  c.touches.clear();
  // A new generation makes old handles to this slot stale. On wrap-around 0 is skipped, because it
  // marks a null handle.
  if (++c.generation == 0) c.generation = 1;
  freeColliders.push_back(slot);
  --colliderCount;
}

// ---- Colliders -----------------------------------------------------------------------------

ColliderId PhysicsWorld::CreateCollider(BodyId bodyId, const ColliderDef& in) {
  Impl& m = *impl_;
  BodySlot* b = m.Get(bodyId);
  if (!b) {
    LogError("physics: CreateCollider on an invalid body");
    return {};
  }
  ColliderDef def = in;
  // Bad geometry refuses the collider, as no sensible shape could be built from it; bad material
  // values and layers further down get a fallback instead. All checks come before a slot is taken,
  // so a refusal leaves the world unchanged.
  if (!Finite(def.offset) || !Finite(def.angle)) {
    LogError("physics: collider offset and angle must be finite");
    return {};
  }
  if (def.shape == ShapeType::Circle) {
    if (!Finite(def.radius) || def.radius <= 0.0f) {
      LogError("physics: circle collider needs a finite radius > 0");
      return {};
    }
  } else if (def.shape == ShapeType::Box) {
    if (!Finite(def.size) || def.size.x <= 0.0f || def.size.y <= 0.0f) {
      LogError("physics: box collider needs a finite size > 0");
      return {};
    }
  } else {
    LogError("physics: CreateCollider got an unknown shape type");
    return {};
  }
  def.density = CheckedNonNegative(def.density, 1.0f, "collider density");
  def.friction = CheckedNonNegative(def.friction, 0.2f, "collider friction");
  def.restitution = CheckedNonNegative(def.restitution, 0.0f, "collider restitution");
  if (!ValidLayer(def.layer)) {
    LogError("physics: collider layer " + std::to_string(def.layer) + " is outside 0..31; using 0");
    def.layer = 0;
  }

  uint32_t slot = 0;
  if (!m.freeColliders.empty()) {
    // The slot freed last is reused first; its generation was already advanced when it was freed.
    slot = m.freeColliders.back();
    m.freeColliders.pop_back();
  } else {
    slot = static_cast<uint32_t>(m.colliders.size());
    m.colliders.emplace_back();
  }
  ColliderSlot& c = m.colliders[slot];
  c.alive = true;
  c.body = bodyId.index;
  c.def = def;
  c.touches.clear();
  c.fixture = nullptr;
  b->colliders.push_back(slot);
  ++m.colliderCount;
  // A disabled collider gets its slot and its place in the body's list but no fixture, and
  // UpdateMass still weighs it.
  if (def.enabled) m.BuildFixture(slot);
  m.UpdateMass(bodyId.index);
  return {slot, c.generation};
}

void PhysicsWorld::DestroyCollider(ColliderId id) {
  Impl& m = *impl_;
  ColliderSlot* c = m.Get(id);
  if (!c) return;
  // The body index is read first because the slot is given up below. The fixture has to go before
  // FreeColliderSlot, which only forgets the pointer, and the list entry before UpdateMass, or the
  // collider would still be weighed.
  const uint32_t body = c->body;
  m.DropFixture(id.index);
  std::erase(m.bodies[body].colliders, id.index);
  m.FreeColliderSlot(id.index);
  m.UpdateMass(body);
}

bool PhysicsWorld::IsValid(ColliderId id) const { return impl_->Get(id) != nullptr; }
int PhysicsWorld::ColliderCount() const { return impl_->colliderCount; }

BodyId PhysicsWorld::Body(ColliderId id) const {
  const ColliderSlot* c = impl_->Get(id);
  return c ? impl_->BodyHandle(c->body) : BodyId{};
}

ColliderDef PhysicsWorld::Definition(ColliderId id) const {
  const ColliderSlot* c = impl_->Get(id);
  // A stale id yields the default definition, which looks like a real 1 x 1 box; IsValid tells the
  // two apart.
  return c ? c->def : ColliderDef{};
}

bool PhysicsWorld::Enabled(ColliderId id) const {
  const ColliderSlot* c = impl_->Get(id);
  return c && c->def.enabled;
}

void PhysicsWorld::SetEnabled(ColliderId id, bool enabled) {
  Impl& m = *impl_;
  ColliderSlot* c = m.Get(id);
  // Returning when nothing changes also keeps BuildFixture from adding a second fixture to the
  // slot.
  if (!c || c->def.enabled == enabled) return;
  c->def.enabled = enabled;
  // Box2D has no per-fixture switch: a disabled collider simply has no fixture. Rebuilding it gives
  // fresh contacts, so re-enabling inside something begins the pair again.
  if (enabled)
    m.BuildFixture(id.index);
  else
    m.DropFixture(id.index);
  // The total is the same as before, but Box2D may have recomputed the mass from the fixtures left
  // on the body.
  m.UpdateMass(c->body);
}

bool PhysicsWorld::Trigger(ColliderId id) const {
  const ColliderSlot* c = impl_->Get(id);
  return c && c->def.trigger;
}

void PhysicsWorld::SetTrigger(ColliderId id, bool trigger) {
  Impl& m = *impl_;
  ColliderSlot* c = m.Get(id);
  if (!c || c->def.trigger == trigger) return;
  // A Box2D contact keeps touching across a sensor switch and would never report the change of
  // kind; rebuilding the fixture ends the pairs as they were and begins them as they are.
  const bool built = c->fixture != nullptr;
  m.DropFixture(id.index);
  c->def.trigger = trigger;
  // A disabled collider only has its definition changed; the new kind takes effect when it is
  // enabled and built.
  if (built) m.BuildFixture(id.index);
  m.UpdateMass(c->body);
}

int PhysicsWorld::Layer(ColliderId id) const {
  const ColliderSlot* c = impl_->Get(id);
  return c ? c->def.layer : 0;
}

void PhysicsWorld::SetLayer(ColliderId id, int layer) {
  Impl& m = *impl_;
  ColliderSlot* c = m.Get(id);
  if (!c) return;
  if (!ValidLayer(layer)) {
    LogError("physics: SetLayer " + std::to_string(layer) + " is outside 0..31; ignored");
    return;
  }
  if (c->def.layer == layer) return;
  c->def.layer = layer;
  // Without a fixture the definition is enough, since BuildFixture reads the layer from it.
  if (!c->fixture) return;
  // Editing a copy of the current filter leaves its mask and group as they were.
  b2Filter filter = c->fixture->GetFilterData();
  filter.categoryBits = static_cast<uint16_t>(layer);
  c->fixture->SetFilterData(filter);  // refilters its contacts on the next step
  m.WakeAround(id.index);
  // Refiltering covers contacts that exist; a pair the old layer kept apart has none, so new pairs
  // have to be looked for as well.
  m.findNewPairs = true;
}

float PhysicsWorld::Density(ColliderId id) const {
  const ColliderSlot* c = impl_->Get(id);
  return c ? c->def.density : 0.0f;
}

void PhysicsWorld::SetDensity(ColliderId id, float density) {
  ColliderSlot* c = impl_->Get(id);
  if (!c) return;
  // The current density is the fallback here, not the default used at creation.
  c->def.density = CheckedNonNegative(density, c->def.density, "collider density");
  // Box2D does not update the body's mass when a fixture's density changes, so UpdateMass follows.
  if (c->fixture) c->fixture->SetDensity(c->def.density);
  impl_->UpdateMass(c->body);
}

float PhysicsWorld::Friction(ColliderId id) const {
  const ColliderSlot* c = impl_->Get(id);
  return c ? c->def.friction : 0.0f;
}

void PhysicsWorld::SetFriction(ColliderId id, float friction) {
  ColliderSlot* c = impl_->Get(id);
  if (!c) return;
  c->def.friction = CheckedNonNegative(friction, c->def.friction, "collider friction");
  if (!c->fixture) return;
  c->fixture->SetFriction(c->def.friction);
  // A contact stores the mixed friction when it is created; without the reset, pairs already in
  // contact would keep the old value.
  ForEachContact(c->fixture, [](b2Contact* contact) { contact->ResetFriction(); });
}

float PhysicsWorld::Restitution(ColliderId id) const {
  const ColliderSlot* c = impl_->Get(id);
  return c ? c->def.restitution : 0.0f;
}

void PhysicsWorld::SetRestitution(ColliderId id, float restitution) {
  ColliderSlot* c = impl_->Get(id);
  if (!c) return;
  c->def.restitution = CheckedNonNegative(restitution, c->def.restitution, "collider restitution");
  if (!c->fixture) return;
  c->fixture->SetRestitution(c->def.restitution);
  // Restitution is stored in the contact in the same way.
  ForEachContact(c->fixture, [](b2Contact* contact) { contact->ResetRestitution(); });
}

uint64_t PhysicsWorld::UserKey(ColliderId id) const {
  const ColliderSlot* c = impl_->Get(id);
  return c ? c->def.userKey : 0;
}

void PhysicsWorld::SetUserKey(ColliderId id, uint64_t key) {
  if (ColliderSlot* c = impl_->Get(id)) c->def.userKey = key;
}

// ---- Layers --------------------------------------------------------------------------------

bool PhysicsWorld::LayersCollide(int a, int b) const {
  // A layer outside the range collides with nothing, and this is not logged.
  if (!ValidLayer(a) || !ValidLayer(b)) return false;
  return (impl_->layerMasks[a] >> b) & 1u;
}

void PhysicsWorld::SetLayersCollide(int a, int b, bool collide) {
  Impl& m = *impl_;
  if (!ValidLayer(a) || !ValidLayer(b)) {
    LogError("physics: SetLayersCollide(" + std::to_string(a) + ", " + std::to_string(b) +
             ") is outside 0..31; ignored");
    return;
  }
  if (LayersCollide(a, b) == collide) return;
  // Both rows are changed to keep the matrix symmetric, as LayersCollide reads only row a.
  // Enabling (1, 3) sets bit 3 in row 1 and bit 1 in row 3; with a equal to b the same bit is set
  // twice, which does no harm.
  if (collide) {
    m.layerMasks[a] |= 1u << b;
    m.layerMasks[b] |= 1u << a;
  } else {
    m.layerMasks[a] &= ~(1u << b);
    m.layerMasks[b] &= ~(1u << a);
  }
  for (ColliderSlot& c : m.colliders) {
    // Disabled colliders and freed slots have no fixture and drop out here.
    if (!c.fixture || (c.def.layer != a && c.def.layer != b)) continue;
    c.fixture->Refilter();
    // Sleeping bodies skip contact updates; wake them so the change shows on the next step.
    c.fixture->GetBody()->SetAwake(true);
  }
  m.findNewPairs = true;
}

uint32_t PhysicsWorld::LayerMask(int layer) const {
  // Bit n of the result is set when the layer collides with layer n; an invalid layer gives an
  // empty mask.
  return ValidLayer(layer) ? impl_->layerMasks[layer] : 0u;
}

}  // namespace eng
