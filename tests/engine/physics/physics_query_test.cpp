// Point, box, circle and ray queries of PhysicsWorld against a fixed scene.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/physics/physics_world.h"

namespace eng {
namespace {

constexpr uint32_t Bit(int layer) { return 1u << layer; }

// Layer 0: box A, 2 x 2 at the origin. Layer 1: circle B, r 1 at (4, 0).
// Layer 2: box C, 2 x 2 at (8, 0) turned 45 degrees (a diamond reaching 1.414 from its centre).
// Layer 3: trigger box D, 2 x 2 at (0, 4). Layer 4: circle G, r 0.5 at the origin, inside A.
// Never found: E (disabled collider at (0, -4)) and F (collider of a disabled body at (4, 4)).
class PhysicsQueries : public ::testing::Test {
 protected:
  void SetUp() override {
    A = Add({0, 0}, Box({2, 2}), 0);
    B = Add({4, 0}, Circle(1.0f), 1);
    C = Add({8, 0}, Box({2, 2}, 45.0f), 2);
    ColliderDef d = Box({2, 2});
    d.trigger = true;
    D = Add({0, 4}, d, 3);
    ColliderDef e = Box({2, 2});
    e.enabled = false;
    E = Add({0, -4}, e, 0);
    F = Add({4, 4}, Box({2, 2}), 0);
    w.SetEnabled(w.Body(F), false);
    G = Add({0, 0}, Circle(0.5f), 4);
  }

  static ColliderDef Box(Vec2 size, float angle = 0.0f) {
    ColliderDef d;
    d.size = size;
    d.angle = angle;
    return d;
  }
  static ColliderDef Circle(float r) {
    ColliderDef d;
    d.shape = ShapeType::Circle;
    d.radius = r;
    return d;
  }
  ColliderId Add(Vec2 at, ColliderDef d, int layer) {
    BodyDef bd;
    bd.position = at;
    bd.userKey = 1000 + static_cast<uint64_t>(names.size());
    d.layer = layer;
    d.userKey = 2000 + static_cast<uint64_t>(names.size());
    const ColliderId c = w.CreateCollider(w.CreateBody(bd), d);
    names.push_back(std::string(1, static_cast<char>('A' + names.size())));
    return c;
  }
  std::string Names(const std::vector<ColliderId>& ids) const {
    std::string s;
    for (const ColliderId& c : ids) s += names.at(c.index);
    return s;
  }
  std::string Names(const std::vector<RayHit>& hits) const {
    std::string s;
    for (const RayHit& h : hits) s += names.at(h.collider.index);
    return s;
  }

