#pragma once
// Handles to tweens and sequences owned by a TweenManager (engine/tween/tween_manager.h).
#include <concepts>
#include <cstdint>
#include <functional>

#include "engine/core/math.h"
#include "engine/tween/ease.h"

namespace eng {

class TweenManager;

/// Names one tween or sequence of a manager. Slots are reused, so the generation tells a live
/// tween from one that was killed or finished earlier: a stale id simply reads as not active.
struct TweenId {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 never names a tween
  constexpr bool IsNull() const { return generation == 0; }
  constexpr bool operator==(const TweenId&) const = default;
};

/// How a looping tween plays its next cycle.
enum class LoopType {
  Restart,      ///< every cycle runs from the start value to the end value
  Yoyo,         ///< odd cycles run backwards, from the end value to the start value
  Incremental,  ///< every cycle continues from where the last one ended (tweens only)
};

/// Value types a tween can drive.
template <typename T>
concept TweenValue =
    std::same_as<T, float> || std::same_as<T, Vec2> || std::same_as<T, Vec3> || std::same_as<T, Color>;
/// Value types a shake can drive.
template <typename T>
concept ShakeValue = std::same_as<T, float> || std::same_as<T, Vec2> || std::same_as<T, Vec3>;

/// A small copyable handle to one tween or sequence. Setters return the handle so a tween is
/// configured in one expression:
///   mgr.To<float>(get, set, 1.0f, 0.3f).SetEase(Ease::OutBack).SetDelay(0.1f).OnComplete(done);
/// Every call on a handle whose tween is dead (killed, finished and auto-killed, or never
/// created) does nothing. A handle must not outlive its manager.
///
/// Tweens placed in a sequence belong to it: their timing (delay, loops, update mode) is frozen
/// and playback calls (Pause, Play, Restart, Complete, Kill, Goto) are refused with a warning;
/// control the sequence instead.
class Tween {
 public:
  Tween() = default;
  Tween(TweenManager* manager, TweenId id) : manager_(manager), id_(id) {}

  TweenId Id() const { return id_; }
  operator TweenId() const { return id_; }  // lets a handle be passed wherever an id is taken

  /// Curve of each cycle (default OutQuad, for sequences too: a sequence's curve bends its whole
  /// timeline; children keep their own curves).
  Tween& SetEase(Ease ease);
  /// A custom curve; an empty one is linear.
  Tween& SetEase(EaseCurve curve);
  /// Seconds to wait before starting (default 0); start values are read when the delay is over.
  /// Only before the tween has started.
  Tween& SetDelay(float seconds);
  /// Number of cycles (default 1); -1 loops until killed. Values below 1 other than -1 mean 1.
  /// Sequences treat Incremental as Restart.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  /// true: the tween runs on unscaled time (the second argument of TweenManager::Update).
  Tween& SetUpdate(bool unscaled);
  /// Target key (0 = none) for TweenManager::Kill(target) and the target-alive check.
  Tween& SetTarget(uint64_t targetKey);
  /// The end value passed at creation is an offset from the start value. Only before start.
  Tween& SetRelative(bool relative = true);
  /// Plays from the value passed at creation to the current value, which is read now; the
  /// setter is called with the from value at once so nothing shows the end value during a delay.
  /// With `relative`, the from value is the current value plus the one passed at creation.
  Tween& SetFrom(bool relative = false);
  /// false keeps the tween alive (and restartable) after it completes; default true.
  Tween& SetAutoKill(bool autoKill);

  /// Callbacks; each replaces the previous one. OnStart runs when the tween starts (after its
  /// delay, again after Restart), OnUpdate after every change of value, OnComplete when the last
  /// cycle ends, OnKill when the tween dies (not when its target died, see
  /// TweenManager::SetTargetAliveCheck). Callbacks may create and kill tweens freely.
  Tween& OnStart(std::function<void()> fn);
  Tween& OnUpdate(std::function<void()> fn);
  Tween& OnComplete(std::function<void()> fn);
  Tween& OnKill(std::function<void()> fn);

  /// Sequence building (the handle must name a sequence); see TweenManager::Append etc.
  Tween& Append(TweenId tween);
  Tween& Join(TweenId tween);
  Tween& Insert(float atTime, TweenId tween);
  Tween& Prepend(TweenId tween);
  Tween& AppendInterval(float seconds);
  Tween& PrependInterval(float seconds);
  Tween& AppendCallback(std::function<void()> fn);
  Tween& InsertCallback(float atTime, std::function<void()> fn);

  /// Playback. Pause/Play stop and resume time (a paused tween keeps its delay too).
  Tween& Pause();
  Tween& Play();
  /// Back to the start values (captured on the first start, not read again) and plays from the
  /// beginning, delay included.
  Tween& Restart();
  /// Jumps to the end and completes (OnComplete, then auto-kill). Sequences run the callbacks
  /// they pass on the way when `withCallbacks`. An endless tween ends its current cycle.
  Tween& Complete(bool withCallbacks = true);
  /// Kills the tween (OnKill runs); a sequence kills its children with it.
  void Kill();
  /// Seeks to `time` seconds after the start (loops included, delay excluded) without running
  /// callbacks; reaching the end completes the tween. The play state is kept.
  Tween& Goto(float time);

  /// Alive: not killed and not auto-killed after completing.
  bool IsActive() const;
  /// Alive, not paused and not complete.
  bool IsPlaying() const;
  bool IsComplete() const;
  /// Seconds played since the start (delay excluded, loops included).
  float Elapsed() const;
  /// Length of one cycle; with `includeLoops` of all cycles (infinity when endless). Sequences
  /// report their timeline length.
  float Duration(bool includeLoops = false) const;
  /// Completed cycles.
  int CompletedLoops() const;

 private:
  TweenManager* manager_ = nullptr;
  TweenId id_{};
};

}  // namespace eng
