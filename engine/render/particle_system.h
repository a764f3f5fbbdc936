#pragma once
// Simple 2D particles: emitted from a circle or a cone, pulled by gravity, coloured and sized
// over their lifetime, drawn as camera-facing quads. Deterministic: every Play starts from the
// same random seed, and the simulation runs on game time (frame deltas), never the wall clock.
//
//   { "type": "ParticleSystem", "duration": 5, "looping": true, "playOnAwake": true,
//     "startLifetime": 5, "startSpeed": 5, "startSize": 1,   (a number or [min, max])
//     "startColor": "#FFFFFF", "gravityModifier": 0,
//     "emission": { "rateOverTime": 10, "bursts": [ { "time": 0, "count": 30 } ] },
//     "shape": { "type": "circle" | "cone", "radius": 1, "angle": 25 },
//     "colorOverLifetime": { "start": "#FFFFFF", "end": "#FFFFFF" },
//     "sizeOverLifetime": { "start": 1, "end": 1 },
//     "simulationSpace": "local" | "world", "maxParticles": 1000, "texture": "Atlas/spark",
//     "additive": false, "sortingOrder": 0, "seed": 1, "unscaledTime": false }
//
// Circle: particles start anywhere inside the radius and fly outward. Cone: they start on a
// segment of half-width `radius` across the local x axis and fly along local +y, spread up to
// `angle` degrees (more towards the segment's ends). Gravity pulls along world -y at 9.81 units/s²
// times the modifier. Sizes are world units; the texture defaults to Gfx's soft circle.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/renderer.h"

namespace eng {

enum class ParticleShape { Circle, Cone };
enum class SimulationSpace { Local, World };

/// A value drawn uniformly from [min, max] for each particle.
struct MinMax {
  float min = 0, max = 0;
  MinMax() = default;
  MinMax(float v) : min(v), max(v) {}  // NOLINT: a constant is the common case
  MinMax(float lo, float hi) : min(lo), max(hi) {}
};

struct ParticleBurst {
  float time = 0;  ///< seconds into each cycle
  int count = 0;
};

struct Particle {
  Vec2 position;  ///< world or the owner's local space, as the system simulates
  Vec2 velocity;
  float age = 0;
  float lifetime = 1;
  float size = 1;
  eng::Color color;
};

class ParticleSystem : public Renderer {
 public:
  /// Starts emitting from the start of a cycle, with the random sequence restarted. Nothing when
  /// it is emitting already.
  void Play();
  /// Stops emitting; the particles alive go on until they die.
  void Stop() { playing_ = false; }
  /// Removes every particle at once.
  void Clear() { particles_.clear(); }
  /// Playing: emitting, or a finished non-looping cycle whose particles are still alive.
  bool IsPlaying() const { return playing_; }
  bool IsEmitting() const { return playing_ && (looping_ || time_ < duration_); }
  /// Spawns `count` particles now (playing or not), up to maxParticles.
  void Emit(int count);
  /// Advances the simulation by `dt` seconds (Update does it with the frame's delta).
  void Simulate(float dt);

  const std::vector<Particle>& Particles() const { return particles_; }
  int ParticleCount() const { return static_cast<int>(particles_.size()); }
  /// Seconds into the current cycle.
  float Time() const { return time_; }

  // --- settings (see the description above for defaults)
  float Duration() const { return duration_; }
  void SetDuration(float d) { duration_ = d > 0.001f ? d : 0.001f; }
  bool Looping() const { return looping_; }
  void SetLooping(bool l) { looping_ = l; }
  bool PlayOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool p) { playOnAwake_ = p; }
  MinMax StartLifetime() const { return startLifetime_; }
  void SetStartLifetime(MinMax v) { startLifetime_ = v; }
  MinMax StartSpeed() const { return startSpeed_; }
  void SetStartSpeed(MinMax v) { startSpeed_ = v; }
  MinMax StartSize() const { return startSize_; }
  void SetStartSize(MinMax v) { startSize_ = v; }
  eng::Color StartColor() const { return startColor_; }
  void SetStartColor(eng::Color c) { startColor_ = c; }
  float GravityModifier() const { return gravityModifier_; }
  void SetGravityModifier(float g) { gravityModifier_ = g; }
  float RateOverTime() const { return rateOverTime_; }
  void SetRateOverTime(float r) { rateOverTime_ = r > 0 ? r : 0; }
  const std::vector<ParticleBurst>& Bursts() const { return bursts_; }
  void SetBursts(std::vector<ParticleBurst> b) { bursts_ = std::move(b); }
  ParticleShape Shape() const { return shape_; }
  void SetShape(ParticleShape s) { shape_ = s; }
  float ShapeRadius() const { return radius_; }
  void SetShapeRadius(float r) { radius_ = r > 0 ? r : 0; }
  float ShapeAngle() const { return angle_; }
  void SetShapeAngle(float degrees) { angle_ = degrees; }
  /// Colour multipliers at birth and at death (default white → white).
  void SetColorOverLifetime(eng::Color start, eng::Color end) { colorStart_ = start, colorEnd_ = end; }
  /// Size multipliers at birth and at death (default 1 → 1).
  void SetSizeOverLifetime(float start, float end) { sizeStart_ = start, sizeEnd_ = end; }
  SimulationSpace Space() const { return space_; }
  void SetSpace(SimulationSpace s) { space_ = s; }
  int MaxParticles() const { return maxParticles_; }
  void SetMaxParticles(int n) { maxParticles_ = n > 0 ? n : 0; }
  const SpritePtr& Texture() const { return texture_; }
  void SetTexture(SpritePtr s) { texture_ = std::move(s); }
  bool Additive() const { return additive_; }
  void SetAdditive(bool a) { additive_ = a; }
  uint32_t Seed() const { return seed_; }
  /// Takes effect at the next Play.
  void SetSeed(uint32_t seed) { seed_ = seed; }

  void Render(const RenderContext& ctx, const Affine& world) override;
  void Load(const DescReader& r) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  float Random();  // [0, 1)
  float Range(MinMax m) { return m.min + (m.max - m.min) * Random(); }
  void Spawn(int count);
  void FireBursts(float from, float to);

  // settings
  float duration_ = 5;
  bool looping_ = true, playOnAwake_ = true;
  MinMax startLifetime_{5}, startSpeed_{5}, startSize_{1};
  eng::Color startColor_;
  float gravityModifier_ = 0;
  float rateOverTime_ = 10;
  std::vector<ParticleBurst> bursts_;
  ParticleShape shape_ = ParticleShape::Cone;
  float radius_ = 1, angle_ = 25;
  eng::Color colorStart_, colorEnd_;
  float sizeStart_ = 1, sizeEnd_ = 1;
  SimulationSpace space_ = SimulationSpace::Local;
  int maxParticles_ = 1000;
  std::string textureName_;
  SpritePtr texture_;
  bool additive_ = false;
  uint32_t seed_ = 1;
  bool unscaled_ = false;

  // state
  bool playing_ = false;
  float time_ = 0;
  float emitDebt_ = 0;
  uint64_t rng_ = 0;
  std::vector<Particle> particles_;
};

}  // namespace eng
