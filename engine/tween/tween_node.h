#pragma once
// Internal to engine/tween: the record behind every TweenId. Not part of the public API.
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

namespace eng {

constexpr uint32_t kNoNode = 0xffffffffu;

/// Reads and writes the value a tween drives; the typed implementations live in tween_drivers.cpp.
struct TweenDriver {
  virtual ~TweenDriver() = default;
  /// Reads the start value; with `relative` the end value becomes start + the given end value.
  virtual void Capture(bool relative) = 0;
  /// Turns the tween around (see Tween::SetFrom) and writes the from value; false if unsupported.
  virtual bool MakeFrom(bool relative) = 0;
  /// Writes the value at eased progress `eased` of the cycle, `increments` whole cycles on
  /// (incremental loops).
  virtual void Apply(float eased, int64_t increments) = 0;
  virtual bool SupportsRelative() const { return true; }
};

/// One entry of a sequence's timeline: a child tween or sequence, or a callback.
struct SequenceItem {
  double begin = 0;  // the child's first moving instant (its delay included)
  double end = 0;
  uint32_t child = kNoNode;
  std::function<void()> callback;  // only when child == kNoNode
  bool passed = false;             // callback: the timeline is past it in the cycle's direction
};

struct TweenNode {
  uint32_t generation = 1;
  bool inUse = false;
  bool killed = false;  // dead to every id; the slot is recycled when the manager is idle
  bool isSequence = false;
  uint32_t parent = kNoNode;
  uint64_t target = 0;

  // Settings.
  double delay = 0;
  double duration = 0;  // one cycle; for sequences the timeline length
  int loops = 1;        // -1 = endless
  LoopType loopType = LoopType::Restart;
  bool unscaled = false;
  bool autoKill = true;
  bool relative = false;
  Ease ease = kDefaultEase;
  bool hasCurve = false;
  EaseCurve curve;
  std::function<void()> onStart, onUpdate, onComplete, onKill;

  // Run state.
  bool playing = true;
  bool captured = false;  // start values read (tweens) / timeline frozen (sequences)
  bool started = false;   // this run is past its delay and OnStart has run
  bool completed = false;
  bool passCompleted = false;  // as a child: at its end in the parent's current cycle
  bool busy = false;           // being moved; Complete requests wait until the move is over
  bool pendingComplete = false;
  double delayElapsed = 0;
  double position = 0;  // seconds since the start, loops included, delay excluded
  uint64_t bornStamp = 0;

  std::unique_ptr<TweenDriver> driver;  // null for sequences and delayed calls

  // Sequences.
  std::vector<SequenceItem> items;  // sorted by begin, insertion order among equals
  double lastPlaced = 0;            // where Join puts the next child
  double timeline = -1;             // last applied timeline time; -1 = before the start

  double FullDuration() const {
    return loops < 0 ? std::numeric_limits<double>::infinity() : duration * loops;
  }
  float EaseAt(float t) const { return hasCurve ? curve.Evaluate(t) : Evaluate(ease, t); }
  bool Backward(int64_t cycle) const { return loopType == LoopType::Yoyo && (cycle & 1) != 0; }
};

/// Cycle and time within it of `position` (clamped to the tween's span). At an exact boundary
/// between cycles the later cycle is reported, except at the very end.
struct CyclePos {
  int64_t cycle = 0;
  double inCycle = 0;
};
inline CyclePos MapPosition(const TweenNode& n, double position) {
  double d = n.duration;
  if (d <= 0 || !(position > 0)) return {0, 0};
  if (n.loops >= 0 && position >= d * n.loops) return {std::max(n.loops, 1) - 1, d};
  double c = std::floor(position / d);
  int64_t cycle = static_cast<int64_t>(c);
  double in = std::clamp(position - c * d, 0.0, d);
  if (n.loops >= 0 && cycle >= n.loops) return {n.loops - 1, d};
  return {cycle, in};
}

}  // namespace eng
