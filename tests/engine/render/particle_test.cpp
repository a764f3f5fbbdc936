/*
 * Runs seeded particle systems through the render fixture and checks counts, sizes, motion and
 * drawn pixels. Each test takes the same recipe on an inactive object, overrides the settings it
 * cares about and only then activates the object, which starts play. Time moves in fixed frames of
 * 1/60 s or through Simulate, so 30 frames are half a second and the expected counts can be worked
 * out by hand.
 */
#include <gtest/gtest.h>

#include "engine/render/particle_system.h"
#include "render_fixture.h"

namespace eng::test {
namespace {

using Particles = RenderTest;

// Returns the system with its object still inactive, so the caller can change any setting before
// time 0 is played. Nothing is emitted by rate or burst until the caller activates the owner.
ParticleSystem* AddSystem(World& w, uint32_t seed, Vec3 at = {}) {
  GameObject* o = w.Create("Fx");
  o->SetLocalPosition(at);
  o->SetActive(false);  // settings first, then Play on enable
  auto* ps = o->AddComponent<ParticleSystem>();
  ps->SetSeed(seed);
  ps->SetShape(ParticleShape::Circle);
  ps->SetShapeRadius(0.5f);
  ps->SetStartSpeed({1, 3});
  ps->SetStartLifetime({0.5f, 2});
  ps->SetStartSize({0.1f, 0.3f});
  ps->SetRateOverTime(40);
  ps->SetBursts({{0, 5}, {0.25f, 10}});
  ps->SetGravityModifier(0.5f);
  return ps;
}

// Compares floats exactly and in order, with no tolerance, because a replay from one seed must
// repeat the same arithmetic. The size check comes first so that indexing b stays in range.
bool Same(const std::vector<Particle>& a, const std::vector<Particle>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); i++)
    if (!(a[i].position == b[i].position) || !(a[i].velocity == b[i].velocity) || a[i].size != b[i].size)
      return false;
  return true;
}

TEST_F(Particles, SameSeedGivesTheSameParticlesAndEveryPlayRepeatsThem) {
  ParticleSystem* a = AddSystem(world_, 7);
  ParticleSystem* b = AddSystem(world_, 7);
  ParticleSystem* c = AddSystem(world_, 8);
  for (ParticleSystem* ps : {a, b, c}) ps->Owner().SetActive(true);
  EXPECT_EQ(a->ParticleCount(), 5) << "a burst at time 0 goes off at once";
  for (int i = 0; i < 30; i++) Frame();
  // After 0.5 s the two bursts have given 15 particles and the rate about 20 more. The shortest
  // lifetime is 0.5 s, so hardly any can have died yet.
  ASSERT_GT(a->ParticleCount(), 15);
  EXPECT_TRUE(Same(a->Particles(), b->Particles()));
  EXPECT_FALSE(Same(a->Particles(), c->Particles()));
  for (const Particle& p : a->Particles()) {
    EXPECT_GE(p.size, 0.1f);
    EXPECT_LE(p.size, 0.3f);
    EXPECT_LT(p.age, p.lifetime);
  }

  // This has to be a copy, since Clear and Play change the live list. Stop only ends emission, so
  // Clear is needed as well to remove the survivors before the replay.
  std::vector<Particle> first = a->Particles();
  a->Stop();
  a->Clear();
  a->Play();
  for (int i = 0; i < 30; i++) Frame();
  EXPECT_TRUE(Same(a->Particles(), first)) << "a restart replays the same sequence";
}

TEST_F(Particles, MaxParticlesCapsBurstsEmissionAndEmit) {
  ParticleSystem* ps = AddSystem(world_, 1);
  ps->SetMaxParticles(50);
  ps->SetBursts({{0, 500}});
  // Ten seconds of life outlast the ten frames below, so no particle dies and frees a slot. A
  // count of exactly 50 then shows that the rate and Emit were refused too.
  ps->SetStartLifetime(10);
  ps->Owner().SetActive(true);
  EXPECT_EQ(ps->ParticleCount(), 50);
  for (int i = 0; i < 10; i++) Frame();
  ps->Emit(10);
  EXPECT_EQ(ps->ParticleCount(), 50);
}

TEST_F(Particles, StopEndsEmissionAndParticlesDieOut) {
  ParticleSystem* ps = AddSystem(world_, 3);
  ps->SetBursts({});
  ps->SetRateOverTime(60);
  ps->SetStartLifetime(0.5f);
  ps->Owner().SetActive(true);
  // One particle is born per frame and lives 30 frames, so the count settles at about 30. The
  // tolerance of 1 covers the particle that is just expiring.
  for (int i = 0; i < 30; i++) Frame();
  EXPECT_NEAR(ps->ParticleCount(), 30, 1) << "60/s living 0.5 s";
  EXPECT_TRUE(ps->IsPlaying());
  ps->Stop();
  EXPECT_FALSE(ps->IsPlaying());
  int before = ps->ParticleCount();
  // With births ended, one frame is enough to lower the count, because about one particle expires
  // per frame.
  Frame();
  EXPECT_LT(ps->ParticleCount(), before);
  // Together with the frame above this makes 32 frames since Stop, longer than the 30 frames that
  // the youngest particle lives.
  for (int i = 0; i < 31; i++) Frame();
  EXPECT_EQ(ps->ParticleCount(), 0);

  // Emit works while stopped, and those particles live out their time too.
  ps->Emit(3);
  EXPECT_EQ(ps->ParticleCount(), 3);
  for (int i = 0; i < 31; i++) Frame();
  EXPECT_EQ(ps->ParticleCount(), 0);
}

