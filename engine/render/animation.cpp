/*
 * Drives a ClipPlayer from the world's clock. StartClip and OnEnable note the time in last_, and
 * Step turns the time passed since then into a delta scaled by the speed, advances the player,
 * applies the result and reports a finished Once clip through ClipEnded. Animation leaves that
 * hook empty, while Animator uses it to go on to the clip's next state.
 */
#include "engine/render/animation.h"

#include "engine/core/desc.h"
#include "engine/core/world.h"

namespace eng {

double AnimationBase::Now() const {
  const Time& t = GetWorld().GetTime();
  return unscaled_ ? t.unscaledTime : t.time;
}

bool AnimationBase::StartClip(const std::string& name) {
  if (!player_.Play(name)) return false;
  last_ = Now();
  return true;
}

void AnimationBase::OnEnable() { last_ = Now(); }

void AnimationBase::Step() {
  // The clock is the world's time rather than a per-call delta, so calling this twice in one
  // frame does not play the clip twice as fast.
  double now = Now();
  float dt = static_cast<float>(now - last_) * speed_;
  last_ = now;
  if (!player_.IsPlaying()) return;
  // Advance stops the player when a Once clip ends, but Sample still runs, so the last frame is
  // applied before ClipEnded may start another clip.
  bool ended = player_.Advance(dt);
  player_.Sample(Owner());
  if (ended && player_.Current()) ClipEnded(*player_.Current());
}

void AnimationBase::Sample() { player_.Sample(Owner()); }

bool Animation::Play() {
  if (clip_.empty()) return false;
  return StartClip(clip_);
}

bool Animation::Play(const std::string& name) { return StartClip(name); }

void Animation::OnEnable() {
  AnimationBase::OnEnable();
  if (playAutomatically_ && !clip_.empty()) Play();
}

void Animation::Load(const DescReader& r) {
  playAutomatically_ = r.Bool("playAutomatically", true);
  unscaled_ = r.Bool("unscaledTime", false);
  SetSpeed(r.Float("speed", 1));
  for (ClipPtr& c : LoadClips(r, "clips")) player_.AddClip(std::move(c));
  // Without "clip" the default is the first clip that loaded, as LoadClips leaves out faulty ones.
  clip_ = r.String("clip", player_.Clips().empty() ? "" : player_.Clips().front()->name);
  if (!clip_.empty() && !player_.Find(clip_)) r.Error("clip", "no clip named '" + clip_ + "' is listed");
}

bool Animator::Play(const std::string& state) { return StartClip(state); }

std::string Animator::CurrentState() const {
  return player_.Current() ? player_.Current()->name : std::string();
}

void Animator::OnEnable() {
  AnimationBase::OnEnable();
  if (!defaultState_.empty()) Play(defaultState_);
}

// The next state starts at 0 and is sampled at once. Time past the end is dropped: a 1 s clip that
// reached 1.03 does not start its successor at 0.03.
void Animator::ClipEnded(const AnimationClip& clip) {
  if (clip.next.empty()) return;
  std::string next = clip.next;  // Play replaces the clip `clip` refers to
  if (Play(next)) player_.Sample(Owner());
}

void Animator::Load(const DescReader& r) {
  unscaled_ = r.Bool("unscaledTime", false);
  SetSpeed(r.Float("speed", 1));
  for (ClipPtr& c : LoadClips(r, "states")) player_.AddClip(std::move(c));
  defaultState_ = r.String("defaultState", player_.Clips().empty() ? "" : player_.Clips().front()->name);
  if (!defaultState_.empty() && !player_.Find(defaultState_))
    r.Error("defaultState", "no state named '" + defaultState_ + "' is listed");
  // Checked once all states are added, so "next" may name a state listed later.
  for (const ClipPtr& c : player_.Clips())
    if (!c->next.empty() && !player_.Find(c->next))
      r.Error("states", "state '" + c->name + "' goes on to '" + c->next + "', which is not listed");
}

}  // namespace eng
