/*
 * Keeps a physics world with four walls and one body for each dropped ball, carrying a solid
 * circle and a wider trigger circle. The body's user key holds the ball's id, which lets Step turn
 * trigger events into id pairs. Each Step replaces the previous list, so a reader must take the
 * events before the next one. The bullet test walks a separate list of bodies and radii, which
 * adding, resizing and removing keep matched to the world.
 */
#include "game/modes/game5/rules/game5_physics.h"

#include <algorithm>

#include "game/modes/game5/rules/game5_balls.h"
#include "game/modes/game5/rules/game5_types.h"

namespace Game {

namespace {
// Collider keys: which circle of a ball an event names.
constexpr uint64_t kSolidKey = 1;
constexpr uint64_t kZoneKey = 2;
}  // namespace

Game5Physics::Game5Physics(eng::Vec2 centre, eng::Vec2 halfExtents) : world_(kGame5Gravity) {
  world_.SetVelocityIterations(kVelocityIterations);
  world_.SetPositionIterations(kPositionIterations);
  world_.SetLayersCollide(kZoneLayer, kZoneLayer, false);
  world_.SetLayersCollide(kZoneLayer, kWallLayer, false);
  // With a half-height of 5 the floor's centre lies 10 below the container's, and its thickness is
  // 10, so its top face is exactly at -5.
  const float ex = halfExtents.x, ey = halfExtents.y, h = kWallThickness / 2.0f;
  // Floor and ceiling run past the side walls, so the corners are closed.
  const struct {
    eng::Vec2 offset, size;
  } walls[] = {{{0.0f, -ey - h}, {2.0f * (ex + kWallThickness), kWallThickness}},
               {{0.0f, ey + h}, {2.0f * (ex + kWallThickness), kWallThickness}},
               {{-ex - h, 0.0f}, {kWallThickness, 2.0f * (ey + kWallThickness)}},
               {{ex + h, 0.0f}, {kWallThickness, 2.0f * (ey + kWallThickness)}}};
  eng::BodyDef container;
  container.position = centre;
  const eng::BodyId body = world_.CreateBody(container);
  for (const auto& w : walls) {
    eng::ColliderDef cd;
    cd.offset = w.offset;
    cd.size = w.size;
    cd.friction = kWallFriction;
    cd.layer = kWallLayer;
    world_.CreateCollider(body, cd);
  }
}

eng::BodyId Game5Physics::AddBall(uint32_t id, eng::Vec2 position, float radius) {
  eng::BodyDef bd;
  bd.type = eng::BodyType::Dynamic;
  bd.position = position;
  bd.userKey = id;
  const eng::BodyId body = world_.CreateBody(bd);
  if (body.IsNull()) return body;
  AddCircles(body, radius);
  balls_.push_back({body, radius});
  return body;
}

void Game5Physics::AddCircles(eng::BodyId body, float radius) {
  eng::ColliderDef solid;
  solid.shape = eng::ShapeType::Circle;
  solid.radius = radius;
  solid.density = kBallDensity;
  solid.friction = kBallFriction;
  solid.restitution = kBallRestitution;
  solid.layer = kBallLayer;
  solid.userKey = kSolidKey;
  world_.CreateCollider(body, solid);
  eng::ColliderDef zone = solid;
  zone.radius = radius + kZoneMargin;
  // Zero density keeps the zone from adding mass to the ball.
  zone.density = 0.0f;
  zone.trigger = true;
  zone.layer = kZoneLayer;
  zone.userKey = kZoneKey;
  world_.CreateCollider(body, zone);
}

void Game5Physics::HoldBall(eng::BodyId body) {
  // A kinematic body ignores gravity and contacts but keeps its velocity, so both speeds are
  // cleared or the held ball would drift and spin.
  world_.SetType(body, eng::BodyType::Kinematic);
  world_.SetVelocity(body, {});
  world_.SetAngularVelocity(body, 0.0f);
  for (eng::ColliderId c : world_.Colliders(body))
    if (world_.Trigger(c)) world_.SetEnabled(c, false);
}

void Game5Physics::ResizeBall(eng::BodyId body, float radius) {
  auto live = std::find_if(balls_.begin(), balls_.end(), [&](const Live& b) { return b.body == body; });
  // The negated comparison also refuses a NaN radius, and an unchanged radius returns before its
  // pairs would needlessly exit and enter again.
  if (live == balls_.end() || !(radius > 0.0f) || live->radius == radius) return;
  for (eng::ColliderId c : world_.Colliders(body)) world_.DestroyCollider(c);
  AddCircles(body, radius);
  live->radius = radius;
}

void Game5Physics::RemoveBall(eng::BodyId body) {
  world_.DestroyBody(body);
  balls_.erase(std::remove_if(balls_.begin(), balls_.end(), [&](const Live& b) { return b.body == body; }),
               balls_.end());
}

void Game5Physics::Step() {
  events_.clear();
  // Zone-zone and zone-wall pairs are filtered out, so A (the trigger) is always a zone and B a
  // ball's solid circle. Each sub-step's exits came before its enters.
  const auto read = [this](const std::vector<eng::ContactEvent>& events, bool entered) {
    for (const eng::ContactEvent& e : events)
      if (e.colliderKeyA == kZoneKey && e.colliderKeyB == kSolidKey)
        events_.push_back({static_cast<uint32_t>(e.bodyKeyA), static_cast<uint32_t>(e.bodyKeyB), entered});
  };
  for (int i = 0; i < kSubsteps; ++i) {
    world_.Step(kGame5Tick / kSubsteps);
    // Exits go first so that a pair which leaves and re-enters in one step, as after ResizeBall,
    // ends as entered.
    read(world_.TriggerExits(), false);
    read(world_.TriggerEnters(), true);
  }
  for (const Live& b : balls_) {
    // The speed that covers the share in one sub-step: 0.25 * 0.4 * 60 = 6 units per second for a
    // radius of 0.4. The flag set here acts from the next step.
    const float reach = kBulletShare * b.radius / kGame5Tick * kSubsteps;
    const bool fast = world_.Velocity(b.body).SqrLength() > reach * reach;
    if (fast != world_.Bullet(b.body)) world_.SetBullet(b.body, fast);
  }
}

}  // namespace Game
