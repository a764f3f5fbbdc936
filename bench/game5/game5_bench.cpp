// Game 5's physics step against bare Box2D 2.4 on the same scene, side by side in one run.
//
// The scene: the default container (5.4 x 10) with 150 balls of the numbers 1 to 3, 120 resting
// in a pile (positions taken once from a pour settled on the game's own physics) and 30 falling
// onto it from rows above. Both sides are built from the same list: the game's side is
// Game5Physics (the engine's physics layer with its contact bookkeeping, the zone events read
// after each step, the bullet flags), the bare side a b2World with the same bodies, fixtures,
// filters, sub-steps, iterations and bullet rule, and no listener. An iteration builds both
// (untimed) and times 60 ticks of each, in turns, so both see the same machine.
//
// BM_Game5PhysicsStep reports bare_us and game_us (per tick) and ratio = game / bare; the goal
// is at most 1.1.
//
//   build/bench/game5/game5_bench
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include "game/modes/game5/rules/game5_balls.h"
#include "game/modes/game5/rules/game5_physics.h"
#include "game/modes/game5/rules/game5_types.h"

namespace {

using Game::BallRadius;
using Game::kGame5Tick;

constexpr int kResting = 120;
constexpr int kFalling = 30;
constexpr int kTicks = 60;
const eng::Vec2 kHalf = Game::Game5Settings{}.boundsHalfExtents;

struct Spawn {
  eng::Vec2 at;
  float radius;
};

// The scene's balls: the resting pile first, then the falling rows.
const std::vector<Spawn>& Scene() {
  static const std::vector<Spawn> scene = [] {
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> num(1, 3);
    std::vector<float> radii;
    for (int i = 0; i < kResting + kFalling; ++i) radii.push_back(BallRadius(num(rng)));
    // Pour the pile on the game's physics and keep where it came to rest.
    Game::Game5Physics pour({}, kHalf);
    std::vector<eng::BodyId> bodies;
    for (int i = 0; i < kResting; ++i) {
      const int row = i / 7, col = i % 7;
      bodies.push_back(
          pour.AddBall(static_cast<uint32_t>(i + 1),
                       {-2.2f + 0.73f * static_cast<float>(col) + 0.1f * static_cast<float>(row % 2),
                        -4.4f + 0.72f * static_cast<float>(row)},
                       radii[static_cast<size_t>(i)]));
      if (i % 7 == 6)
        for (int t = 0; t < 20; ++t) pour.Step();
    }
    for (int t = 0; t < 400; ++t) pour.Step();
    std::vector<Spawn> out;
    float top = -kHalf.y;
    for (int i = 0; i < kResting; ++i) {
      out.push_back({pour.Position(bodies[static_cast<size_t>(i)]), radii[static_cast<size_t>(i)]});
      top = std::max(top, out.back().at.y + out.back().radius);
    }
    for (int i = 0; i < kFalling; ++i) {
      const int row = i / 6, col = i % 6;
      out.push_back({{-2.1f + 0.84f * static_cast<float>(col), top + 0.5f + 0.7f * static_cast<float>(row)},
                     radii[static_cast<size_t>(kResting + i)]});
    }
    return out;
  }();
  return scene;
}

class GameSide {
 public:
  GameSide() : physics_({}, kHalf) {
    uint32_t id = 1;
    for (const Spawn& s : Scene()) physics_.AddBall(id++, s.at, s.radius);
  }
  void Tick() { physics_.Step(); }

 private:
  Game::Game5Physics physics_;
};

class BareSide {
 public:
  BareSide() : world_(b2Vec2(Game::kGame5Gravity.x, Game::kGame5Gravity.y)) {
    constexpr uint16 kWall = 1u << Game::kWallLayer, kBall = 1u << Game::kBallLayer,
                     kZone = 1u << Game::kZoneLayer;
    b2BodyDef container;
    b2Body* walls = world_.CreateBody(&container);
    const float ex = kHalf.x, ey = kHalf.y, t = Game::kWallThickness, h = t / 2.0f;
    const float boxes[4][4] = {{0.0f, -ey - h, ex + t, h},
                               {0.0f, ey + h, ex + t, h},
                               {-ex - h, 0.0f, h, ey + t},
                               {ex + h, 0.0f, h, ey + t}};
    for (const auto& b : boxes) {
      b2PolygonShape box;
      box.SetAsBox(b[2], b[3], b2Vec2(b[0], b[1]), 0.0f);
      b2FixtureDef fd;
      fd.shape = &box;
      fd.friction = Game::kWallFriction;
      fd.filter.categoryBits = kWall;
      fd.filter.maskBits = kBall;
      walls->CreateFixture(&fd);
    }
    for (const Spawn& s : Scene()) {
      b2BodyDef bd;
      bd.type = b2_dynamicBody;
      bd.position.Set(s.at.x, s.at.y);
      b2Body* body = world_.CreateBody(&bd);
      b2CircleShape solid;
      solid.m_radius = s.radius;
      b2FixtureDef fd;
      fd.shape = &solid;
      fd.density = Game::kBallDensity;
      fd.friction = Game::kBallFriction;
      fd.restitution = Game::kBallRestitution;
      fd.filter.categoryBits = kBall;
      fd.filter.maskBits = kWall | kBall | kZone;
      body->CreateFixture(&fd);
      b2CircleShape zone;
      zone.m_radius = s.radius + Game::kZoneMargin;
      b2FixtureDef zd;
      zd.shape = &zone;
      zd.density = 0.0f;
      zd.isSensor = true;
      zd.filter.categoryBits = kZone;
      zd.filter.maskBits = kBall;
      body->CreateFixture(&zd);
      balls_.push_back({body, s.radius});
    }
  }
  void Tick() {
    for (int i = 0; i < Game::kSubsteps; ++i)
      world_.Step(kGame5Tick / Game::kSubsteps, Game::kVelocityIterations, Game::kPositionIterations);
    for (const auto& [body, radius] : balls_) {
      const float reach = Game::kBulletShare * radius / kGame5Tick * Game::kSubsteps;
      const bool fast = body->GetLinearVelocity().LengthSquared() > reach * reach;
      if (fast != body->IsBullet()) body->SetBullet(fast);
    }
  }

 private:
  b2World world_;
  std::vector<std::pair<b2Body*, float>> balls_;
};

template <typename Side>
double TimeTicks(Side& side) {
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < kTicks; ++i) side.Tick();
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
}

void BM_Game5PhysicsStep(benchmark::State& state) {
  Scene();
  double bareUs = 0, gameUs = 0;
  bool gameFirst = false;
  for (auto _ : state) {
    auto bare = std::make_unique<BareSide>();
    auto game = std::make_unique<GameSide>();
    double b = 0, g = 0;
    if (gameFirst) {
      g = TimeTicks(*game);
      b = TimeTicks(*bare);
    } else {
      b = TimeTicks(*bare);
      g = TimeTicks(*game);
    }
    gameFirst = !gameFirst;
    bareUs += b;
    gameUs += g;
    state.SetIterationTime(g * 1e-6);
  }
  const double ticks = static_cast<double>(state.iterations()) * kTicks;
  state.counters["bare_us"] = bareUs / ticks;
  state.counters["game_us"] = gameUs / ticks;
  state.counters["ratio"] = bareUs > 0 ? gameUs / bareUs : 0;
}

BENCHMARK(BM_Game5PhysicsStep)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
