#include "game/modes/grid/view/guide.h"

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

void Guide::SetTrack(eng::Vec2 from, eng::Vec2 to) {
  from_ = from;
  to_ = to;
  hasTrack_ = true;
}

bool Guide::PlayGuide(int i) { return PlayGuide(std::to_string(i)); }

bool Guide::PlayGuide(const std::string& name) {
  auto* anim = Owner().GetComponent<eng::Animation>();
  if (!anim) return false;
  const std::string clipName = "Guide" + name;
  auto kept = originals_.find(clipName);
  eng::ClipPtr authored = kept != originals_.end() ? kept->second : anim->GetClip(clipName);
  if (!authored) return false;
  if (hasTrack_) {
    // The authored clip keeps its 0..1 keys; the played one is laid on the track.
    auto clip = std::make_shared<eng::AnimationClip>(*authored);
    for (eng::AnimationCurve& curve : clip->curves) {
      if (!OnTrack(curve.path)) continue;
      float a = 0, b = 0;
      if (curve.property == eng::AnimProperty::PositionX) {
        a = from_.x, b = to_.x;
      } else if (curve.property == eng::AnimProperty::PositionY) {
        a = from_.y, b = to_.y;
      } else {
        continue;
      }
      for (eng::AnimationKey& k : curve.keys) k.value = a + (b - a) * k.value;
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
