// Simulation, events and handles of PhysicsWorld.
#include "engine/physics/physics_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "engine/core/log.h"
#include "tests/engine/physics/physics_fixtures.h"

namespace eng {
namespace {

using physics_test::Ball;
using physics_test::Ground;
using physics_test::kDt;
using physics_test::PairChecker;
using physics_test::StepFor;
using physics_test::Thing;

// Matches the collider on either side of the pair and adds at most one for each event.
int CountWith(const std::vector<ContactEvent>& events, ColliderId c) {
  int n = 0;
  for (const ContactEvent& e : events) n += (e.colliderA == c || e.colliderB == c) ? 1 : 0;
  return n;
}

// The ball's lower edge starts 4.5 above the ground's top face at y = 0, so at rest its centre
// sits one radius up, at 0.5.
TEST(PhysicsContacts, FallingBallLandsOnGroundAndRests) {
  struct Case {
    float restitution;
    int minBegins, maxBegins;
  };
  // A dead ball touches once and stays; a bouncy one leaves and comes back several times before
  // Box2D's restitution threshold lets it settle.
  for (const Case& c : {Case{0.0f, 1, 1}, Case{0.8f, 4, 40}}) {
    SCOPED_TRACE(c.restitution);
    PhysicsWorld w;
    const Thing ground = Ground(w);
    ColliderDef cd;
    cd.restitution = c.restitution;
    const Thing ball = Ball(w, {0.0f, 5.0f}, 0.5f, 2, cd);
    PairChecker pairs;
    int begins = 0;
    // 720 steps of 1/60 s are 12 s, long enough for the bouncy ball to settle too.
    for (int i = 0; i < 12 * 60; ++i) {
      w.Step(kDt);
      // The event lists describe the latest step, so the checker has to read them after every step
      // or it would lose track of open pairs.
      pairs.Read(w);
      for (const ContactEvent& e : w.ContactBegins()) {
        ++begins;
        // The ground was created first, so it is A and the normal points up towards the ball.
        EXPECT_EQ(e.colliderA, ground.collider);
        EXPECT_EQ(e.colliderB, ball.collider);
        // Ground uses body key 1 and Ball gets 2; both helpers derive the collider key as ten
        // times the body key, hence 10 and 20 below.
        EXPECT_EQ(e.bodyKeyA, 1u);
        EXPECT_EQ(e.bodyKeyB, 2u);
        EXPECT_EQ(e.colliderKeyA, 10u);
        EXPECT_EQ(e.colliderKeyB, 20u);
        EXPECT_NEAR(e.normal.x, 0.0f, 1e-4f);
        EXPECT_NEAR(e.normal.y, 1.0f, 1e-4f);
        EXPECT_NEAR(e.point.y, 0.0f, 0.05f);
      }
      EXPECT_TRUE(w.TriggerEnters().empty());
    }
    EXPECT_GE(begins, c.minBegins);
    EXPECT_LE(begins, c.maxBegins);
    EXPECT_EQ(pairs.Problems(), "");
    EXPECT_EQ(pairs.OpenSolid(), 1u) << "the ball ends up resting on the ground";
    // The tolerance leaves room for the small overlap Box2D allows between resting shapes.
    EXPECT_NEAR(w.Position(ball.body).y, 0.5f, 0.02f);
    EXPECT_NEAR(w.Velocity(ball.body).y, 0.0f, 1e-3f);
  }
}

// The zone spans y -0.5 to 0.5. The ball, radius 0.5 from y = 3, reaches it after falling 2 (about
// 0.64 s) and leaves it after falling 4 (about 0.9 s), so both events fit into the 1.5 s run.
TEST(PhysicsContacts, BallFallsThroughTriggerWithEnterAndExitOnly) {
  PhysicsWorld w;
  // The body type is left at its default, static, so gravity does not move the zone.
  BodyDef zone;
  zone.userKey = 7;
  const BodyId zoneBody = w.CreateBody(zone);
  ColliderDef tcd;
  tcd.size = {4.0f, 1.0f};
  tcd.trigger = true;
  const ColliderId trigger = w.CreateCollider(zoneBody, tcd);
  const Thing ball = Ball(w, {0.0f, 3.0f});

  int enters = 0, exits = 0, enterStep = -1, exitStep = -1;
  const int steps = 90;
  for (int i = 0; i < steps; ++i) {
    w.Step(kDt);
    // A pair with a trigger in it must stay out of the solid contact lists.
    EXPECT_TRUE(w.ContactBegins().empty());
    for (const ContactEvent& e : w.TriggerEnters()) {
      ++enters;
      enterStep = i;
      EXPECT_EQ(e.colliderA, trigger) << "the trigger is always A";
      EXPECT_EQ(e.colliderB, ball.collider);
      EXPECT_EQ(e.bodyKeyA, 7u);
    }
    for (const ContactEvent& e : w.TriggerExits()) {
      ++exits;
      exitStep = i;
      EXPECT_EQ(e.colliderA, trigger);
    }
  }
  EXPECT_EQ(enters, 1);
  EXPECT_EQ(exits, 1);
  // Both start at -1, so this also fails when neither event arrived. The strict comparison demands
  // that the exit comes in a later step than the enter.
  EXPECT_LT(enterStep, exitStep);
  // No response at all: the ball is in exact free fall.
  const float expectedVy = -9.81f * kDt * steps;
  // 90 steps of 1/60 s give -9.81 * 1.5 = -14.715; a push from the zone would change that.
  EXPECT_NEAR(w.Velocity(ball.body).y, expectedVy, 1e-3f);
  EXPECT_LT(w.Position(ball.body).y, -2.0f);
}

// The ball needs a fall of 1.5 to touch, about 0.55 s, and the run lasts 2 s. It then either rests
// at about 0.5 or is far below zero, so the sign of y tells the two outcomes apart.
TEST(PhysicsLayers, MatrixDecidesWhetherBallLands) {
  struct Case {
    bool collide;
    bool lands;
  };
  for (const Case& c : {Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(c.collide);
    PhysicsWorld w;
    const Thing ground = Ground(w);
    w.SetLayer(ground.collider, 1);
    ColliderDef cd;
    cd.layer = 2;
    const Thing ball = Ball(w, {0.0f, 2.0f}, 0.5f, 2, cd);
    w.SetLayersCollide(1, 2, c.collide);
    // Set as (1, 2) and read as (2, 1), so a matrix that stored one direction only would fail.
    EXPECT_EQ(w.LayersCollide(2, 1), c.collide) << "the matrix is symmetric";
    EXPECT_TRUE(w.LayersCollide(1, 1));
    // Bit n of a layer's mask says whether it collides with layer n; here bit 2 of layer 1's mask
    // must follow the setting.
    EXPECT_EQ((w.LayerMask(1) >> 2) & 1u, c.collide ? 1u : 0u);
    int begins = 0;
    for (int i = 0; i < 120; ++i) {
      w.Step(kDt);
      begins += static_cast<int>(w.ContactBegins().size());
    }
    EXPECT_EQ(begins, c.lands ? 1 : 0);
    EXPECT_EQ(w.Position(ball.body).y > 0.0f, c.lands);
  }
}

TEST(PhysicsLayers, MatrixChangeAppliesToExistingPairsOnNextStep) {
  PhysicsWorld w;
  const Thing ground = Ground(w);
  w.SetLayer(ground.collider, 1);
  ColliderDef cd;
  cd.layer = 2;
  const Thing ball = Ball(w, {0.0f, 0.5f}, 0.5f, 2, cd);
  // The ball starts just touching, and a second of steps makes the contact an old, settled one
  // before the matrix changes.
  StepFor(w, 1.0f);
  ASSERT_EQ(w.ContactEnds().size(), 0u);

  // Resting pair: filtering it out ends it on the very next step and the ball drops.
  w.SetLayersCollide(1, 2, false);
  w.Step(kDt);
  ASSERT_EQ(w.ContactEnds().size(), 1u);
  EXPECT_EQ(w.ContactEnds()[0].colliderB, ball.collider);
  StepFor(w, 0.5f);
  // Half a second of free fall is about 1.2, enough to carry the centre from 0.5 to below the
  // ground's top face.
  EXPECT_LT(w.Position(ball.body).y, 0.0f);

  // A trigger overlapping a floating ball: allowing the pair reports the enter on the next step.
  PhysicsWorld t;
  BodyDef zb;
  ColliderDef zone;
  zone.trigger = true;
  zone.layer = 3;
  zone.size = {2.0f, 2.0f};
  t.CreateCollider(t.CreateBody(zb), zone);
  // Forbidden before the ball exists, so no step can report an enter before the pair is allowed.
  t.SetLayersCollide(3, 2, false);
  const Thing floater = Ball(t, {0.0f, 0.0f}, 0.5f, 2, cd);
  // Without gravity the ball stays at the origin inside the zone, so the later enter can come only
  // from the matrix change.
  t.SetGravityScale(floater.body, 0.0f);
  StepFor(t, 1.0f);
  EXPECT_TRUE(t.TriggerEnters().empty());
  t.SetLayersCollide(3, 2, true);
  t.Step(kDt);
  EXPECT_EQ(t.TriggerEnters().size(), 1u);
}

// Here the matrix stays as it is and the collider moves to a layer that the ground's layer does
// not meet. The existing contact must be filtered again just as after a matrix change.
TEST(PhysicsLayers, ColliderLayerChangeRefilters) {
  PhysicsWorld w;
  w.SetLayersCollide(0, 5, false);
  Ground(w);
  const Thing ball = Ball(w, {0.0f, 0.5f});
  StepFor(w, 0.5f);
  w.SetLayer(ball.collider, 5);
  EXPECT_EQ(w.Layer(ball.collider), 5);
  w.Step(kDt);
  EXPECT_EQ(w.ContactEnds().size(), 1u);
  StepFor(w, 0.5f);
  EXPECT_LT(w.Position(ball.body).y, 0.0f);
}

// Every way of breaking a resting pair reports exactly one end on the next step, carrying the
// keys, and the pair never shows up again while it stays broken.
TEST(PhysicsEvents, BreakingAPairEndsItOnce) {
  // `breakIt` receives the ball, and `trigger` chooses whether the pair it breaks is an overlap or
  // a solid contact.
  struct Case {
    const char* name;
    bool trigger;
    std::function<void(PhysicsWorld&, const Thing&)> breakIt;
  };
  const std::vector<Case> cases = {
      {"destroy collider", false, [](PhysicsWorld& w, const Thing& b) { w.DestroyCollider(b.collider); }},
      {"destroy body", false, [](PhysicsWorld& w, const Thing& b) { w.DestroyBody(b.body); }},
      {"disable collider", false, [](PhysicsWorld& w, const Thing& b) { w.SetEnabled(b.collider, false); }},
      {"disable body", false, [](PhysicsWorld& w, const Thing& b) { w.SetEnabled(b.body, false); }},
      {"make kinematic", false,
       [](PhysicsWorld& w, const Thing& b) { w.SetType(b.body, BodyType::Kinematic); }},
      {"destroy in trigger", true, [](PhysicsWorld& w, const Thing& b) { w.DestroyBody(b.body); }},
      {"disable in trigger", true, [](PhysicsWorld& w, const Thing& b) { w.SetEnabled(b.collider, false); }},
      {"disable body in trigger", true, [](PhysicsWorld& w, const Thing& b) { w.SetEnabled(b.body, false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsWorld w;
    const Thing ground = Ground(w);
    // Switched before the first step, so the pair opens as a trigger overlap and no solid contact
    // comes first.
    if (c.trigger) w.SetTrigger(ground.collider, true);
    // At 0.45 the ball of radius 0.5 overlaps the ground by 0.05, so the pair opens without a
    // fall.
    const Thing ball = Ball(w, {0.0f, 0.45f});
    // With gravity the ball would sink through the trigger and could leave it by itself, which
    // would hide what `breakIt` did.
    if (c.trigger) w.SetGravityScale(ball.body, 0.0f);
    PairChecker pairs;
    for (int i = 0; i < 30; ++i) {
      w.Step(kDt);
      pairs.Read(w);
    }
    // Exactly one pair must be open before the break; otherwise the single end expected below
    // would prove nothing.
    ASSERT_EQ(pairs.Opened(), 1);
    c.breakIt(w, ball);
    w.Step(kDt);
    // A copy, so the checks do not depend on lists that later steps refill.
    const std::vector<ContactEvent> ends = c.trigger ? w.TriggerExits() : w.ContactEnds();
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].colliderA, ground.collider);
    EXPECT_EQ(ends[0].colliderB, ball.collider);
    // In the destroy cases the ball is gone by now, so the keys in the event are what still
    // identifies it.
    EXPECT_EQ(ends[0].bodyKeyB, 2u);
    EXPECT_EQ(ends[0].colliderKeyB, 20u);
    // The step that carries the end has to reach the checker as well, or the pair would count as
    // open to the finish.
    pairs.Read(w);
    for (int i = 0; i < 30; ++i) {
      w.Step(kDt);
      pairs.Read(w);
    }
    // Still one after 30 more steps: no broken pair was opened again.
    EXPECT_EQ(pairs.Opened(), 1);
    EXPECT_EQ(pairs.Problems(), "");
    EXPECT_EQ(pairs.OpenSolid() + pairs.OpenTrigger(), 0u);
  }
}

// The switch moves one pair between two kinds of event. The same step must close it as a contact
// and open it as a trigger overlap, without the ball having moved away.
TEST(PhysicsEvents, TurningSolidIntoTriggerEndsContactAndEnters) {
  PhysicsWorld w;
  const Thing ground = Ground(w);
  const Thing ball = Ball(w, {0.0f, 0.5f});
  StepFor(w, 0.5f);
  w.SetTrigger(ground.collider, true);
  EXPECT_TRUE(w.Trigger(ground.collider));
  w.Step(kDt);
  EXPECT_EQ(w.ContactEnds().size(), 1u);
  EXPECT_EQ(w.TriggerEnters().size(), 1u);
  EXPECT_EQ(w.TriggerEnters()[0].colliderA, ground.collider);
  StepFor(w, 0.5f);
  EXPECT_LT(w.Position(ball.body).y, 0.0f) << "a trigger does not hold the ball";
}

// A sleeping body is not simulated, so a collider that appears on top of one could go unnoticed
// until something else woke it. Both a trigger and a solid collider must be reported in the first
// step after enabling.
TEST(PhysicsEvents, EnablingInsideASleepingBodyEntersOnNextStep) {
  struct Case {
    bool trigger;
  };
  for (const Case& c : {Case{true}, Case{false}}) {
    SCOPED_TRACE(c.trigger);
    PhysicsWorld w;
    Ground(w);
    const Thing ball = Ball(w, {0.0f, 0.5f});
    StepFor(w, 3.0f);
    ASSERT_FALSE(w.Awake(ball.body)) << "the resting ball must be asleep for this test";

    BodyDef zb;
    zb.position = {0.0f, 0.5f};
    ColliderDef zone;
    zone.trigger = c.trigger;
    // Created disabled so that creation itself cannot open the pair; the half second of steps
    // below confirms this for the trigger lists.
    zone.enabled = false;
    const ColliderId z = w.CreateCollider(w.CreateBody(zb), zone);
    StepFor(w, 0.5f);
    EXPECT_TRUE(w.TriggerEnters().empty());
    // The one collider found at this point is the ball's.
    EXPECT_TRUE(w.QueryPoint({0.0f, 0.5f}).size() == 1u) << "a disabled collider is not queried";
    w.SetEnabled(z, true);
    EXPECT_TRUE(w.Enabled(z));
    w.Step(kDt);
    // Static against a static box never pairs; only the ball can meet the new collider.
    const std::vector<ContactEvent> got = c.trigger ? w.TriggerEnters() : w.ContactBegins();
    ASSERT_EQ(got.size(), 1u);
    // A trigger takes side A whatever its age. Between two solids the collider created first is A,
    // which is the ball here.
    EXPECT_EQ(got[0].colliderA, c.trigger ? z : ball.collider);
  }
}

TEST(PhysicsHandles, DestroyedHandlesReadInvalidAndAreHarmless) {
  PhysicsWorld w;
  const Thing ground = Ground(w);
  const Thing ball = Ball(w, {0.0f, 3.0f});
  const ColliderId extra = w.CreateCollider(ball.body, ColliderDef{});
  EXPECT_EQ(w.BodyCount(), 2);
  EXPECT_EQ(w.ColliderCount(), 3);
  // The list keeps creation order, so the ball's own circle comes before the extra box.
  EXPECT_EQ(w.Colliders(ball.body), (std::vector<ColliderId>{ball.collider, extra}));

  // Destroying a body takes its colliders with it, so both collider handles die and the count
  // drops from 3 to 1.
  w.DestroyBody(ball.body);
  EXPECT_FALSE(w.IsValid(ball.body));
  EXPECT_FALSE(w.IsValid(ball.collider));
  EXPECT_FALSE(w.IsValid(extra));
  EXPECT_EQ(w.BodyCount(), 1);
  EXPECT_EQ(w.ColliderCount(), 1);

  // Every call on the dead handles is a no-op returning defaults.
  w.SetPosition(ball.body, {1.0f, 1.0f});
  w.AddImpulse(ball.body, {1.0f, 0.0f});
  w.SetEnabled(ball.collider, true);
  w.SetUserKey(ball.collider, 99);
  w.DestroyCollider(extra);
  w.DestroyBody(ball.body);
  EXPECT_EQ(w.Position(ball.body), Vec2{});
  EXPECT_EQ(w.UserKey(ball.body), 0u);
  EXPECT_EQ(w.Body(ball.collider), BodyId{});
  EXPECT_TRUE(w.Colliders(ball.body).empty());
  EXPECT_FALSE(w.IsValid(BodyId{}));
  EXPECT_FALSE(w.IsValid(ColliderId{}));
  // An index far beyond the slots in use must be rejected before it is looked up.
  EXPECT_FALSE(w.IsValid(BodyId{12345, 1}));

  // The slot is reused under a new generation; the old handle does not reach the new body.
  BodyDef bd;
  bd.type = BodyType::Dynamic;
  bd.position = {5.0f, 5.0f};
  const BodyId fresh = w.CreateBody(bd);
  EXPECT_EQ(fresh.index, ball.body.index);
  // The index is the same, so the generation is the sole difference between the old handle and the
  // new one.
  EXPECT_NE(fresh.generation, ball.body.generation);
  w.SetPosition(ball.body, {0.0f, 0.0f});
  EXPECT_EQ(w.Position(fresh), (Vec2{5.0f, 5.0f}));
  EXPECT_TRUE(w.IsValid(ground.collider));
}

// The balls have equal height and radius and stand 4 apart, so they land in the same step and do
// not touch each other. Destroying one then shows what happens to its unread begin while the other
// serves as a control.
TEST(PhysicsHandles, EventsForDestroyedCollidersAreNotReported) {
  PhysicsWorld w;
  Ground(w);
  const Thing a = Ball(w, {-2.0f, 2.0f}, 0.5f, 2);
  const Thing b = Ball(w, {2.0f, 2.0f}, 0.5f, 3);
  std::vector<ContactEvent> begins;
  while (begins.empty()) {
    w.Step(kDt);
    // Taken by value, so this copy would keep the dead ball's event; the list has to be fetched
    // again after the destruction.
    begins = w.ContactBegins();
  }
  ASSERT_EQ(begins.size(), 2u) << "both balls land in the same step";

  // Destroyed before the events were read: its begin is gone, the other ball's stays.
  w.DestroyBody(a.body);
  begins = w.ContactBegins();
  ASSERT_EQ(begins.size(), 1u);
  EXPECT_EQ(begins[0].colliderB, b.collider);

  // The ground still learns that the pair ended, once, with the keys of the vanished ball.
  w.Step(kDt);
  ASSERT_EQ(w.ContactEnds().size(), 1u);
  EXPECT_EQ(w.ContactEnds()[0].bodyKeyB, 2u);
  // The handle in the event is already stale, so a listener must go by the keys to know which ball
  // left.
  EXPECT_FALSE(w.IsValid(w.ContactEnds()[0].colliderB));
  for (int i = 0; i < 60; ++i) {
    w.Step(kDt);
    // The end was reported in the step above; 60 further steps must not mention the collider
    // again.
    EXPECT_EQ(CountWith(w.ContactBegins(), a.collider) + CountWith(w.ContactEnds(), a.collider), 0);
  }
}

// Random creation, destruction and switching must never break the begin/end pairing, and
// destroying everything closes every pair.
TEST(PhysicsEvents, PairingSurvivesChurn) {
  // The generator changes `seed` as it runs. The trace is recorded first, so a failure names the
  // starting value that reproduces the run.
  for (uint32_t seed : {12345u, 777u, 4242u}) {
    SCOPED_TRACE(seed);
    PhysicsWorld w;
    Ground(w, 0.0f, 12.0f);
    // A linear congruential generator whose arithmetic wraps at 32 bits, so a seed gives the same
    // sequence on every platform. The low 8 bits are dropped because they repeat with short
    // periods. `n` must not be zero.
    auto next = [&seed](uint32_t n) {
      seed = seed * 1664525u + 1013904223u;
      return (seed >> 8) % n;
    };
    std::vector<Thing> things;  // destroyed ones stay: calls on them must be harmless
    PairChecker pairs;
    for (int step = 0; step < 900; ++step) {
      // Spawning every third step up to 40 live bodies, the ground included, keeps the scene
      // crowded while others are destroyed.
      if (step % 3 == 0 && w.BodyCount() < 40) {
        ColliderDef cd;
        cd.trigger = next(5) == 0;
        cd.layer = static_cast<int>(next(3));
        // x is a whole number from -5 to 4, inside the 12-wide ground. The step number makes each
        // body key different.
        things.push_back(Ball(w, {static_cast<float>(next(10)) - 5.0f, 6.0f}, 0.4f, 100 + step, cd));
      }
      if (step % 2 == 0 && !things.empty()) {
        // The reference stays valid through the switch because nothing is added to the vector
        // there.
        const Thing& t = things[next(static_cast<uint32_t>(things.size()))];
        switch (next(10)) {
          case 0:
            w.DestroyCollider(t.collider);
            break;
          case 1:
            w.DestroyBody(t.body);
            break;
          case 2:
            // On a destroyed handle both the read and the write do nothing harmful, so no liveness
            // check is needed before picking a victim.
            w.SetEnabled(t.collider, !w.Enabled(t.collider));
            break;
          case 3:
            w.SetEnabled(t.body, !w.Enabled(t.body));
            break;
          case 4:
            w.SetTrigger(t.collider, !w.Trigger(t.collider));
            break;
          case 5:
            // Changes layer 0 against 0, 1 or 2, so pairs that already exist can be filtered out
            // or allowed again in the middle of the run.
            w.SetLayersCollide(0, static_cast<int>(next(3)), next(2) == 0);
            break;
          case 6:
            w.SetType(t.body, next(2) ? BodyType::Dynamic : BodyType::Kinematic);
            break;
          case 7:
            w.SetLayer(t.collider, static_cast<int>(next(3)));
            break;
          case 8:
            // A jump to y = 1 can drop the body straight into others or pull it out of its current
            // pairs.
            w.SetPosition(t.body, {static_cast<float>(next(10)) - 5.0f, 1.0f});
            break;
          // The value 9 changes nothing, so some steps run undisturbed.
          default:
            break;
        }
      }
      w.Step(kDt);
      pairs.Read(w);
    }
    EXPECT_GT(pairs.Opened(), 50) << "the churn must actually make pairs";
    // Includes handles destroyed during the run, for which this is a no-op. The ground stays, so
    // the pairs are closed from the balls' side.
    for (const Thing& t : things) w.DestroyBody(t.body);
    // Ends are delivered by a step, so without this one the checker would still hold the last
    // pairs open.
    w.Step(kDt);
    pairs.Read(w);
    EXPECT_EQ(pairs.Problems(), "");
    EXPECT_EQ(pairs.OpenSolid() + pairs.OpenTrigger(), 0u);
  }
}

// For scale 1, 60 steps give dt^2 * n * (n + 1) / 2 = 0.508, so the body falls 4.99 to about 5.01.
// The textbook 4.905 would miss the tolerance. A negative scale makes it rise.
TEST(PhysicsBodies, GravityScaleFollowsExactIntegration) {
  for (float scale : {0.0f, 1.0f, -0.5f}) {
    SCOPED_TRACE(scale);
    PhysicsWorld w;
    BodyDef bd;
    bd.type = BodyType::Dynamic;
    bd.position = {0.0f, 10.0f};
    bd.gravityScale = scale;
    const BodyId b = w.CreateBody(bd);
    w.CreateCollider(b, ColliderDef{});
    const int n = 60;
    for (int i = 0; i < n; ++i) w.Step(kDt);
    // Box2D integrates velocity first, then position: y_n = y0 + g s dt^2 n (n + 1) / 2.
    const float g = -9.81f * scale;
    EXPECT_NEAR(w.Velocity(b).y, g * kDt * n, 1e-3f);
    EXPECT_NEAR(w.Position(b).y, 10.0f + g * kDt * kDt * n * (n + 1) / 2.0f, 1e-3f);
    EXPECT_FLOAT_EQ(w.GravityScale(b), scale);
  }
  // A changed gravity also pulls bodies that had gone to sleep on the ground.
  PhysicsWorld w;
  EXPECT_EQ(w.Gravity(), (Vec2{0.0f, -9.81f}));
  Ground(w);
  const Thing ball = Ball(w, {0.0f, 0.5f});
  StepFor(w, 3.0f);
  // Without this the check below could pass on a ball that was awake all along.
  ASSERT_FALSE(w.Awake(ball.body));
  w.SetGravity({0.0f, 9.81f});
  EXPECT_EQ(w.Gravity(), (Vec2{0.0f, 9.81f}));
  StepFor(w, 1.0f);
  // One second of upward pull lifts the ball about 4.99 from 0.5, to roughly 5.5.
  EXPECT_GT(w.Position(ball.body).y, 4.0f);
}

TEST(PhysicsBodies, MotionControlsUseDegreesAndSI) {
  // No gravity, so the body's motion comes from the calls under test alone.
  PhysicsWorld w({0.0f, 0.0f});
  BodyDef bd;
  bd.type = BodyType::Dynamic;
  const BodyId b = w.CreateBody(bd);
  ColliderDef cd;
  cd.size = {2.0f, 1.0f};  // 2 kg at density 1
  w.CreateCollider(b, cd);
  EXPECT_FLOAT_EQ(w.Mass(b), 2.0f);

  w.SetAngle(b, 90.0f);
  EXPECT_NEAR(w.Angle(b), 90.0f, 1e-4f);
  w.SetAngularVelocity(b, 45.0f);
  EXPECT_NEAR(w.AngularVelocity(b), 45.0f, 1e-4f);
  StepFor(w, 1.0f);
  // A quarter turn plus one second at 45 degrees per second.
  EXPECT_NEAR(w.Angle(b), 135.0f, 0.01f);

  w.SetAngularVelocity(b, 0.0f);
  w.SetTransform(b, {3.0f, -2.0f}, 0.0f);
  EXPECT_EQ(w.Position(b), (Vec2{3.0f, -2.0f}));
  w.AddImpulse(b, {4.0f, 0.0f});  // dv = J / m
  // 4 N s on 2 kg changes the speed by 2 m/s at once, without a step.
  EXPECT_NEAR(w.Velocity(b).x, 2.0f, 1e-5f);
  w.SetVelocity(b, {0.0f, 0.0f});
  w.AddForce(b, {120.0f, 0.0f});  // one step: dv = F dt / m
  w.Step(kDt);
  // 120 N for 1/60 s on 2 kg gives 120 / 60 / 2 = 1 m/s. Unlike an impulse, a force shows only
  // after a step.
  EXPECT_NEAR(w.Velocity(b).x, 1.0f, 1e-4f);
  w.Step(kDt);
  EXPECT_NEAR(w.Velocity(b).x, 1.0f, 1e-4f) << "forces last one step";

  // An off-centre impulse spins a free body but not one with fixed rotation.
  w.AddImpulseAtPoint(b, {0.0f, 1.0f}, w.Position(b) + Vec2{1.0f, 0.0f});
  // The push acts 1 m from the centre. The box's inertia is 2 * (2^2 + 1^2) / 12 = 0.83, so it
  // spins at 1.2 rad/s, about 69 degrees per second.
  EXPECT_GT(w.AngularVelocity(b), 1.0f);
  w.SetAngularVelocity(b, 0.0f);
  w.SetFixedRotation(b, true);
  EXPECT_TRUE(w.FixedRotation(b));
  w.AddImpulseAtPoint(b, {0.0f, 1.0f}, w.Position(b) + Vec2{1.0f, 0.0f});
  EXPECT_FLOAT_EQ(w.AngularVelocity(b), 0.0f);

  w.SetBullet(b, true);
  EXPECT_TRUE(w.Bullet(b));
  w.SetLinearDamping(b, 0.5f);
  EXPECT_FLOAT_EQ(w.LinearDamping(b), 0.5f);
  w.SetUserKey(b, 42);
  EXPECT_EQ(w.UserKey(b), 42u);

  // A kinematic body moves by its velocity alone.
  BodyDef kd;
  kd.type = BodyType::Kinematic;
  kd.velocity = {1.0f, 0.0f};
  const BodyId k = w.CreateBody(kd);
  // Switched on only now, so that an unchanged y shows that the kinematic body ignores it.
  w.SetGravity({0.0f, -9.81f});
  StepFor(w, 1.0f);
  EXPECT_NEAR(w.Position(k).x, 1.0f, 1e-4f);
  EXPECT_NEAR(w.Position(k).y, 0.0f, 1e-6f);
  EXPECT_EQ(w.Type(k), BodyType::Kinematic);
}

TEST(PhysicsBodies, ColliderSettingsReadBack) {
  PhysicsWorld w;
  const Thing ball = Ball(w, {0.0f, 0.0f}, 1.0f);
  w.SetDensity(ball.collider, 2.0f);
  // A circle of radius 1 has area pi, so density 2 gives 2 pi kg; the change must reach the body's
  // mass without a step.
  EXPECT_NEAR(w.Mass(ball.body), 2.0f * kPi, 1e-4f);
  w.SetFriction(ball.collider, 0.7f);
  w.SetRestitution(ball.collider, 0.3f);
  w.SetUserKey(ball.collider, 5);
  const ColliderDef d = w.Definition(ball.collider);
  EXPECT_EQ(d.shape, ShapeType::Circle);
  EXPECT_FLOAT_EQ(d.radius, 1.0f);
  EXPECT_FLOAT_EQ(d.density, 2.0f);
  EXPECT_FLOAT_EQ(w.Friction(ball.collider), 0.7f);
  EXPECT_FLOAT_EQ(w.Restitution(ball.collider), 0.3f);
  EXPECT_EQ(w.UserKey(ball.collider), 5u);
  EXPECT_EQ(w.Body(ball.collider), ball.body);
  // Switching a collider off does not change how its body moves: the mass stays.
  w.SetEnabled(ball.collider, false);
  EXPECT_FALSE(w.Enabled(ball.collider));
  EXPECT_NEAR(w.Mass(ball.body), 2.0f * kPi, 1e-4f);
  w.SetFixedRotation(ball.body, true);
  // Fixing the rotation makes Box2D work out the mass again, and the disabled collider must still
  // be counted when it does.
  EXPECT_NEAR(w.Mass(ball.body), 2.0f * kPi, 1e-4f);
  StepFor(w, 1.0f);
  // This world has no ground, so one second of free fall takes the ball about 4.99 down.
  EXPECT_LT(w.Position(ball.body).y, -4.0f) << "a body with its only collider off still falls";
  w.SetEnabled(ball.collider, true);
  EXPECT_NEAR(w.Mass(ball.body), 2.0f * kPi, 1e-4f);
  // Without any mass a dynamic body weighs 1 kg rather than ignoring gravity.
  w.DestroyCollider(ball.collider);
  EXPECT_FLOAT_EQ(w.Mass(ball.body), 1.0f);
  // Clears the speed of the earlier fall, so the next step shows the pull of gravity alone.
  w.SetVelocity(ball.body, {0.0f, 0.0f});
  w.Step(kDt);
  EXPECT_NEAR(w.Velocity(ball.body).y, -9.81f * kDt, 1e-4f);
}

TEST(PhysicsBodies, SameInputsGiveBitIdenticalWorlds) {
  // Builds and runs the whole scene from nothing but its arguments, recording 400 event counts and
  // then three floats for each of 60 bodies: 580 values.
  auto run = [](PhysicsWorld& w, std::vector<float>& out) {
    Ground(w, 0.0f, 8.0f);
    std::vector<Thing> things;
    for (int i = 0; i < 60; ++i) {
      BodyDef bd;
      bd.type = BodyType::Dynamic;
      bd.position = {(i % 7) * 0.55f - 2.0f, 2.0f + i * 0.3f};
      bd.angle = i * 10.0f;
      ColliderDef cd;
      cd.shape = i % 3 == 0 ? ShapeType::Box : ShapeType::Circle;
      cd.radius = 0.3f;
      cd.size = {0.6f, 0.4f};
      cd.restitution = 0.2f;
      Thing t;
      t.body = w.CreateBody(bd);
      t.collider = w.CreateCollider(t.body, cd);
      things.push_back(t);
    }
    for (int s = 0; s < 400; ++s) {
      // Impulse, destruction and disabling happen at fixed steps, so the comparison covers a scene
      // that changes while it runs.
      if (s == 100) w.AddImpulse(things[5].body, {3.0f, 4.0f});
      if (s == 150) w.DestroyBody(things[9].body);
      if (s == 200) w.SetEnabled(things[11].collider, false);
      w.Step(kDt);
      out.push_back(static_cast<float>(w.ContactBegins().size() + w.ContactEnds().size()));
    }
    for (const Thing& t : things) {
      const Vec2 p = w.Position(t.body);
      // The destroyed body is read as well and contributes default values, which keeps both
      // recordings the same length.
      out.insert(out.end(), {p.x, p.y, w.Angle(t.body)});
    }
  };
  // The first world still exists while the second runs, so state shared between worlds could show
  // up as a difference.
  PhysicsWorld a, b;
  std::vector<float> ra, rb;
  run(a, ra);
  run(b, rb);
  ASSERT_EQ(ra.size(), rb.size());
  // Compares bits, not values: even 0 against -0 would fail, and there is no tolerance for
  // rounding.
  EXPECT_EQ(std::memcmp(ra.data(), rb.data(), ra.size() * sizeof(float)), 0);
}

TEST(PhysicsErrors, BadInputIsLoggedAndRefused) {
  PhysicsWorld w;
  const float nan = std::nanf("");
  const BodyId body = w.CreateBody(BodyDef{});
  struct BodyCase {
    const char* name;
    BodyDef def;
  };
  BodyDef nanPos;
  nanPos.position = {nan, 0.0f};
  BodyDef infAngle;
  infAngle.angle = INFINITY;
  for (const BodyCase& c : {BodyCase{"nan position", nanPos}, BodyCase{"infinite angle", infAngle}}) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    // A refused creation returns the null id, and the error count of one shows that a bad
    // definition is reported once.
    EXPECT_TRUE(w.CreateBody(c.def).IsNull());
    EXPECT_EQ(log.Errors(), 1);
  }
  struct ColliderCase {
    const char* name;
    ColliderDef def;
  };
  ColliderDef zeroRadius;
  zeroRadius.shape = ShapeType::Circle;
  zeroRadius.radius = 0.0f;
  ColliderDef negativeSize;
  negativeSize.size = {1.0f, -1.0f};
  ColliderDef nanOffset;
  nanOffset.offset = {0.0f, nan};
  // The body is valid in each case, so the refusal comes from the shape's own values.
  for (const ColliderCase& c :
       {ColliderCase{"zero radius", zeroRadius}, ColliderCase{"negative size", negativeSize},
        ColliderCase{"nan offset", nanOffset}}) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    EXPECT_TRUE(w.CreateCollider(body, c.def).IsNull());
    EXPECT_EQ(log.Errors(), 1);
  }
  {
    LogCapture log;
    EXPECT_TRUE(w.CreateCollider(BodyId{}, ColliderDef{}).IsNull());
    EXPECT_TRUE(log.Contains("invalid body"));
  }
  {
    // Material and layer mistakes are clamped, not refused.
    LogCapture log;
    ColliderDef cd;
    cd.density = -3.0f;
    cd.layer = 40;
    const ColliderId c = w.CreateCollider(body, cd);
    ASSERT_TRUE(w.IsValid(c));
    // Layers run from 0 to 31, so 40 falls back to 0, and the negative density falls back to 1.
    // Each correction logs its own error.
    EXPECT_EQ(w.Layer(c), 0);
    EXPECT_FLOAT_EQ(w.Density(c), 1.0f);
    EXPECT_EQ(log.Errors(), 2);
    w.SetLayer(c, -1);
    w.SetLayersCollide(0, 32, false);
    // The two setters ignore an out-of-range layer and keep the old values, so the count grows
    // from 2 to 4.
    EXPECT_EQ(w.Layer(c), 0);
    EXPECT_EQ(w.LayerMask(0), kAllLayers);
    EXPECT_EQ(log.Errors(), 4);
  }
  {
    LogCapture log;
    const Thing ball = Ball(w, {0.0f, 5.0f});
    w.Step(-1.0f);
    w.Step(nan);
    // A negative or NaN time step is refused whole, so the ball has not moved at all.
    EXPECT_EQ(w.Position(ball.body), (Vec2{0.0f, 5.0f}));
    w.SetVelocity(ball.body, {nan, 0.0f});
    w.SetPosition(ball.body, {INFINITY, 0.0f});
    w.SetVelocityIterations(0);
    // Zero iterations are refused and the previous setting stays.
    EXPECT_EQ(w.VelocityIterations(), 8);
    w.Step(kDt);
    EXPECT_TRUE(std::isfinite(w.Position(ball.body).x));
    // Two bad steps, a velocity, a position and an iteration count make five; the valid step adds
    // none.
    EXPECT_EQ(log.Errors(), 5);
  }
}

}  // namespace
}  // namespace eng
