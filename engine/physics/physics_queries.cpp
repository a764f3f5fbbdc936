// PhysicsWorld: point, box, circle and ray queries.
#include <algorithm>

#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/physics_world_impl.h"

namespace eng {

using physics_detail::ColliderSlot;
using physics_detail::Finite;
using physics_detail::FromB2;
using physics_detail::LayerOf;
using physics_detail::SlotOf;
using physics_detail::ToB2;

namespace {

// Shared by the overlap and ray queries. A mask of 5 (binary 101) accepts layers 0 and 2 only.
struct QueryFilter {
  uint32_t layerMask = kAllLayers;
  bool includeTriggers = true;
  bool Accepts(const b2Fixture* f) const {
    return ((layerMask >> LayerOf(f)) & 1u) && (includeTriggers || !f->IsSensor());
  }
};

// Collects the slots of fixtures that pass the filter and the exact test `Hit(fixture)`.
template <typename Hit>
class CollectCallback final : public b2QueryCallback {
 public:
  CollectCallback(QueryFilter filter, Hit hit, std::vector<uint32_t>* out)
      : filter_(filter), hit_(hit), out_(out) {}
  bool ReportFixture(b2Fixture* f) override {
    // The tree reports fixtures whose enlarged bounding boxes meet the query box, so a report is
    // only a candidate. The cheap filter runs before the exact test, which spares geometry work on
    // fixtures that are not wanted.
    if (filter_.Accepts(f) && hit_(f)) out_->push_back(SlotOf(f));
    return true;
  }

 private:
  QueryFilter filter_;
  Hit hit_;
  std::vector<uint32_t>* out_ = nullptr;
};

template <typename Hit>
std::vector<uint32_t> Collect(const b2World& world, const b2AABB& aabb, QueryFilter filter, Hit hit) {
  std::vector<uint32_t> slots;
  CollectCallback<Hit> cb(filter, hit, &slots);
  world.QueryAABB(&cb, aabb);
  // The tree reports in an order that depends on its inner layout; sorting by slot makes results
  // repeatable.
  std::sort(slots.begin(), slots.end());
  return slots;
}

// Exact overlap of a query shape (in world space) against a fixture.
std::vector<uint32_t> CollectOverlaps(const b2World& world, const b2Shape& shape, QueryFilter filter) {
  // The query shape already has its position and angle in world space, so it is tested with an
  // identity transform, while each fixture uses that of its body.
  b2Transform identity;
  identity.SetIdentity();
  b2AABB aabb;
  shape.ComputeAABB(&aabb, identity, 0);
  return Collect(world, aabb, filter, [&shape, &identity](b2Fixture* f) {
    return b2TestOverlap(&shape, 0, f->GetShape(), 0, identity, f->GetBody()->GetTransform());
  });
}

// The value returned from ReportFixture steers the cast: -1 skips the fixture, 1 goes on with the
// full ray, and a fraction shortens the ray to that point.
class RayCallback final : public b2RayCastCallback {
 public:
  RayCallback(QueryFilter filter, bool all) : filter_(filter), all_(all) {}
  float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
    if (!filter_.Accepts(f)) return -1.0f;  // ignore and go on
    Hit h{SlotOf(f), FromB2(point), FromB2(normal), fraction};
    if (all_) {
      // Hits arrive in no particular order, so RayCastAll sorts them afterwards.
      hits.push_back(h);
      return 1.0f;
    }
    // Each new hit replaces the one before. If fixtures at 0.8 and then 0.3 are reported, the ray
    // is first cut to 0.8 and then to 0.3, so the hit left at the end is the nearest.
    hits.assign(1, h);
    return fraction;  // clip the ray: only nearer fixtures are reported from now on
  }

  struct Hit {
    uint32_t slot = 0;
    Vec2 point{};
    Vec2 normal{};
    float fraction = 0;
  };
  std::vector<Hit> hits;

 private:
  QueryFilter filter_;
  bool all_ = false;
};

}  // namespace

std::vector<ColliderId> PhysicsWorld::Impl::Handles(const std::vector<uint32_t>& slots) const {
  std::vector<ColliderId> out;
  out.reserve(slots.size());
  // The order of the slots is kept, so callers get the handles sorted by slot index.
  for (uint32_t s : slots) out.push_back(ColliderHandle(s));
  return out;
}

RayHit PhysicsWorld::Impl::MakeHit(uint32_t slot, Vec2 point, Vec2 normal, float fraction,
                                   float rayLength) const {
  const ColliderSlot& c = colliders[slot];
  RayHit hit;
  hit.collider = ColliderHandle(slot);
  hit.body = BodyHandle(c.body);
  hit.bodyKey = bodies[c.body].userKey;
  hit.colliderKey = c.def.userKey;
  hit.point = point;
  hit.normal = normal;
  hit.fraction = fraction;
  // Box2D gives the hit as a share of the ray: fraction 0.25 on an 8 m ray is a distance of 2 m.
  hit.distance = fraction * rayLength;
  return hit;
}