  PhysicsWorld w;
  std::vector<std::string> names;
  ColliderId A, B, C, D, E, F, G;
};

TEST_F(PhysicsQueries, PointProbes) {
  struct Probe {
    Vec2 p;
    uint32_t mask;
    bool triggers;
    const char* expected;
  };
  const Probe probes[] = {
      {{0.0f, 0.0f}, kAllLayers, true, "AG"},  // ordered by collider index
      {{0.0f, 0.0f}, Bit(4), true, "G"},
      {{0.0f, 0.0f}, ~(Bit(0) | Bit(4)), true, ""},
      {{0.8f, 0.8f}, kAllLayers, true, "A"},  // in A, outside G
      {{4.0f, 0.9f}, kAllLayers, true, "B"},
      {{4.8f, 0.8f}, kAllLayers, true, ""},  // in B's bounding box, outside the circle
      {{8.0f, 1.3f}, kAllLayers, true, "C"},
      {{8.9f, 0.9f}, kAllLayers, true, ""},  // in C's unrotated square, outside the diamond
      {{0.0f, 4.0f}, kAllLayers, true, "D"},
      {{0.0f, 4.0f}, kAllLayers, false, ""},
      {{0.0f, -4.0f}, kAllLayers, true, ""},  // disabled collider
      {{4.0f, 4.0f}, kAllLayers, true, ""},   // disabled body
  };
  for (const Probe& p : probes) {
    SCOPED_TRACE(testing::Message() << p.p.x << "," << p.p.y << " mask " << p.mask);
    EXPECT_EQ(Names(w.QueryPoint(p.p, p.mask, p.triggers)), p.expected);
  }
}

TEST_F(PhysicsQueries, BoxProbesUseTheOrientedBox) {
  struct Probe {
    Vec2 center, size;
    float degrees;
    uint32_t mask;
    bool triggers;
    const char* expected;
  };
  // A 6 x 0.2 bar through (2, 2): its bounding box covers A, B, D, F and G, the bar itself only
  // part of them, depending on which diagonal it lies on.
  const Probe probes[] = {
      {{2.0f, 0.0f}, {2.4f, 1.0f}, 0.0f, kAllLayers, true, "AB"},
      {{2.0f, 0.0f}, {1.5f, 1.0f}, 0.0f, kAllLayers, true, ""},
      {{2.0f, 2.0f}, {6.0f, 0.2f}, 45.0f, kAllLayers, true, "AG"},
      {{2.0f, 2.0f}, {6.0f, 0.2f}, -45.0f, kAllLayers, true, "BD"},
      {{2.0f, 2.0f}, {6.0f, 0.2f}, -45.0f, kAllLayers, false, "B"},
      {{2.0f, 2.0f}, {6.0f, 0.2f}, -45.0f, Bit(3), true, "D"},
      {{0.0f, -4.0f}, {3.0f, 3.0f}, 0.0f, kAllLayers, true, ""},
  };
  for (const Probe& p : probes) {
    SCOPED_TRACE(testing::Message() << p.center.x << "," << p.center.y << " @" << p.degrees);
    EXPECT_EQ(Names(w.QueryBox(p.center, p.size, p.degrees, p.mask, p.triggers)), p.expected);
  }
}

TEST_F(PhysicsQueries, CircleProbes) {
  struct Probe {
    Vec2 center;
    float radius;
    uint32_t mask;
    bool triggers;
    const char* expected;
  };
  const Probe probes[] = {
      {{2.0f, 0.0f}, 1.2f, kAllLayers, true, "AB"},
      {{2.0f, 0.0f}, 1.2f, Bit(1), true, "B"},
      {{2.0f, 0.0f}, 0.8f, kAllLayers, true, ""},
      {{1.8f, 1.8f}, 1.0f, kAllLayers, true, ""},  // bounding boxes overlap, A's corner is 1.13 away
      {{0.0f, 4.0f}, 0.1f, kAllLayers, true, "D"},
      {{0.0f, 4.0f}, 0.1f, kAllLayers, false, ""},
  };
  for (const Probe& p : probes) {
    SCOPED_TRACE(testing::Message() << p.center.x << "," << p.center.y << " r " << p.radius);
    EXPECT_EQ(Names(w.QueryCircle(p.center, p.radius, p.mask, p.triggers)), p.expected);
  }
}

TEST_F(PhysicsQueries, RayProbes) {
  struct Probe {
    Vec2 from, to;
    uint32_t mask;
    bool triggers;
    const char* all;     // every hit, nearest first
    Vec2 point, normal;  // of the first hit
    float distance;
  };
  const Probe probes[] = {
      {{-5, 0}, {12, 0}, kAllLayers, true, "AGBC", {-1, 0}, {-1, 0}, 4.0f},
      {{-5, 0}, {12, 0}, Bit(1) | Bit(2), true, "BC", {3, 0}, {-1, 0}, 8.0f},
      {{0, 10}, {0, -10}, kAllLayers, true, "DAG", {0, 5}, {0, 1}, 5.0f},
      {{0, 10}, {0, -10}, kAllLayers, false, "AG", {0, 1}, {0, 1}, 9.0f},
      {{0.8f, 0}, {5, 0}, kAllLayers, true, "B", {3, 0}, {-1, 0}, 2.2f},  // starts inside A
      {{-5, 10}, {12, 10}, kAllLayers, true, "", {}, {}, 0.0f},
  };
  for (const Probe& p : probes) {
    SCOPED_TRACE(testing::Message() << p.from.x << "," << p.from.y << " -> " << p.to.x << "," << p.to.y);
    const std::vector<RayHit> all = w.RayCastAll(p.from, p.to, p.mask, p.triggers);
    EXPECT_EQ(Names(all), p.all);
    for (size_t i = 1; i < all.size(); ++i) EXPECT_LE(all[i - 1].fraction, all[i].fraction);
    const std::optional<RayHit> first = w.RayCast(p.from, p.to, p.mask, p.triggers);
    ASSERT_EQ(first.has_value(), *p.all != '\0');
    if (!first) continue;
    EXPECT_EQ(first->collider, all.front().collider);
    EXPECT_NEAR(first->point.x, p.point.x, 1e-4f);
    EXPECT_NEAR(first->point.y, p.point.y, 1e-4f);
    EXPECT_NEAR(first->normal.x, p.normal.x, 1e-4f);
    EXPECT_NEAR(first->normal.y, p.normal.y, 1e-4f);
    EXPECT_NEAR(first->distance, p.distance, 1e-4f);
    EXPECT_NEAR(first->fraction, p.distance / (p.to - p.from).Length(), 1e-5f);
    EXPECT_EQ(first->body, w.Body(first->collider));
    EXPECT_EQ(first->colliderKey, w.UserKey(first->collider));
    EXPECT_EQ(first->bodyKey, w.UserKey(first->body));
  }
}

TEST_F(PhysicsQueries, QueriesFollowChangesAndRejectBadInput) {
  // Moving, disabling and destroying take effect at once, without a step.
  w.SetPosition(w.Body(B), {20.0f, 0.0f});
  EXPECT_EQ(Names(w.QueryPoint({20.0f, 0.5f})), "B");
  w.SetEnabled(A, false);
  EXPECT_EQ(Names(w.QueryPoint({0.0f, 0.0f})), "G");
  w.SetEnabled(w.Body(F), true);
  EXPECT_EQ(Names(w.QueryPoint({4.0f, 4.0f})), "F");
  w.DestroyBody(w.Body(G));
  EXPECT_EQ(Names(w.QueryPoint({0.0f, 0.0f})), "");

  LogCapture log;
  EXPECT_FALSE(w.RayCast({1.0f, 1.0f}, {1.0f, 1.0f}).has_value()) << "an empty ray hits nothing";
  EXPECT_EQ(log.Errors(), 0);
  EXPECT_TRUE(w.RayCastAll({std::nanf(""), 0.0f}, {1.0f, 0.0f}).empty());
  EXPECT_TRUE(w.QueryPoint({INFINITY, 0.0f}).empty());
  EXPECT_TRUE(w.QueryBox({0.0f, 0.0f}, {0.0f, 1.0f}).empty());
  EXPECT_TRUE(w.QueryCircle({0.0f, 0.0f}, -1.0f).empty());
  EXPECT_EQ(log.Errors(), 4);
}

}  // namespace
}  // namespace eng
