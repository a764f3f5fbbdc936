/*
 * Tests how physics components tie game objects to bodies in a physics world. Each step starts
 * pending components, steps the physics system, updates the world and ends the frame, so destroyed
 * objects and moved transforms are seen by later steps. Contacts are observed through a counting
 * component placed on either side, and shapes through point queries on the physics world itself.
 */
#include "engine/runtime/physics_components.h"

#include <gtest/gtest.h>

#include "engine/core/registry.h"
#include "engine/core/world.h"

namespace eng {
namespace {

// Tallies contact callbacks, keeping trigger and collision events apart, whichever collider is on
// the other side.
struct Counter : Component, IContactHandler {
  int enters = 0, exits = 0, hits = 0, ends = 0;
  void OnTriggerEnter2D(Collider2D*) override { enters++; }
  void OnTriggerExit2D(Collider2D*) override { exits++; }
  void OnCollisionEnter2D(Collider2D*) override { hits++; }
  void OnCollisionExit2D(Collider2D*) override { ends++; }
};

struct PhysicsScene : ::testing::Test {
  // The systems outlive the world: objects going at the end still reach them.
  PhysicsWorld physics;
  // Holds a reference to the physics world, which therefore has to be declared before it.
  PhysicsSystem system{physics};
  World world;
  PhysicsScene() { world.SetService<PhysicsSystem>(&system); }
  void Steps(int n) {
    for (int i = 0; i < n; i++) {
      world.StartPending();
      system.Step(world);
      world.Update();
      world.EndFrame();
    }
  }
  GameObject* Ball(Vec3 at, float radius = 0.5f) {
    GameObject* b = world.Create("Ball");
    b->SetPosition(at);
    b->AddComponent<Rigidbody2D>();
    b->AddComponent<CircleCollider2D>()->SetRadius(radius);
    return b;
  }
};

TEST_F(PhysicsScene, FallingBallFollowsItsBodyAndLandsOnAStaticBox) {
  GameObject* floor = world.Create("Floor");
  floor->SetPosition({0, -3, 0});
  floor->AddComponent<BoxCollider2D>()->SetSize({10, 1});
  auto* floorCount = floor->AddComponent<Counter>();
  GameObject* ball = Ball({0, 2, 5});
  auto* count = ball->AddComponent<Counter>();
  Steps(180);
  // The box is 1 high and centred at -3, so its top is at -2.5; adding the radius 0.5 puts the
  // centre at -2.
  EXPECT_NEAR(ball->Position().y, -2.0f, 0.05f) << "rests on the floor's top at -2.5 plus its radius";
  EXPECT_FLOAT_EQ(ball->Position().z, 5) << "depth is the object's own";
  EXPECT_EQ(count->hits, 1);
  EXPECT_EQ(floorCount->hits, 1);
}

TEST_F(PhysicsScene, ObjectScaleScalesTheShapeAndMovingTheObjectTeleportsTheBody) {
  GameObject* ball = world.Create("Big");
  ball->SetLocalScale({2, 2, 1});
  auto* rb = ball->AddComponent<Rigidbody2D>();
  ball->AddComponent<CircleCollider2D>()->SetRadius(0.5f);
  rb->SetGravityScale(0);
  Steps(1);
  // A point 0.9 away would miss a circle that ignored the scale and kept its radius of 0.5.
  EXPECT_EQ(physics.QueryPoint({0.9f, 0}).size(), 1u) << "radius 0.5 at scale 2 reaches 1";
  ball->SetPosition({10, 0, 0});
  Steps(1);
  EXPECT_EQ(physics.QueryPoint({10.9f, 0}).size(), 1u);
  // The old place must be empty too: the body has moved and left no shape behind.
  EXPECT_TRUE(physics.QueryPoint({0.5f, 0}).empty());
}

TEST_F(PhysicsScene, TriggersReportEnterAndExitAndDestructionEndsContacts) {
  GameObject* zone = world.Create("Zone");
  auto* box = zone->AddComponent<BoxCollider2D>();
  box->SetSize({4, 1});
  box->SetTrigger(true);
  auto* zoneCount = zone->AddComponent<Counter>();
  GameObject* floor = world.Create("Floor");
  floor->SetPosition({0, -10, 0});
  floor->AddComponent<BoxCollider2D>()->SetSize({10, 1});
  auto* floorCount = floor->AddComponent<Counter>();
  GameObject* ball = Ball({0, 3, 0}, 0.25f);
  Steps(180);
  EXPECT_EQ(zoneCount->enters, 1);
  EXPECT_EQ(zoneCount->exits, 1);
  // The floor's top is at -9.5 and the radius is 0.25, hence -9.25.
  EXPECT_NEAR(ball->Position().y, -9.25f, 0.05f) << "a trigger never holds anything up; the floor does";
  EXPECT_EQ(floorCount->hits, 1);
  world.Destroy(ball);
  Steps(2);
  EXPECT_EQ(floorCount->ends, 1);
  // The two left belong to the zone and the floor, which have colliders but no Rigidbody2D.
  EXPECT_EQ(physics.BodyCount(), 2) << "the ball's body went with it";
}

TEST_F(PhysicsScene, DisabledColliderStopsTouching) {
  GameObject* floor = world.Create("Floor");
  floor->SetPosition({0, -1, 0});
  floor->AddComponent<BoxCollider2D>()->SetSize({10, 1});
  GameObject* ball = Ball({0, 0, 0});
  Steps(60);
  float rest = ball->Position().y;
  // The ball is already at rest here, so losing its support has to set it falling again.
  floor->SetActive(false);
  Steps(30);
  EXPECT_LT(ball->Position().y, rest - 0.5f);
}

}  // namespace
}  // namespace eng
