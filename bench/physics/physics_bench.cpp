// The physics layer against bare Box2D on the same scene: 300 dynamic circles (r 0.3) poured into
// a static box container, step 1/60, 8 velocity / 3 position iterations. The layer runs with its
// contact listener and layer filter installed, so the figures include the bookkeeping it adds.
//
// Settled: the pile after 4 s, measured per step. Sleeping is off for every body, otherwise the
// settled pile would fall asleep and both sides would measure an idle world.
// Pour: the first 3 s of the fall, where contacts begin and end all the time, measured per step.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <memory>

#include "engine/physics/physics_world.h"

namespace {

constexpr int kCircles = 300;
constexpr int kColumns = 12;
constexpr float kRadius = 0.3f;
constexpr float kDt = 1.0f / 60.0f;
constexpr int kSettleSteps = 240;
constexpr int kPourSteps = 180;

// Container: floor and two walls, inner width 8 m.
struct Wall {
  float x, y, hw, hh;
};
constexpr Wall kWalls[] = {
    {0.0f, -0.5f, 5.0f, 0.5f}, {-4.5f, 10.0f, 0.5f, 10.0f}, {4.5f, 10.0f, 0.5f, 10.0f}};

// Grid start position of circle i, a little staggered so the pile does not stack in columns.
eng::Vec2 Spawn(int i) {
  const int row = i / kColumns, col = i % kColumns;
  return {-3.5f + col * 0.62f + (row % 2) * 0.1f, 1.0f + row * 0.62f};
}

class Bare {
 public:
  Bare() : world_(b2Vec2(0.0f, -9.81f)) {
    b2BodyDef sd;
    b2Body* container = world_.CreateBody(&sd);
    for (const Wall& w : kWalls) {
      b2PolygonShape box;
      box.SetAsBox(w.hw, w.hh, b2Vec2(w.x, w.y), 0.0f);
      b2FixtureDef fd;
      fd.shape = &box;
      fd.density = 1.0f;
      fd.friction = 0.2f;
      container->CreateFixture(&fd);
    }
    for (int i = 0; i < kCircles; ++i) {
      b2BodyDef bd;
      bd.type = b2_dynamicBody;
      bd.allowSleep = false;
      bd.position.Set(Spawn(i).x, Spawn(i).y);
      b2Body* body = world_.CreateBody(&bd);
      b2CircleShape circle;
      circle.m_radius = kRadius;
      b2FixtureDef fd;
      fd.shape = &circle;
      fd.density = 1.0f;
      fd.friction = 0.2f;
      body->CreateFixture(&fd);
    }
  }
  void Step() { world_.Step(kDt, 8, 3); }

 private:
  b2World world_;
};

class Layer {
 public:
  Layer() {
    world_.SetVelocityIterations(8);
    world_.SetPositionIterations(3);
    const eng::BodyId container = world_.CreateBody(eng::BodyDef{});
    for (const Wall& w : kWalls) {
      eng::ColliderDef cd;
      cd.offset = {w.x, w.y};
      cd.size = {w.hw * 2.0f, w.hh * 2.0f};
      cd.density = 1.0f;
      cd.friction = 0.2f;
      world_.CreateCollider(container, cd);
    }
    for (int i = 0; i < kCircles; ++i) {
      eng::BodyDef bd;
      bd.type = eng::BodyType::Dynamic;
      bd.allowSleep = false;
      bd.position = Spawn(i);
      eng::ColliderDef cd;
      cd.shape = eng::ShapeType::Circle;
      cd.radius = kRadius;
      cd.density = 1.0f;
      cd.friction = 0.2f;
      world_.CreateCollider(world_.CreateBody(bd), cd);
    }
  }
  void Step() { world_.Step(kDt); }

 private:
  eng::PhysicsWorld world_{{0.0f, -9.81f}};
};

template <typename World>
void BM_Settled(benchmark::State& state) {
  auto world = std::make_unique<World>();
  for (int i = 0; i < kSettleSteps; ++i) world->Step();
  for (auto _ : state) world->Step();
  state.SetItemsProcessed(state.iterations());
}

template <typename World>
void BM_Pour(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<World>();
    state.ResumeTiming();
    for (int i = 0; i < kPourSteps; ++i) world->Step();
    state.PauseTiming();
    world.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kPourSteps);
}

BENCHMARK_TEMPLATE(BM_Settled, Bare)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Settled, Layer)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Pour, Bare)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Pour, Layer)->Unit(benchmark::kMillisecond);

}  // namespace