std::vector<ColliderId> PhysicsWorld::QueryPoint(Vec2 point, uint32_t layerMask, bool includeTriggers) const {
  if (!Finite(point)) {
    LogError("physics: QueryPoint needs a finite point");
    return {};
  }
  const b2Vec2 p = ToB2(point);
  // A point has no extent, so the search box gets a small margin to find candidates. The margin
  // does not widen the result, because TestPoint decides on the point itself.
  constexpr float kPad = 1e-4f;
  b2AABB aabb;
  aabb.lowerBound = p - b2Vec2(kPad, kPad);
  aabb.upperBound = p + b2Vec2(kPad, kPad);
  return impl_->Handles(Collect(impl_->world, aabb, {layerMask, includeTriggers},
                                [&p](b2Fixture* f) { return f->TestPoint(p); }));
}

std::vector<ColliderId> PhysicsWorld::QueryBox(Vec2 center, Vec2 size, float degrees, uint32_t layerMask,
                                               bool includeTriggers) const {
  if (!Finite(center) || !Finite(size) || !Finite(degrees) || size.x <= 0.0f || size.y <= 0.0f) {
    LogError("physics: QueryBox needs a finite centre and angle and a size > 0");
    return {};
  }
  b2PolygonShape box;
  // Centre and angle go into the polygon's vertices, which puts the box in world space as
  // CollectOverlaps expects.
  box.SetAsBox(size.x * 0.5f, size.y * 0.5f, ToB2(center), degrees * kDeg2Rad);
  box.m_radius = 0.0f;  // the query box is exact; only the colliders keep Box2D's polygon skin
  return impl_->Handles(CollectOverlaps(impl_->world, box, {layerMask, includeTriggers}));
}

std::vector<ColliderId> PhysicsWorld::QueryCircle(Vec2 center, float radius, uint32_t layerMask,
                                                  bool includeTriggers) const {
  if (!Finite(center) || !Finite(radius) || radius <= 0.0f) {
    LogError("physics: QueryCircle needs a finite centre and a radius > 0");
    return {};
  }
  b2CircleShape circle;
  // The centre is stored as the circle's local position, which equals its world position under the
  // identity transform.
  circle.m_p = ToB2(center);
  circle.m_radius = radius;
  return impl_->Handles(CollectOverlaps(impl_->world, circle, {layerMask, includeTriggers}));
}

namespace {

// Shared body of RayCast and RayCastAll; false when the segment is unusable.
bool CastRay(const b2World& world, Vec2 from, Vec2 to, RayCallback* cb) {
  if (!Finite(from) || !Finite(to)) {
    LogError("physics: ray ends must be finite");
    return false;
  }
  // Box2D's tree asserts on a zero-length ray; an empty segment simply hits nothing.
  if ((to - from).SqrLength() <= 1e-12f) return false;
  // The ends are finite here and more than a micrometre apart, since the limit of 1e-12 applies to
  // the squared length.
  world.RayCast(cb, ToB2(from), ToB2(to));
  return true;
}

}  // namespace

std::optional<RayHit> PhysicsWorld::RayCast(Vec2 from, Vec2 to, uint32_t layerMask,
                                            bool includeTriggers) const {
  RayCallback cb({layerMask, includeTriggers}, false);
  // A segment that cannot be cast and a ray that hits nothing both come back as nullopt; only
  // non-finite ends are logged.
  if (!CastRay(impl_->world, from, to, &cb) || cb.hits.empty()) return std::nullopt;
  const RayCallback::Hit& h = cb.hits.front();
  return impl_->MakeHit(h.slot, h.point, h.normal, h.fraction, (to - from).Length());
}

std::vector<RayHit> PhysicsWorld::RayCastAll(Vec2 from, Vec2 to, uint32_t layerMask,
                                             bool includeTriggers) const {
  RayCallback cb({layerMask, includeTriggers}, true);
  if (!CastRay(impl_->world, from, to, &cb)) return {};
  std::sort(cb.hits.begin(), cb.hits.end(), [](const RayCallback::Hit& a, const RayCallback::Hit& b) {
    // Hits at the same fraction are ordered by slot, so touching colliders come out in the same
    // order each time.
    return a.fraction != b.fraction ? a.fraction < b.fraction : a.slot < b.slot;
  });
  const float length = (to - from).Length();
  std::vector<RayHit> out;
  out.reserve(cb.hits.size());
  for (const RayCallback::Hit& h : cb.hits)
    out.push_back(impl_->MakeHit(h.slot, h.point, h.normal, h.fraction, length));
  return out;
}

}  // namespace eng
