// Sequences: children placed on a timeline. A sequence does not update its children with time
// deltas; it moves its timeline and puts every child it passes at the matching local time, so
// children may be of any kind (tweens, delayed calls, other sequences) and big steps, seeks and
// rewinds all land on exactly the same values.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/tween/tween_manager.h"
#include "engine/tween/tween_node.h"

namespace eng {
namespace {

enum PlaceMode { kAppend = 0, kJoin = 1, kInsert = 2, kPrepend = 3 };

// Negative, infinite and NaN times become 0. This also keeps InsertCallback away from the negative
// value that PlaceCallback reads as "at the end": a time of -3 lands at 0.
double SafeTime(float t, const char* what) {
  if (std::isfinite(t) && t >= 0) return t;
  LogWarning(std::string("Sequence ") + what + ": time " + std::to_string(t) +
             " is not a non-negative number; using 0");
  return 0;
}

// Inserts keeping the items sorted by begin; `first` puts the item before others at the same time.
void InsertSorted(std::vector<SequenceItem>& items, SequenceItem item, bool first) {
  auto cmp = [](const SequenceItem& a, const SequenceItem& b) { return a.begin < b.begin; };
  // Among equal begins a new item goes last, so items placed at one time keep their order. Prepend
  // asks for the front, which matters when a zero-length child ties with the items just shifted.
  auto at = first ? std::lower_bound(items.begin(), items.end(), item, cmp)
                  : std::upper_bound(items.begin(), items.end(), item, cmp);
  items.insert(at, std::move(item));
}

// lastPlaced moves along with the items, so a Join after PrependInterval still lines up with the
// same child.
void Shift(TweenNode& seq, double by) {
  for (SequenceItem& item : seq.items) {
    item.begin += by;
    item.end += by;
  }
  seq.duration += by;
  seq.lastPlaced += by;
}

void ResetCycle(TweenNode& seq, const std::vector<std::unique_ptr<TweenNode>>& nodes) {
  for (SequenceItem& item : seq.items) {
    item.passed = false;
    if (item.child != kNoNode) nodes[item.child]->passCompleted = false;
  }
}

double CycleStart(const TweenNode& s, int64_t cycle) { return s.Backward(cycle) ? s.duration : 0.0; }
double CycleEnd(const TweenNode& s, int64_t cycle) { return s.Backward(cycle) ? 0.0 : s.duration; }

// Timeline time at a point of a cycle: the sequence's own curve bends it. Overshooting curves are
// held at the ends, children only ever see times within the timeline.
double TimelineAt(const TweenNode& s, CyclePos at) {
  if (!s.hasCurve && s.ease == Ease::Linear) {  // exact: children land on their boundaries
    return s.Backward(at.cycle) ? s.duration - at.inCycle : at.inCycle;
  }
  // The caller must have ruled out a zero duration. In an odd Yoyo cycle of length 4, inCycle 1
  // gives progress 0.25, turned into 0.75 before the curve is applied, so the way back retraces
  // the way out.
  float progress = static_cast<float>(at.inCycle / s.duration);
  float t = s.Backward(at.cycle) ? 1.0f - progress : progress;
  return std::clamp(s.duration * static_cast<double>(s.EaseAt(t)), 0.0, s.duration);
}

}  // namespace

// ---- Building -----------------------------------------------------------------------------------

TweenNode* TweenManager::Buildable(TweenId seq, const char* what) const {
  TweenNode* s = Live(seq);
  const char* problem = nullptr;
  if (!s) {
    problem = "the sequence is not active";
  } else if (!s->isSequence) {
    problem = "the id does not name a sequence";
  } else if (s->parent != kNoNode) {
    problem = "the sequence is already inside another sequence";
  } else if (s->captured) {
    // Once started, the item list must not change: MoveTimeline keeps its count and references
    // into it while user callbacks run.
    problem = "the sequence has already started";
  }
  if (!problem) return s;
  LogError(std::string("Sequence ") + what + ": " + problem);
  return nullptr;
}

Tween TweenManager::Place(TweenId seq, TweenId tween, double at, int mode) {
  static constexpr const char* kNames[] = {"Append", "Join", "Insert", "Prepend"};
  const char* what = kNames[mode];
  TweenNode* s = Buildable(seq, what);
  if (!s) return Get(seq);
  TweenNode* c = Live(tween);
  const char* problem = nullptr;
  if (!c) {
    problem = "the tween is not active";
  } else if (c == s) {
    // Comparing the two records is enough to prevent rings: a sequence already held by another one
    // has a parent and was refused by Buildable.
    problem = "a sequence cannot contain itself";
  } else if (c->parent != kNoNode) {
    problem = "the tween is already inside a sequence";
  } else if (c->started || c->delayElapsed > 0 || c->completed) {
    problem = "the tween has already started";
  } else if (c->loops < 0) {
    problem = "an endlessly looping tween cannot be placed in a sequence";
  }
  if (problem) {
    LogError(std::string("Sequence ") + what + ": " + problem);
    return Get(seq);
  }
  const double span = c->delay + c->FullDuration();
  switch (mode) {
    case kAppend:
      at = s->duration;
      break;
    case kJoin:
      at = s->lastPlaced;
      break;
    case kPrepend:
      Shift(*s, span);
      at = 0;
      break;
    default:
      break;
  }
  SequenceItem item;
  // A 1 second tween with a 0.5 second delay, appended to a 2 second sequence, gets begin 2.5 and
  // end 3.5, and the sequence grows to 3.5. lastPlaced becomes 2, the point before the delay, so a
  // joined tween counts its own delay from there.
  item.begin = at + c->delay;
  item.end = item.begin + c->FullDuration();
  item.child = tween.index;
  InsertSorted(s->items, std::move(item), mode == kPrepend);
  s->duration = std::max(s->duration, at + span);
  s->lastPlaced = at;
  c->parent = seq.index;
  c->playing = true;
  return Get(seq);
}

Tween TweenManager::PlaceCallback(TweenId seq, double at, std::function<void()> fn) {
  TweenNode* s = Buildable(seq, "callback");
  if (!s) return Get(seq);
  if (!fn) {
    LogWarning("Sequence callback: empty function; ignored");
    return Get(seq);
  }
  SequenceItem item;
  // A negative time means the current end. lastPlaced is left alone, so a Join after
  // AppendCallback still goes beside the last child.
  item.begin = item.end = at < 0 ? s->duration : at;
  item.callback = std::move(fn);
  s->duration = std::max(s->duration, item.begin);
  InsertSorted(s->items, std::move(item), false);
  return Get(seq);
}

Tween TweenManager::PlaceInterval(TweenId seq, double seconds, bool prepend) {
  TweenNode* s = Buildable(seq, prepend ? "PrependInterval" : "AppendInterval");
  if (!s) return Get(seq);
  if (prepend) {
    Shift(*s, seconds);
  } else {
    s->duration += seconds;
  }
  return Get(seq);
}

Tween TweenManager::Append(TweenId seq, TweenId tween) { return Place(seq, tween, 0, kAppend); }
Tween TweenManager::Join(TweenId seq, TweenId tween) { return Place(seq, tween, 0, kJoin); }
Tween TweenManager::Insert(TweenId seq, float atTime, TweenId tween) {
  return Place(seq, tween, SafeTime(atTime, "Insert"), kInsert);
}
Tween TweenManager::Prepend(TweenId seq, TweenId tween) { return Place(seq, tween, 0, kPrepend); }
Tween TweenManager::AppendInterval(TweenId seq, float seconds) {
  return PlaceInterval(seq, SafeTime(seconds, "AppendInterval"), false);
}
Tween TweenManager::PrependInterval(TweenId seq, float seconds) {
  return PlaceInterval(seq, SafeTime(seconds, "PrependInterval"), true);
}
Tween TweenManager::AppendCallback(TweenId seq, std::function<void()> fn) {
  return PlaceCallback(seq, -1, std::move(fn));
}
Tween TweenManager::InsertCallback(TweenId seq, float atTime, std::function<void()> fn) {
  return PlaceCallback(seq, SafeTime(atTime, "InsertCallback"), std::move(fn));
}

// ---- Playing ------------------------------------------------------------------------------------

void TweenManager::MoveSequence(uint32_t index, double position, bool fire) {
  TweenNode& s = *Node(index);
  const bool rewind = position < 0;  // before the start: children go back to their start values
  // Without a length there are no cycles to map, so the items, which all sit at 0, get a single
  // pass whatever the loop count.
  if (s.duration <= 0) {
    double to = rewind ? -1.0 : 0.0;
    MoveTimeline(index, s.timeline, to, true, fire);
    if (s.killed) return;
    s.timeline = to;
    s.position = 0;
    return;
  }
  position = std::clamp(position, 0.0, s.FullDuration());
  const CyclePos from = MapPosition(s, s.position);
  const CyclePos to = MapPosition(s, position);
  // -1 lies before every item, even those at 0, so each started child gets a negative local time
  // on a rewind. A target of 0 would leave a child that begins there at its first instant, not
  // before its start.
  const double target = rewind ? -1.0 : TimelineAt(s, to);
  double now = s.timeline;

  if (to.cycle < from.cycle) {
    // Backwards over a cycle boundary (seeks and rewinds only): rewind, then play forward.
    MoveTimeline(index, now, -1.0, !s.Backward(from.cycle), false);
    if (s.killed) return;
    // The silent move marks callbacks as passed when it leaves an odd Yoyo cycle, so the marks are
    // cleared before playing forward. With the position at 0, the nested call starts in cycle 0
    // and cannot enter this branch again.
    ResetCycle(s, nodes_);
    s.position = 0;
    s.timeline = -1;
    if (!rewind) MoveSequence(index, position, fire);
    return;
  }
  if (to.cycle == from.cycle) {
    MoveTimeline(index, now, target, !s.Backward(to.cycle), fire);
  } else {
    // Finishes the current cycle, then plays the later ones from their starts. With length 2,
    // Restart and a linear curve, going from 1.5 to 4.5 moves the timeline to 2, then from -1 to
    // 2, then from -1 to 0.5, with silent rewinds between.
    MoveTimeline(index, now, CycleEnd(s, from.cycle), !s.Backward(from.cycle), fire);
    now = CycleEnd(s, from.cycle);
    int64_t cycle = from.cycle + 1;
    if (!fire) cycle = to.cycle;  // a silent seek leaves no trace in the cycles in between
    for (; cycle <= to.cycle && !s.killed; ++cycle) {
      const bool forward = !s.Backward(cycle);
      if (s.loopType != LoopType::Yoyo) {
        MoveTimeline(index, now, -1.0, true, false);
        now = -1.0;
      } else if (now != CycleStart(s, cycle)) {
        // Neighbouring Yoyo cycles meet at the same end, so this is needed when a silent seek
        // skipped some: going from cycle 0 to 2, the timeline stands at its full length but must
        // start at 0.
        MoveTimeline(index, now, CycleStart(s, cycle), forward, false);
        now = CycleStart(s, cycle);
      }
      if (s.killed) return;
      ResetCycle(s, nodes_);
      const double end = cycle == to.cycle ? target : CycleEnd(s, cycle);
      MoveTimeline(index, now, end, forward, fire);
      now = end;
    }
  }
  if (s.killed) return;
  s.timeline = target;
  s.position = position;
}

// Visits items in the order the motion meets them. A motion is "along" when it follows the cycle's
// own direction, which is downwards in an odd Yoyo cycle. Callbacks fire on such motions; a motion
// against the cycle arms the ones it backs out of again.
void TweenManager::MoveTimeline(uint32_t index, double from, double to, bool forwardCycle, bool fire) {
  TweenNode& s = *Node(index);
  const bool forwardMotion = to >= from;
  const bool along = forwardMotion == forwardCycle;
  const size_t count = s.items.size();  // frozen once the sequence started
  for (size_t k = 0; k < count && !s.killed; ++k) {
    const size_t i = forwardMotion ? k : count - 1 - k;
    SequenceItem& item = s.items[i];
    if (item.child == kNoNode) {
      const bool reached = forwardCycle ? to >= item.begin : to <= item.begin;
      if (along && reached && !item.passed) {
        // Set before the call and in silent moves too, so a callback skipped by a seek does not
        // run late in the same cycle.
        item.passed = true;
        if (fire) {
          // The item cannot move while the callback runs: items are frozen and records outlive it.
          const std::function<void()>& fn = item.callback;
          try {
            fn();
          } catch (...) {
            LogError("Sequence callback threw an exception");
          }
        }
      } else if (!along && !reached) {
        item.passed = false;
      }
      continue;
    }
    const TweenNode& child = *Node(item.child);
    if (forwardMotion) {
      if (item.begin > to || (item.end <= from && child.passCompleted)) continue;
    } else {
      // Going from 3 back to 1, a child spanning 0 to 0.5 keeps its end value, while one spanning
      // 0.5 to 2 is moved.
      if (item.begin > from || item.end < to || !child.started) continue;
    }
    StepChild(index, i, to, forwardMotion, fire);
  }
}

void TweenManager::StepChild(uint32_t seqIndex, size_t itemIndex, double time, bool forwardMotion,
                             bool fire) {
  const SequenceItem& item = Node(seqIndex)->items[itemIndex];
  const uint32_t childIndex = item.child;
  const double span = item.end - item.begin;
  const double local = time - item.begin;  // negative: before the child's start
  TweenNode& c = *Node(childIndex);
  if (!c.started) {
    // Starting the child when the timeline reaches it lets it read its start value after earlier
    // children have changed it. OnStart may kill the sequence, hence the check that follows.
    Start(childIndex, fire);
    if (Node(seqIndex)->killed) return;
  }
  // The cap makes a big step land exactly on the end: begin 1, span 2 and time 5 give local 4 but
  // position 2. Negative values pass through.
  MoveNode(childIndex, std::min(local, span), fire);
  if (Node(seqIndex)->killed) return;
  if (local < span) {
    c.passCompleted = false;
  } else if (forwardMotion && !c.passCompleted) {
    // Recorded before OnComplete runs, so it fires once per pass. Downward motion records nothing,
    // so children do not complete here on the way back of a Yoyo.
    c.passCompleted = true;
    if (fire) Invoke(childIndex, &TweenNode::onComplete);
  }
}

}  // namespace eng
