#pragma once
// Clip players as components.
//
//   { "type": "Animation", "playAutomatically": true, "clip": "Pulse", "clips": [ <clip>, … ] }
//   { "type": "Animator", "defaultState": "Idle", "states": [ <clip with optional "next">, … ] }
//
// (clip format: animation_clip.h). Both run on game time, or on real time with
// "unscaledTime": true (menus shown while the game is paused). They are advanced and applied by
// RenderSystem::Animate once a frame, after LateUpdate; Sample() applies the current state at
// once. Enabling the component starts the default clip or state again.
#include <string>

#include "engine/core/object.h"
#include "engine/render/animation_clip.h"

namespace eng {

/// What Animation and Animator share: the player, the clock and the speed.
class AnimationBase : public Component {
 public:
  /// Advances to the world's current time and applies the state. RenderSystem::Animate calls it.
  void Step();
  /// Applies the current state at its current time now.
  void Sample();

  /// Multiplier of the playing speed (default 1; negative counts as 0).
  float Speed() const { return speed_; }
  void SetSpeed(float s) { speed_ = s > 0 ? s : 0; }
  bool UnscaledTime() const { return unscaled_; }
  void SetUnscaledTime(bool u) { unscaled_ = u; }
  /// Seconds the current state has played.
  float StateTime() const { return player_.Time(); }
  void SetStateTime(float t) { player_.SetTime(t); }

  void AddClip(ClipPtr clip) { player_.AddClip(std::move(clip)); }
  ClipPtr GetClip(const std::string& name) const { return player_.Find(name); }
  const std::vector<ClipPtr>& Clips() const { return player_.Clips(); }

 protected:
  /// Starts `name` and restarts the clock. False (logged) for an unknown clip.
  bool StartClip(const std::string& name);
  /// A Once clip ran out during Step (after its last frame was applied).
  virtual void ClipEnded(const AnimationClip&) {}
  void OnEnable() override;
  double Now() const;

  ClipPlayer player_;
  double last_ = 0;
  float speed_ = 1;
  bool unscaled_ = false;
};

/// Named clips played one at a time.
class Animation : public AnimationBase {
 public:
  /// Plays the default clip from its start; false without one.
  bool Play();
  /// Plays `name` from its start (stopping the one playing); false (logged) for an unknown clip.
  bool Play(const std::string& name);
  /// Stops playing; the objects keep the values last applied.
  void Stop() { player_.Stop(); }
  bool IsPlaying() const { return player_.IsPlaying(); }
  bool IsPlaying(const std::string& name) const { return player_.IsPlaying(name); }
  /// Back to the start of the current clip (it keeps playing if it was).
  void Rewind() { player_.SetTime(0); }

  /// The clip Play() and playAutomatically use (default: the first clip).
  const std::string& Clip() const { return clip_; }
  void SetClip(std::string name) { clip_ = std::move(name); }
  bool PlayAutomatically() const { return playAutomatically_; }
  void SetPlayAutomatically(bool p) { playAutomatically_ = p; }

  void Load(const DescReader& r) override;

 protected:
  void OnEnable() override;

 private:
  std::string clip_;
  bool playAutomatically_ = true;
};

/// Clips as states: one state plays at a time; a Once state with "next" moves on to that state
/// when it ends.
class Animator : public AnimationBase {
 public:
  /// Switches to `state` from its start; false (logged) for an unknown state.
  bool Play(const std::string& state);
  /// The state playing or last played ("" before any).
  std::string CurrentState() const;
  bool IsInState(const std::string& state) const { return CurrentState() == state; }
  /// True while the current state plays (false once a Once state without "next" has ended).
  bool IsPlaying() const { return player_.IsPlaying(); }

  const std::string& DefaultState() const { return defaultState_; }
  void SetDefaultState(std::string s) { defaultState_ = std::move(s); }

  void Load(const DescReader& r) override;

 protected:
  void OnEnable() override;
  void ClipEnded(const AnimationClip& clip) override;

 private:
  std::string defaultState_;
};

}  // namespace eng
