/*
 * Simulates short-lived particles on the CPU and draws each as a textured quad. Update passes the
 * frame's delta to Simulate, which moves and ages the living, removes the expired, then walks the
 * emission clock through bursts and the steady rate. Every new particle goes through Spawn, which
 * enforces the cap and draws its values from one random state, so the order of the random calls is
 * part of the repeatable result. Play restarts that state and the clock but leaves living
 * particles alone.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/desc.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sprite_library.h"

namespace eng {

namespace {

constexpr float kGravity = -9.81f;
// Upper bound on maxParticles from a description: a typo must not reserve gigabytes.
constexpr int kMaxParticlesLimit = 100000;

// A plain number sets both ends, so 3 means exactly 3. An absent key returns the whole default,
// not just its min, and a malformed array reports an error and does the same.
MinMax ReadMinMax(const DescReader& r, const std::string& key, MinMax def) {
  if (r.Has(key) && r.json()[key].is_array()) {
    std::vector<float> v = r.Floats(key);
    if (v.size() == 2 && v[0] <= v[1]) return {v[0], v[1]};
    r.Error(key, "expected a number or [min, max] with min <= max");
    return def;
  }
  float v = r.Float(key, def.min);
  return r.Has(key) ? MinMax(v) : def;
}

}  // namespace

float ParticleSystem::Random() {
  // xorshift64*: small, fast, and the same sequence on every platform.
  rng_ ^= rng_ >> 12;
  rng_ ^= rng_ << 25;
  rng_ ^= rng_ >> 27;
  // The top 24 bits are scaled by 2^-24, which a float holds exactly, so the result stays below 1.
  // A state of 0 would stay 0 for good, which is why Play and Emit guard against it.
  uint64_t x = rng_ * 2685821657736338717ull;
  return static_cast<float>(x >> 40) * (1.0f / 16777216.0f);
}

void ParticleSystem::Play() {
  if (IsEmitting()) return;
  playing_ = true;
  time_ = 0;
  emitDebt_ = 0;
  rng_ = 0x9E3779B97F4A7C15ull ^ (static_cast<uint64_t>(seed_) * 0xD1B54A32D192ED03ull);
  if (rng_ == 0) rng_ = 1;
  // The interval excludes its lower end, so starting from 0 would miss these bursts.
  FireBursts(-1, 0);  // bursts at time 0 go off at once
}

void ParticleSystem::Emit(int count) {
  // Seeds only a system that has never played; otherwise the running sequence continues.
  if (rng_ == 0) rng_ = 0x9E3779B97F4A7C15ull ^ seed_;
  Spawn(count);
}

void ParticleSystem::Spawn(int count) {
  // With a cap of 1000 and 990 alive, a request for 30 spawns 10. Negative counts fall out below.
  count = std::min(count, maxParticles_ - ParticleCount());
  if (count <= 0) return;
  const Affine world = Owner().WorldMatrix();
  for (int i = 0; i < count; i++) {
    Vec2 pos, dir;
    if (shape_ == ParticleShape::Circle) {
      float a = Random() * 2 * kPi;
      // The square root spreads particles evenly by area: a quarter of them land within half the
      // radius.
      float r = radius_ * std::sqrt(Random());
      dir = {std::cos(a), std::sin(a)};
      pos = dir * r;
    } else {
      // One number sets both place and tilt: x 0.5 at 25 degrees starts halfway to the right edge
      // and leans 12.5 degrees that way.
      float x = Random() * 2 - 1;
      float tilt = x * angle_ * kDeg2Rad;
      pos = {x * radius_, 0};
      dir = {std::sin(tilt), std::cos(tilt)};
    }
    Particle p;
    // The floor keeps age / lifetime in Render from dividing by zero.
    p.lifetime = std::max(Range(startLifetime_), 0.0001f);
    float speed = Range(startSpeed_);
    p.size = Range(startSize_);
    p.color = startColor_;
    if (space_ == SimulationSpace::World) {
      p.position = world.Apply(Vec3(pos)).xy();
      // Normalising keeps the owner's rotation but not its scale, so speed is unaffected. An owner
      // scaled to zero falls back to the untransformed direction.
      Vec2 d = world.ApplyVector(dir).Normalized();
      p.velocity = (d.SqrLength() > 0 ? d : dir) * speed;
    } else {
      p.position = pos;
      p.velocity = dir * speed;
    }
    particles_.push_back(p);
  }
}

void ParticleSystem::FireBursts(float from, float to) {
  // Bursts in (from, to]: a burst at exactly 0 belongs to the start of its cycle.
  for (const ParticleBurst& b : bursts_)
    if (b.time > from && b.time <= to) Spawn(b.count);
}

void ParticleSystem::Simulate(float dt) {
  // Written as a negation so that NaN is rejected too.
  if (!(dt > 0) || !std::isfinite(dt)) return;
  // Move and age what is alive, then emit; newborns start where they were emitted.
  Vec2 gravity{0, kGravity * gravityModifier_};
  if (space_ == SimulationSpace::Local && gravityModifier_ != 0) {
    Affine w = Owner().WorldMatrix();
    float angle = std::atan2(w.b, w.a);
    // Turns world down into the owner's frame by rotating it by -angle. For an owner turned 90
    // degrees, gravity becomes local -x.
    gravity = {-std::sin(-angle) * gravity.y, std::cos(-angle) * gravity.y};
  }
  for (Particle& p : particles_) {
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
    p.age += dt;
  }
  // Removing the dead before emitting frees their places under maxParticles.
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                  [](const Particle& p) { return p.age >= p.lifetime; }),
                   particles_.end());

  if (!playing_) return;
  float remaining = dt;
  // A huge step (a stalled frame, a tool jumping ahead) must not loop cycle by cycle.
  if (looping_ && remaining > 2 * duration_) remaining = duration_ + std::fmod(remaining, duration_);
  while (remaining > 0) {
    if (!looping_ && time_ >= duration_) {
      // The system counts as playing until its last particle has died.
      if (particles_.empty()) playing_ = false;
      return;
    }
    // Steps stop at the cycle's end, so bursts and the wrap fall on the boundary.
    float step = std::min(remaining, duration_ - time_);
    float from = time_;
    time_ += step;
    remaining -= step;
    FireBursts(from, time_);
    // Fractions carry over between steps: rate 10 at 0.016 s adds 0.16, so the seventh step
    // reaches 1.12, spawns one and keeps 0.12.
    emitDebt_ += rateOverTime_ * step;
    int n = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(n);
    Spawn(n);
    if (time_ >= duration_ && looping_) {
      time_ = 0;
      FireBursts(-1, 0);
    }
  }
}

void ParticleSystem::Awake() {
  if (!textureName_.empty()) texture_ = ResolveSprite(GetWorld(), textureName_);
  particles_.reserve(std::min(maxParticles_, 4096));
}

void ParticleSystem::OnEnable() {
  if (!playOnAwake_) return;
  // Waking again (a pooled effect shown anew) plays from the start.
  playing_ = false;
  Clear();
  Play();
}

void ParticleSystem::Update() {
  const eng::Time& t = GetWorld().GetTime();
  Simulate(unscaled_ ? t.unscaledDeltaTime : t.deltaTime);
}

void ParticleSystem::Render(const RenderContext& ctx, const Affine& world) {
  if (particles_.empty()) return;
  StripMaterial m = MaterialOf(texture_);
  TexturePtr tex = m.texture ? m.texture : ctx.gfx->Circle();
  Rect uv = m.texture ? m.uv : Rect{0, 0, 1, 1};
  BlendMode blend = additive_ ? BlendMode::Additive : BlendMode::Alpha;
  const Affine toPixels = space_ == SimulationSpace::Local ? ctx.worldToPixels * world : ctx.worldToPixels;
  for (const Particle& p : particles_) {
    float t = p.age / p.lifetime;
    // Only the camera's scale applies to the size; in local space the owner's matrix moves the
    // centre alone.
    float half = 0.5f * p.size * Lerp(sizeStart_, sizeEnd_, t) * ctx.pixelsPerUnit;
    if (half <= 0) continue;
    Vec2 c = toPixels.Apply(Vec3(p.position)).xy();
    Vec2 q[4] = {{c.x - half, c.y - half},
                 {c.x + half, c.y - half},
                 {c.x + half, c.y + half},
                 {c.x - half, c.y + half}};
    DrawTexturedQuad(ctx, tex, q, uv, p.color * eng::Color::Lerp(colorStart_, colorEnd_, t), blend);
  }
}

void ParticleSystem::Load(const DescReader& r) {
  LoadRenderer(r);
  float duration = r.Float("duration", 5);
  if (!(duration > 0)) r.Error("duration", "expected seconds > 0");
  // After the error, loading goes on with the setter's minimum of 0.001. A looping duration of 0
  // would keep Simulate's loop from ever advancing.
  SetDuration(duration);
  looping_ = r.Bool("looping", true);
  playOnAwake_ = r.Bool("playOnAwake", true);
  startLifetime_ = ReadMinMax(r, "startLifetime", {5});
  startSpeed_ = ReadMinMax(r, "startSpeed", {5});
  startSize_ = ReadMinMax(r, "startSize", {1});
  startColor_ = r.GetColor("startColor", eng::Color::White());
  gravityModifier_ = r.Float("gravityModifier", 0);
  DescReader emission = r.Child("emission");
  SetRateOverTime(emission.Float("rateOverTime", 10));
  bursts_.clear();
  for (const DescReader& b : emission.Array("bursts")) {
    ParticleBurst burst{b.Float("time", 0), b.Int("count", 0)};
    if (burst.count < 0) b.Error("count", "expected a count >= 0");
    // A negative count is still stored, but Spawn ignores it.
    bursts_.push_back(burst);
    b.CheckUnknown();
  }
  emission.CheckUnknown();
  DescReader shape = r.Child("shape");
  shape_ = static_cast<ParticleShape>(shape.Enum("type", {"circle", "cone"}, 1));
  SetShapeRadius(shape.Float("radius", 1));
  angle_ = shape.Float("angle", 25);
  shape.CheckUnknown();
  DescReader col = r.Child("colorOverLifetime");
  colorStart_ = col.GetColor("start", eng::Color::White());
  colorEnd_ = col.GetColor("end", eng::Color::White());
  col.CheckUnknown();
  DescReader size = r.Child("sizeOverLifetime");
  sizeStart_ = size.Float("start", 1);
  sizeEnd_ = size.Float("end", 1);
  size.CheckUnknown();
  space_ = static_cast<SimulationSpace>(r.Enum("simulationSpace", {"local", "world"}, 0));
  int maxParticles = r.Int("maxParticles", 1000);
  if (maxParticles < 0 || maxParticles > kMaxParticlesLimit) {
    r.Error("maxParticles", "expected 0 to " + std::to_string(kMaxParticlesLimit));
    // Clamped even after the error, because Awake and Spawn rely on a sane cap.
    maxParticles = std::clamp(maxParticles, 0, kMaxParticlesLimit);
  }
  maxParticles_ = maxParticles;
  textureName_ = r.String("texture");
  additive_ = r.Bool("additive", false);
  seed_ = static_cast<uint32_t>(r.Int("seed", 1));
  unscaled_ = r.Bool("unscaledTime", false);
}

}  // namespace eng
