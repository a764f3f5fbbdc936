#pragma once
// Owns every tween and sequence of the game and advances them once per frame.
//
//   eng::TweenManager tweens;
//   tweens.To<Vec2>([&] { return pos; }, [&](Vec2 p) { pos = p; }, {100, 0}, 0.4f)
//       .SetTarget(objectKey).OnComplete([] { ... });
//   ... every frame: tweens.Update(scaledDelta, unscaledDelta);
//
// Defaults: curve OutQuad (sequences too), no delay, one cycle, game (scaled) time, auto-kill on
// completion. Tweens created during Update (for instance from a callback) first move on the
// next Update; tweens killed during Update are removed once it returns, so callbacks may create
// and kill anything, including their own tween.
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/math.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

namespace eng {

struct TweenDriver;
struct TweenNode;

class TweenManager {
 public:
  TweenManager();
  /// Drops every tween without running callbacks (the objects they drive may be gone already).
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  /// Advances all playing tweens: scaled ones by `deltaTime`, unscaled ones by
  /// `unscaledDeltaTime` (seconds; negative or non-finite values count as 0).
  void Update(float deltaTime, float unscaledDeltaTime);

  /// Tweens the value behind getter/setter to `endValue` over `duration` seconds (0 completes on
  /// the first update). The start value is read when the tween starts, after its delay. Returns
  /// an empty handle (and logs an error) when getter or setter is missing.
  template <TweenValue T>
  Tween To(std::type_identity_t<std::function<T()>> getter,
           std::type_identity_t<std::function<void(T)>> setter, T endValue, float duration);
  /// Tweens a value the manager keeps itself from `from` to `to`, handing every step to `onValue`.
  template <TweenValue T>
  Tween Value(T from, T to, float duration, std::type_identity_t<std::function<void(T)>> onValue);
  /// Shakes the value behind getter/setter around its start value: vibrato * duration random
  /// offsets up to `strength` per axis, each direction turned by up to `randomness` degrees from
  /// the opposite of the last (0 = straight back and forth, 180 = anywhere), shrinking to nothing
  /// when `fadeOut`. Ends exactly on the start value. Random numbers come from the manager's
  /// seed (SetSeed), so a run is repeatable. Like any tween its curve (OutQuad unless set) bends
  /// its time.
  template <ShakeValue T>
  Tween Shake(std::type_identity_t<std::function<T()>> getter,
              std::type_identity_t<std::function<void(T)>> setter, float duration, T strength,
              int vibrato = 10, float randomness = 90, bool fadeOut = true);
  /// Runs `fn` after `seconds` (a tween without a value: its OnComplete).
  Tween DelayedCall(float seconds, std::function<void()> fn);

  /// A new, empty sequence. Its children play on its timeline; its own curve (OutQuad unless
  /// set) bends the timeline. A sequence can be filled until it starts playing.
  Tween Sequence();
  /// Places `tween` (not yet started, not in another sequence, finitely looping) at the end of
  /// `seq`. A child's delay shifts it within the sequence. Returns the sequence's handle.
  Tween Append(TweenId seq, TweenId tween);
  /// Places `tween` at the time of the last appended, joined, inserted or prepended child.
  Tween Join(TweenId seq, TweenId tween);
  /// Places `tween` at `atTime` seconds of the sequence's timeline.
  Tween Insert(TweenId seq, float atTime, TweenId tween);
  /// Places `tween` at the start, pushing everything already there later by its length.
  Tween Prepend(TweenId seq, TweenId tween);
  /// Adds `seconds` of nothing at the end / at the start.
  Tween AppendInterval(TweenId seq, float seconds);
  Tween PrependInterval(TweenId seq, float seconds);
  /// Calls `fn` when the timeline reaches the end as it is now / reaches `atTime`.
  Tween AppendCallback(TweenId seq, std::function<void()> fn);
  Tween InsertCallback(TweenId seq, float atTime, std::function<void()> fn);

  /// A handle for `id` (it may be dead).
  Tween Get(TweenId id) { return Tween(this, id); }
  bool IsActive(TweenId id) const;

  /// Kills every tween with target `targetKey` and every sequence holding one; with `complete`
  /// they first jump to their end (running OnComplete). Returns how many top-level tweens and
  /// sequences died. Key 0 matches nothing.
  int Kill(uint64_t targetKey, bool complete = false);
  /// Kills everything (OnKill runs); with `complete` everything first jumps to its end.
  int KillAll(bool complete = false);
  /// True while a live tween (or a sequence holding one) has target `targetKey`.
  bool IsTweening(uint64_t targetKey) const;
  /// Live top-level tweens and sequences (children of sequences are not counted).
  int ActiveCount() const;

  /// `alive(key)` is asked about a tween's targets before it is updated or completed; a tween
  /// whose target is gone is killed silently, without any callback, so nothing touches a
  /// destroyed object. An empty function switches the check off (the default).
  void SetTargetAliveCheck(std::function<bool(uint64_t)> alive);
  /// Seeds the random numbers used by shakes (default seed 1).
  void SetSeed(uint64_t seed);

 private:
  friend class Tween;
  class Scope;

  Tween AddTween(std::unique_ptr<TweenDriver> driver, float duration);
  uint32_t NewNode();
  TweenNode* Live(TweenId id) const;
  TweenNode* Node(uint32_t index) const { return nodes_[index].get(); }
  TweenId IdOf(uint32_t index) const;

  bool TargetsAlive(const TweenNode& node) const;
  bool HasTarget(const TweenNode& node, uint64_t key) const;
  void Start(uint32_t index, bool fire);
  void Advance(uint32_t index, double position, bool fire);
  void MoveNode(uint32_t index, double position, bool fire);
  void Finish(uint32_t index);
  void CompleteNode(uint32_t index, bool withCallbacks);
  void GotoNode(uint32_t index, double time);
  void RestartNode(uint32_t index);
  void ClearStarted(uint32_t index);
  void KillNode(uint32_t index, bool silent);
  void Invoke(uint32_t index, std::function<void()> TweenNode::*slot);
  void Flush();

  // Sequences (tween_sequence.cpp).
  Tween Place(TweenId seq, TweenId tween, double at, int mode);
  Tween PlaceCallback(TweenId seq, double at, std::function<void()> fn);
  Tween PlaceInterval(TweenId seq, double seconds, bool prepend);
  TweenNode* Buildable(TweenId seq, const char* what) const;
  void MoveSequence(uint32_t index, double position, bool fire);
  void MoveTimeline(uint32_t index, double from, double to, bool forwardCycle, bool fire);
  void StepChild(uint32_t seqIndex, size_t item, double time, bool forwardMotion, bool fire);

  // Small deterministic generator (xorshift64*), identical on every platform.
  uint64_t NextRandom();
  float RandomFloat01();
  std::vector<Vec3> ShakePoints(float duration, Vec3 strength, int vibrato, float randomness, bool fadeOut);

  std::vector<std::unique_ptr<TweenNode>> nodes_;
  std::vector<uint32_t> free_;
  std::function<bool(uint64_t)> targetAlive_;
  uint64_t rng_ = 0;
  uint64_t updateSerial_ = 0;  // stamps tweens made during an Update so that Update skips them
  bool updating_ = false;
  int depth_ = 0;  // nesting of calls that may run user code; removal waits for 0
  bool pendingFlush_ = false;
};

}  // namespace eng
