#include "game/modes/grid/view/guide.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/world.h"
#include "engine/render/animation.h"

namespace Game {

namespace {

eng::World*& InstanceWorld() {
  static eng::World* world = nullptr;
  return world;
}

// Curves of these children are positions along the track (0 at its start, 1 at its end).
bool OnTrack(const std::string& path) { return path == "Hand" || path == "Ripple"; }

}  // namespace

Guide* Guide::Instance() {
  if (InstanceWorld() != eng::World::Current()) return nullptr;
  return instance_.get();
}

void Guide::Awake() {
  InstanceWorld() = &GetWorld();
  instance_ = this;
  for (int i = 0; i < Owner().ChildCount(); ++i)
    if (eng::GameObject* c = Owner().Child(i)) c->SetActive(false);
}

void Guide::OnDestroy() {
  if (instance_.get() != this) return;
  instance_ = eng::CompRef<Guide>();
  InstanceWorld() = nullptr;
}

void Guide::SetTrack(std::vector<eng::Vec2> points) {
  track_ = points.size() >= 2 ? std::move(points) : std::vector<eng::Vec2>{};
}

namespace {

// The share of the track's length at each of its points: 0 at the first, 1 at the last.
std::vector<float> Shares(const std::vector<eng::Vec2>& track) {
  std::vector<float> at{0.f};
  for (size_t i = 1; i < track.size(); ++i) {
    const eng::Vec2 d = track[i] - track[i - 1];
    at.push_back(at.back() + std::sqrt(d.x * d.x + d.y * d.y));
  }
  for (float& f : at) f = at.back() > 0 ? f / at.back() : 0.f;
  return at;
}

// The point at share `f` of the track.
eng::Vec2 AlongTrack(const std::vector<eng::Vec2>& track, const std::vector<float>& shares, float f) {
  for (size_t i = 1; i < track.size(); ++i) {
    if (f > shares[i] && i + 1 < track.size()) continue;
    const float leg = shares[i] - shares[i - 1];
    const float t = leg > 0 ? std::clamp((f - shares[i - 1]) / leg, 0.f, 1.f) : 1.f;
    return track[i - 1] + (track[i] - track[i - 1]) * t;
  }
  return track.front();
}

// Keys at the track's corners between two keys that move along it, so that each leg is a
// straight run of its own.
std::vector<eng::AnimationKey> WithCorners(const std::vector<eng::AnimationKey>& keys,
                                           const std::vector<float>& shares) {
  std::vector<eng::AnimationKey> out;
  for (size_t i = 0; i < keys.size(); ++i) {
    out.push_back(keys[i]);
    if (i + 1 == keys.size() || keys[i].value == keys[i + 1].value) continue;
    const eng::AnimationKey a = keys[i], b = keys[i + 1];
    std::vector<float> corners(shares.begin() + 1, shares.end() - 1);
    if (b.value < a.value) std::reverse(corners.begin(), corners.end());
    for (float f : corners) {
      const float s = (f - a.value) / (b.value - a.value);
      if (s > 0 && s < 1) out.push_back({a.time + (b.time - a.time) * s, f});
    }
  }
  return out;
}

}  // namespace

bool Guide::PlayGuide(int i) { return PlayGuide(std::to_string(i)); }

bool Guide::PlayGuide(const std::string& name) {
  auto* anim = Owner().GetComponent<eng::Animation>();
  if (!anim) return false;
  const std::string clipName = "Guide" + name;
  auto kept = originals_.find(clipName);
  eng::ClipPtr authored = kept != originals_.end() ? kept->second : anim->GetClip(clipName);
  if (!authored) return false;
  if (!track_.empty()) {
    // The authored clip keeps its 0..1 keys; the played one is laid on the track.
    auto clip = std::make_shared<eng::AnimationClip>(*authored);
    const std::vector<float> shares = Shares(track_);
    for (eng::AnimationCurve& curve : clip->curves) {
      const bool x = curve.property == eng::AnimProperty::PositionX;
      if (!OnTrack(curve.path) || (!x && curve.property != eng::AnimProperty::PositionY)) continue;
      curve.keys = WithCorners(curve.keys, shares);
      for (eng::AnimationKey& k : curve.keys) {
        const eng::Vec2 p = AlongTrack(track_, shares, k.value);
        k.value = x ? p.x : p.y;
      }
    }
    originals_[clipName] = authored;
    anim->AddClip(std::move(clip));
  }
  for (int i = 0; i < Owner().ChildCount(); ++i)
    if (eng::GameObject* c = Owner().Child(i)) c->SetActive(true);
  return anim->Play(clipName);
}

void Guide::Stop() {
  if (auto* anim = Owner().GetComponent<eng::Animation>()) anim->Stop();
  for (int i = 0; i < Owner().ChildCount(); ++i)
    if (eng::GameObject* c = Owner().Child(i)) c->SetActive(false);
}

bool Guide::IsPlaying() const {
  auto* anim = Owner().GetComponent<eng::Animation>();
  return anim && anim->IsPlaying();
}

}  // namespace Game