TEST_F(Particles, CyclesRepeatBurstsAndAOneShotStopsByItself) {
  ParticleSystem* loop = AddSystem(world_, 1);
  loop->SetRateOverTime(0);
  loop->SetDuration(1);
  loop->SetBursts({{0.5f, 5}});
  // Long enough that no burst particle dies during the test, so the count adds up over the cycles:
  // 3 bursts of 5 make 15.
  loop->SetStartLifetime(100);
  loop->Owner().SetActive(true);
  for (int i = 0; i < 156; i++) Frame();  // 2.6 s: bursts at 0.5, 1.5 and 2.5
  EXPECT_EQ(loop->ParticleCount(), 15);

  ParticleSystem* once = AddSystem(world_, 1);
  once->SetLooping(false);
  once->SetDuration(0.5f);
  once->SetBursts({});
  once->SetRateOverTime(20);
  once->SetStartLifetime(0.25f);
  once->Owner().SetActive(true);
  // 30 frames reach the 0.5 s duration. Particles born in the last 0.25 s are still alive, which
  // separates IsEmitting from IsPlaying.
  for (int i = 0; i < 30; i++) Frame();
  EXPECT_FALSE(once->IsEmitting());
  EXPECT_TRUE(once->IsPlaying()) << "still playing while its particles live";
  int left = once->ParticleCount();
  EXPECT_GT(left, 0);
  Frame();
  EXPECT_LE(once->ParticleCount(), left) << "no more emission after the duration";
  // 21 frames after the duration are 0.35 s, more than the 0.25 s lifetime, so the last particle
  // is gone and the system counts as finished.
  for (int i = 0; i < 20; i++) Frame();
  EXPECT_EQ(once->ParticleCount(), 0);
  EXPECT_FALSE(once->IsPlaying());
}

TEST_F(Particles, GravityAndSimulationSpace) {
  ParticleSystem* world = AddSystem(world_, 1);
  ParticleSystem* local = AddSystem(world_, 1);
  for (ParticleSystem* ps : {world, local}) {
    // No rate, bursts, speed or radius: the emitted particle starts exactly at the origin of its
    // space, and gravity alone gives it velocity.
    ps->SetRateOverTime(0);
    ps->SetBursts({});
    ps->SetStartSpeed(0);
    ps->SetStartLifetime(10);
    ps->SetShapeRadius(0);
    ps->SetGravityModifier(1);
    ps->Owner().SetActive(true);
    ps->Owner().SetLocalPosition({1, 2, 0});
  }
  // The space must be set before Emit, because it decides the coordinates in which a particle's
  // start position is stored.
  world->SetSpace(SimulationSpace::World);
  world->Emit(1);
  local->Emit(1);
  EXPECT_EQ(world->Particles()[0].position, Vec2(1, 2)) << "world particles start at the emitter";
  EXPECT_EQ(local->Particles()[0].position, Vec2(0, 0));
  local->Owner().SetLocalRotation(90);  // local gravity still pulls down the world
  world->Simulate(1);
  local->Simulate(1);
  EXPECT_NEAR(world->Particles()[0].velocity.y, -9.81f, 1e-3);
  Vec2 v = local->Particles()[0].velocity;  // local -x is world -y after a 90° turn
  EXPECT_NEAR(v.x, -9.81f, 1e-3);
  EXPECT_NEAR(v.y, 0, 1e-3);
}

TEST_F(Particles, DrawsTintedQuadsThatFollowALocalEmitter) {
  Camera* cam = MakeCamera();
  ParticleSystem* ps = AddSystem(world_, 1, {1, 1, 0});
  ps->SetRateOverTime(0);
  ps->SetBursts({});
  ps->SetStartSpeed(0);
  ps->SetShapeRadius(0);
  ps->SetStartSize(1);
  ps->SetGravityModifier(0);
  ps->SetStartLifetime(1);
  ps->SetStartColor({1, 0, 0});
  // The lifetime colour multiplies the start colour, and its alpha falls from 1 to 0. After 30
  // frames of a 1 s life alpha is 0.5, so red over black reads about 128.
  ps->SetColorOverLifetime({1, 1, 1, 1}, {1, 1, 1, 0});
  ps->Owner().SetActive(true);
  ps->Emit(1);
  Draw();
  EXPECT_TRUE(Near(AtWorld(cam, {1, 1}), kRed)) << AtWorld(cam, {1, 1});
  // A quad of size 1 centred on x = 1 ends at 1.5, so 1.6 must be background.
  EXPECT_TRUE(Near(AtWorld(cam, {1.6f, 1}), kBlack));
  ps->Owner().SetLocalPosition({-1, -1, 0});
  for (int i = 0; i < 30; i++) Frame();
  Draw();
  EXPECT_TRUE(Near(AtWorld(cam, {1, 1}), kBlack)) << "local particles move with the emitter";
  Rgba half = AtWorld(cam, {-1, -1});
  EXPECT_NEAR(half.r, 128, 20) << "halfway through its life, half faded";
}

}  // namespace
}  // namespace eng::test
