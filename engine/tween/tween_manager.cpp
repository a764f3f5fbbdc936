/*
 * Keeps tweens and sequences in numbered, reusable slots and moves them through time. Update feeds
 * a time step to each playing top-level record: Start reads the start values once the delay is
 * over, Advance moves the record through MoveNode, and Finish closes it after its last cycle. A
 * kill only marks the record and raises its generation, which makes old ids stale; Flush empties
 * the slot when the outermost Scope ends. Code that holds a TweenNode reference across a callback
 * depends on that delay and must test `killed` again afterwards. Handles keep an id, not a
 * pointer, and look it up at each call.
 */
#include "engine/tween/tween_manager.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "engine/core/log.h"
#include "engine/tween/tween_node.h"

namespace eng {

// Marks a stretch that may run user code. Killed tweens are only recycled once the outermost
// stretch ends, so a callback never sees its own record (or the one it iterates over) vanish.
class TweenManager::Scope {
 public:
  explicit Scope(TweenManager* m) : m_(m) { ++m_->depth_; }
  ~Scope() {
    // Nested scopes only count: with two open, depth_ goes 2, 1, 0 and the flush runs at the last
    // step.
    if (--m_->depth_ == 0 && m_->pendingFlush_) m_->Flush();
  }
  // A copy would lower depth_ twice for one increment and let a flush run under a callback.
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;

 private:
  TweenManager* m_;
};

namespace {

// A negative, infinite or NaN step counts as no time passed, so it cannot spoil the stored
// positions.
double SafeDelta(float dt) { return std::isfinite(dt) && dt > 0 ? static_cast<double>(dt) : 0.0; }

// Exceptions stop here because one unwinding through Update would leave updating_ set, and every
// later Update would be ignored.
void SafeCall(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    LogError(std::string("Tween callback threw: ") + e.what());
  } catch (...) {
    LogError("Tween callback threw an unknown exception");
  }
}

}  // namespace

// The fixed seed makes fresh managers draw the same numbers until SetSeed is called.
TweenManager::TweenManager() { SetSeed(1); }
// Tweens still alive go away without OnKill.
TweenManager::~TweenManager() = default;

// ---- Lifetime of records ------------------------------------------------------------------------

uint32_t TweenManager::NewNode() {
  uint32_t index = 0;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(nodes_.size());
    nodes_.push_back(std::make_unique<TweenNode>());
  }
  TweenNode& n = *Node(index);
  n.inUse = true;
  // A reused slot can lie below the count that Update is walking. The stamp lets that loop skip a
  // tween made by a callback of the same update.
  n.bornStamp = updating_ ? updateSerial_ : 0;
  return index;
}

TweenId TweenManager::IdOf(uint32_t index) const { return TweenId{index, Node(index)->generation}; }

TweenNode* TweenManager::Live(TweenId id) const {
  // An id held from before a kill fails the generation test even after its slot has been given to
  // a new tween.
  if (id.IsNull() || id.index >= nodes_.size()) return nullptr;
  TweenNode* n = Node(id.index);
  return n->inUse && !n->killed && n->generation == id.generation ? n : nullptr;
}

bool TweenManager::IsActive(TweenId id) const { return Live(id) != nullptr; }

void TweenManager::KillNode(uint32_t index, bool silent) {
  TweenNode& n = *Node(index);
  // Makes a second kill harmless, so OnKill runs at most once per life. Kill relies on this when
  // completing has already killed the record.
  if (!n.inUse || n.killed) return;
  n.killed = true;
  n.playing = false;
  // Raised now and not in Flush, so handles read as inactive even inside OnKill. The wrap from
  // 0xffffffff goes to 1 because 0 names no tween.
  n.generation = n.generation + 1 == 0 ? 1 : n.generation + 1;
  pendingFlush_ = true;
  // Children die first, so their OnKill callbacks run before that of the sequence.
  for (const SequenceItem& item : n.items) {
    if (item.child != kNoNode) KillNode(item.child, silent);
  }
  if (!silent) Invoke(index, &TweenNode::onKill);
}

void TweenManager::Flush() {
  ++depth_;  // destructors of captured state may call back in; they must not re-enter here
  // Destroying old callbacks can kill more tweens, which sets pendingFlush_ again; the loop
  // repeats until a pass adds none.
  while (pendingFlush_) {
    pendingFlush_ = false;
    for (uint32_t i = 0; i < nodes_.size(); ++i) {
      TweenNode& n = *Node(i);
      if (!n.inUse || !n.killed) continue;
      TweenNode fresh;
      // The generation must survive the reset, or an old id could match the slot's next tween.
      fresh.generation = n.generation;
      std::swap(n, fresh);  // `fresh` now holds the old callbacks and dies at the end of the loop body
      free_.push_back(i);
    }
  }
  --depth_;
}

void TweenManager::Invoke(uint32_t index, std::function<void()> TweenNode::*slot) {
  TweenNode& n = *Node(index);
  if (!(n.*slot)) return;
  // Moved out while it runs so that the callback may replace itself safely.
  std::function<void()> fn = std::move(n.*slot);
  // A moved-from std::function has an unspecified state, so it is emptied explicitly. While fn
  // runs, a nested Invoke of the same slot finds nothing and returns.
  n.*slot = nullptr;
  SafeCall(fn);
  // Put back unless the callback installed another, since OnUpdate is needed again at the next
  // move and OnStart after a Restart.
  if (!(n.*slot)) n.*slot = std::move(fn);
}

// ---- Targets ------------------------------------------------------------------------------------

bool TweenManager::TargetsAlive(const TweenNode& node) const {
  if (!targetAlive_) return true;
  // Key 0 means no target, so the check is not asked about it. One dead target anywhere below
  // makes the whole sequence count as dead.
  if (node.target != 0 && !targetAlive_(node.target)) return false;
  for (const SequenceItem& item : node.items) {
    if (item.child != kNoNode && !TargetsAlive(*Node(item.child))) return false;
  }
  return true;
}

// Key 0 would match every record without a target, which is why the public callers return early on
// it.
bool TweenManager::HasTarget(const TweenNode& node, uint64_t key) const {
  if (node.target == key) return true;
  for (const SequenceItem& item : node.items) {
    if (item.child != kNoNode && HasTarget(*Node(item.child), key)) return true;
  }
  return false;
}

void TweenManager::SetTargetAliveCheck(std::function<bool(uint64_t)> alive) {
  targetAlive_ = std::move(alive);
}

// Works on top-level records: a sequence with three matching children dies as a whole and adds 1
// to the result.
int TweenManager::Kill(uint64_t targetKey, bool complete) {
  if (targetKey == 0) return 0;
  Scope scope(this);
  int killed = 0;
  for (uint32_t i = 0; i < nodes_.size(); ++i) {
    TweenNode& n = *Node(i);
    if (!n.inUse || n.killed || n.parent != kNoNode || !HasTarget(n, targetKey)) continue;
    if (complete) CompleteNode(i, true);
    // Still needed after completing, because a tween with autoKill off would otherwise stay alive.
    KillNode(i, false);
    ++killed;
  }
  return killed;
}

int TweenManager::KillAll(bool complete) {
  Scope scope(this);
  int killed = 0;
  for (uint32_t i = 0; i < nodes_.size(); ++i) {
    TweenNode& n = *Node(i);
    if (!n.inUse || n.killed || n.parent != kNoNode) continue;
    if (complete) CompleteNode(i, true);
    KillNode(i, false);
    ++killed;
  }
  return killed;
}

// Paused, delayed and completed but kept tweens count too, since only `killed` takes a record out.
bool TweenManager::IsTweening(uint64_t targetKey) const {
  if (targetKey == 0) return false;
  for (const auto& n : nodes_) {
    if (n->inUse && !n->killed && n->parent == kNoNode && HasTarget(*n, targetKey)) return true;
  }
  return false;
}

int TweenManager::ActiveCount() const {
  int count = 0;
  for (const auto& n : nodes_) count += n->inUse && !n->killed && n->parent == kNoNode;
  return count;
}

// ---- Playing ------------------------------------------------------------------------------------

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
  if (updating_) {
    LogWarning("TweenManager::Update called from inside Update; ignored");
    return;
  }
  const double scaled = SafeDelta(deltaTime);
  const double unscaled = SafeDelta(unscaledDeltaTime);
  // Opened before the loop so that it closes last: the flush runs when updating_ is false again.
  Scope scope(this);
  updating_ = true;
  ++updateSerial_;
  const size_t count = nodes_.size();  // tweens made during this update wait for the next one
  for (uint32_t i = 0; i < count; ++i) {
    TweenNode& n = *Node(i);
    if (!n.inUse || n.killed || n.parent != kNoNode || n.bornStamp == updateSerial_) continue;
    if (!n.playing || n.completed) continue;
    // Checked before any step, so the setter is not called for a target that is gone. The kill is
    // silent and skips OnKill.
    if (!TargetsAlive(n)) {
      KillNode(i, true);
      continue;
    }
    double step = n.unscaled ? unscaled : scaled;
    if (!n.started) {
      // The part of the step beyond the delay is not lost: delay 0.1 with 0.08 waited and a step
      // of 0.05 starts the tween and plays 0.03 of it.
      n.delayElapsed += step;
      if (n.delayElapsed < n.delay) continue;
      step = n.delayElapsed - n.delay;
      n.delayElapsed = n.delay;
      Start(i, true);
      // OnStart may have killed, paused or completed the tween; the rest of the step is then
      // dropped.
      if (n.killed || !n.playing || n.completed) continue;
    }
    Advance(i, n.position + step, true);
  }
  updating_ = false;
}

void TweenManager::Start(uint32_t index, bool fire) {
  TweenNode& n = *Node(index);
  n.started = true;
  // captured is separate from started: Restart clears only started, so start values are read once,
  // and SetFrom sets captured in advance to keep its own.
  if (!n.captured) {
    n.captured = true;
    if (n.driver) n.driver->Capture(n.relative);
  }
  if (fire) Invoke(index, &TweenNode::onStart);
}

void TweenManager::MoveNode(uint32_t index, double position, bool fire) {
  TweenNode& n = *Node(index);
  if (n.isSequence) {
    MoveSequence(index, position, fire);
  } else {
    if (n.driver && n.captured) {
      float progress = 0;  // of the cycle, before easing
      int64_t cycle = 0;
      if (n.duration <= 0) {
        // No time to spend: anything at or past the start is the end of the last cycle.
        cycle = position < 0 ? 0 : std::max(n.loops, 1) - 1;
        // A position before the start shows the start value; RestartNode uses this by passing -1.
        progress = position < 0 ? 0.0f : 1.0f;
      } else {
        CyclePos at = MapPosition(n, position);
        cycle = at.cycle;
        progress = static_cast<float>(at.inCycle / n.duration);
      }
      // Backward cycles mirror the progress before easing, so a yoyo retraces the same curve: 0.25
      // into the way back is eased as 0.75.
      float t = n.Backward(cycle) ? 1.0f - progress : progress;
      n.driver->Apply(n.EaseAt(t), n.loopType == LoopType::Incremental ? cycle : 0);
    }
    // Stored after Apply and clamped, so neither the -1 of a restart nor a step past the end stays
    // in the record.
    n.position = std::clamp(position, 0.0, n.FullDuration());
  }
  if (fire && !n.killed) Invoke(index, &TweenNode::onUpdate);
}

void TweenManager::Advance(uint32_t index, double position, bool fire) {
  TweenNode& n = *Node(index);
  // While busy, a Complete from the tween's own setter or callback is only noted in
  // pendingComplete and carried out below; Goto and Restart are refused. This keeps moves of one
  // record from nesting.
  n.busy = true;
  MoveNode(index, position, fire);
  n.busy = false;
  if (n.killed) return;
  if (n.pendingComplete) {
    n.pendingComplete = false;
    CompleteNode(index, true);
  } else if (!n.completed && n.loops >= 0 && position >= n.FullDuration()) {
    // Tested with the requested position, and a zero-length tween passes at its first move.
    // Endless tweens do not finish through time.
    Finish(index);
  }
}

void TweenManager::Finish(uint32_t index) {
  TweenNode& n = *Node(index);
  n.completed = true;
  Invoke(index, &TweenNode::onComplete);
  // autoKill is read after OnComplete, so the callback can still change it.
  if (!n.killed && n.autoKill) KillNode(index, false);
}

void TweenManager::CompleteNode(uint32_t index, bool withCallbacks) {
  TweenNode& n = *Node(index);
  if (n.killed || n.completed) return;
  if (n.busy) {  // asked from one of its own callbacks: done once the current move is over
    n.pendingComplete = true;
    return;
  }
  if (!TargetsAlive(n)) {
    KillNode(index, true);
    return;
  }
  // Completing a waiting tween skips the rest of its delay but still reads the start values, which
  // the move below needs.
  if (!n.started) {
    n.delayElapsed = n.delay;
    Start(index, withCallbacks);
    if (n.killed || n.completed) return;
  }
  const bool endless = n.loops < 0;
  if (endless) {
    // An endless tween ends the cycle it is in.
    int64_t cycle = MapPosition(n, n.position).cycle;
    // Gives the tween a finite end for the moment: with 1 s cycles at 2.4 s the cycle is 2, loops
    // becomes 3 and the move goes to 3.0. The -1 is restored afterwards so that a Restart loops
    // endlessly again.
    n.loops = static_cast<int>(std::min<int64_t>(cycle + 1, 0x7fffffff));
  }
  n.busy = true;
  MoveNode(index, n.FullDuration(), withCallbacks);
  n.busy = false;
  if (endless) n.loops = -1;
  // A Complete requested during this very move is dropped, since the tween finishes right here.
  n.pendingComplete = false;
  if (!n.killed) Finish(index);
}

void TweenManager::GotoNode(uint32_t index, double time) {
  TweenNode& n = *Node(index);
  if (n.busy) {
    LogWarning("Tween::Goto from the tween's own callback; ignored");
    return;
  }
  if (!TargetsAlive(n)) {
    KillNode(index, true);
    return;
  }
  if (!n.started) {
    n.delayElapsed = n.delay;
    // Marks the tween started without OnStart, which therefore does not run later either unless
    // the tween is restarted.
    Start(index, false);
  }
  double position = std::clamp(std::isfinite(time) ? time : 0.0, 0.0, n.FullDuration());
  // Seeking back from the end revives a completed tween. Seeking to the end again keeps the flag,
  // so Advance does not finish it twice.
  if (n.completed && (n.loops < 0 || position < n.FullDuration())) n.completed = false;
  Advance(index, position, false);
}

// Leaves captured alone at every level, so a restart reuses the start values already read.
void TweenManager::ClearStarted(uint32_t index) {
  TweenNode& n = *Node(index);
  n.started = false;
  n.passCompleted = false;
  for (SequenceItem& item : n.items) {
    item.passed = false;
    if (item.child != kNoNode) ClearStarted(item.child);
  }
}

void TweenManager::RestartNode(uint32_t index) {
  TweenNode& n = *Node(index);
  if (n.busy) {
    LogWarning("Tween::Restart from the tween's own callback; ignored");
    return;
  }
  // Without captured values there is nothing to put back. After SetFrom, captured is set before
  // the start, and the from value is shown again.
  if (n.started || n.captured) {
    n.busy = true;
    MoveNode(index, -1.0, false);  // back to the start values
    n.busy = false;
    if (n.killed) return;
  }
  ClearStarted(index);
  n.position = 0;
  n.timeline = -1;
  n.delayElapsed = 0;
  n.completed = false;
  n.pendingComplete = false;
  // A paused tween plays again after a restart.
  n.playing = true;
}

// ---- Creating -----------------------------------------------------------------------------------

Tween TweenManager::AddTween(std::unique_ptr<TweenDriver> driver, float duration) {
  uint32_t index = NewNode();
  TweenNode& n = *Node(index);
  // A duration of 0 makes the tween finish at its first move, after any delay.
  if (!std::isfinite(duration) || duration < 0) {
    LogWarning("Tween: duration " + std::to_string(duration) + " is not a non-negative number; using 0");
    duration = 0;
  }
  n.duration = duration;
  n.driver = std::move(driver);
  return Tween(this, IdOf(index));
}

Tween TweenManager::DelayedCall(float seconds, std::function<void()> fn) {
  // The delay does all the timing of this tween without a value. With 0 seconds fn runs in the
  // next update, not inside this call.
  Tween t = AddTween(nullptr, 0);
  t.SetDelay(seconds).OnComplete(std::move(fn));
  return t;
}

Tween TweenManager::Sequence() {
  uint32_t index = NewNode();
  Node(index)->isSequence = true;
  return Tween(this, IdOf(index));
}

// ---- Random numbers -----------------------------------------------------------------------------

void TweenManager::SetSeed(uint64_t seed) {
  // splitmix64 spreads small seeds over the whole state; xorshift must not start at 0.
  uint64_t z = seed + 0x9e3779b97f4a7c15ull;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  z ^= z >> 31;
  rng_ = z != 0 ? z : 0x9e3779b97f4a7c15ull;
}

// The state changes only through shifts and xors, which cannot turn a nonzero state into 0; the
// product is just the output.
uint64_t TweenManager::NextRandom() {
  rng_ ^= rng_ >> 12;
  rng_ ^= rng_ << 25;
  rng_ ^= rng_ >> 27;
  return rng_ * 0x2545f4914f6cdd1dull;
}

// Keeps the top 24 bits, which a float holds exactly, so the result runs from 0 to
// 16777215/16777216 and stays below 1.
float TweenManager::RandomFloat01() { return static_cast<float>(NextRandom() >> 40) * (1.0f / 16777216.0f); }

// ---- Handle -------------------------------------------------------------------------------------

namespace {

// A child's timing belongs to its sequence.
bool Nested(const TweenNode& n, const char* what) {
  if (n.parent == kNoNode) return false;
  LogWarning(std::string("Tween::") + what + " on a tween inside a sequence; control the sequence instead");
  return true;
}

}  // namespace

// Declares `n` for the rest of the calling method. An empty `ret` serves void methods.
#define ENG_TWEEN_LIVE_OR_RETURN(ret)                      \
  TweenNode* n = manager_ ? manager_->Live(id_) : nullptr; \
  if (!n) return ret

Tween& Tween::SetEase(Ease ease) {
  ENG_TWEEN_LIVE_OR_RETURN(*this);
  n->ease = ease;
  // Dropping the custom curve also releases whatever its function captured.
  n->hasCurve = false;
  n->curve = EaseCurve();
  return *this;
}

Tween& Tween::SetEase(EaseCurve curve) {
  ENG_TWEEN_LIVE_OR_RETURN(*this);
  n->hasCurve = true;
  n->curve = std::move(curve);
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  ENG_TWEEN_LIVE_OR_RETURN(*this);
  if (Nested(*n, "SetDelay")) return *this;
  if (n->started) {
    LogWarning("Tween::SetDelay after the tween started; ignored");
    return *this;
  }
  // Negative, infinite and NaN delays become 0.
  n->delay = std::isfinite(seconds) && seconds > 0 ? seconds : 0.0;
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  ENG_TWEEN_LIVE_OR_RETURN(*this);
  if (Nested(*n, "SetLoops")) return *this;
  if (loops < -1)
    LogWarning("Tween::SetLoops(" + std::to_string(loops) + "): only -1 means endless; using 1");
  n->loops = loops == -1 ? -1 : std::max(loops, 1);
  if (n->isSequence && type == LoopType::Incremental) {
    LogWarning("Tween::SetLoops: sequences cannot loop incrementally; using Restart");
    type = LoopType::Restart;
  }
  n->loopType = type;
  return *this;
}

Tween& Tween::SetUpdate(bool unscaled) {
  ENG_TWEEN_LIVE_OR_RETURN(*this);
  if (!Nested(*n, "SetUpdate")) n->unscaled = unscaled;
  return *this;
}

Tween& Tween::SetTarget(uint64_t targetKey) {
  ENG_TWEEN_LIVE_OR_RETURN(*this);
  // Allowed inside a sequence too, because Kill and the alive check look at the children's
  // targets.
  n->target = targetKey;
  return *this;
}

Tween& Tween::SetRelative(bool relative) {
  ENG_TWEEN_LIVE_OR_RETURN(*this);
  // Delayed calls and sequences have no driver and so no end value to offset.
  if (!n->driver || !n->driver->SupportsRelative()) {
    LogWarning("Tween::SetRelative on a tween without a relative end value; ignored");
  } else if (n->captured) {
    LogWarning("Tween::SetRelative after the start value was read; ignored");
  } else {
    n->relative = relative;
  }
  return *this;
}

Tween& Tween::SetFrom(bool relative) {
  ENG_TWEEN_LIVE_OR_RETURN(*this);
  if (n->captured || n->started) {
    LogWarning("Tween::SetFrom after the start value was read; ignored");
    return *this;
  }
  if (!n->driver) {
    LogWarning("Tween::SetFrom on a tween without a value; ignored");
    return *this;
  }
  // MakeFrom runs the user's getter and setter, which may kill this tween; the scope keeps `n`
  // valid until captured is written.
  TweenManager::Scope scope(manager_);
  if (n->driver->MakeFrom(relative)) {
    n->captured = true;
  } else {
    LogWarning("Tween::SetFrom is not supported by this kind of tween; ignored");
  }
  return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
  ENG_TWEEN_LIVE_OR_RETURN(*this);
  if (!Nested(*n, "SetAutoKill")) n->autoKill = autoKill;
  return *this;
}

Tween& Tween::OnStart(std::function<void()> fn) {
  ENG_TWEEN_LIVE_OR_RETURN(*this);
  n->onStart = std::move(fn);
  return *this;
}

Tween& Tween::OnUpdate(std::function<void()> fn) {
  ENG_TWEEN_LIVE_OR_RETURN(*this);
  n->onUpdate = std::move(fn);
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
  ENG_TWEEN_LIVE_OR_RETURN(*this);
  n->onComplete = std::move(fn);
  return *this;
}

Tween& Tween::OnKill(std::function<void()> fn) {
  ENG_TWEEN_LIVE_OR_RETURN(*this);
  n->onKill = std::move(fn);
  return *this;
}

Tween& Tween::Append(TweenId tween) {
  if (manager_) manager_->Append(id_, tween);
  return *this;
}
Tween& Tween::Join(TweenId tween) {
  if (manager_) manager_->Join(id_, tween);
  return *this;
}
Tween& Tween::Insert(float atTime, TweenId tween) {
  if (manager_) manager_->Insert(id_, atTime, tween);
  return *this;
}
Tween& Tween::Prepend(TweenId tween) {
  if (manager_) manager_->Prepend(id_, tween);
  return *this;
}
Tween& Tween::AppendInterval(float seconds) {
  if (manager_) manager_->AppendInterval(id_, seconds);
  return *this;
}
Tween& Tween::PrependInterval(float seconds) {
  if (manager_) manager_->PrependInterval(id_, seconds);
  return *this;
}
Tween& Tween::AppendCallback(std::function<void()> fn) {
  if (manager_) manager_->AppendCallback(id_, std::move(fn));
  return *this;
}
Tween& Tween::InsertCallback(float atTime, std::function<void()> fn) {
  if (manager_) manager_->InsertCallback(id_, atTime, std::move(fn));
  return *this;
}

Tween& Tween::Pause() {
  ENG_TWEEN_LIVE_OR_RETURN(*this);
  // Only Update looks at this flag, so position and waited delay stay as they are, and Goto and
  // Complete still work while paused.
  if (!Nested(*n, "Pause")) n->playing = false;
  return *this;
}

Tween& Tween::Play() {
  ENG_TWEEN_LIVE_OR_RETURN(*this);
  // Does not replay a completed tween, because Update skips those; Restart or Goto brings it back.
  if (!Nested(*n, "Play")) n->playing = true;
  return *this;
}

Tween& Tween::Restart() {
  ENG_TWEEN_LIVE_OR_RETURN(*this);
  if (Nested(*n, "Restart")) return *this;
  TweenManager::Scope scope(manager_);
  manager_->RestartNode(id_.index);
  return *this;
}

Tween& Tween::Complete(bool withCallbacks) {
  ENG_TWEEN_LIVE_OR_RETURN(*this);
  if (Nested(*n, "Complete")) return *this;
  TweenManager::Scope scope(manager_);
  manager_->CompleteNode(id_.index, withCallbacks);
  return *this;
}

void Tween::Kill() {
  ENG_TWEEN_LIVE_OR_RETURN();
  if (Nested(*n, "Kill")) return;
  TweenManager::Scope scope(manager_);
  manager_->KillNode(id_.index, false);
}

Tween& Tween::Goto(float time) {
  ENG_TWEEN_LIVE_OR_RETURN(*this);
  if (Nested(*n, "Goto")) return *this;
  TweenManager::Scope scope(manager_);
  manager_->GotoNode(id_.index, time);
  return *this;
}

bool Tween::IsActive() const { return manager_ && manager_->Live(id_); }

bool Tween::IsPlaying() const {
  ENG_TWEEN_LIVE_OR_RETURN(false);
  // A child answers for its outermost sequence, whose flags decide whether time moves. A tween
  // still waiting out its delay counts as playing.
  const TweenNode* root = n;
  while (root->parent != kNoNode) root = manager_->Node(root->parent);
  return root->playing && !root->completed;
}

bool Tween::IsComplete() const {
  ENG_TWEEN_LIVE_OR_RETURN(false);
  return n->parent == kNoNode ? n->completed : n->passCompleted;
}

float Tween::Elapsed() const {
  ENG_TWEEN_LIVE_OR_RETURN(0.0f);
  return static_cast<float>(n->position);
}

float Tween::Duration(bool includeLoops) const {
  ENG_TWEEN_LIVE_OR_RETURN(0.0f);
  return static_cast<float>(includeLoops ? n->FullDuration() : n->duration);
}

int Tween::CompletedLoops() const {
  ENG_TWEEN_LIVE_OR_RETURN(0);
  // At the end all loops are done: 3 cycles of 1 s report 3 at 3.0 s. started is tested because a
  // zero-length tween has 0 >= 0 before it begins.
  if (n->loops >= 0 && (n->completed || (n->started && n->position >= n->FullDuration()))) return n->loops;
  return static_cast<int>(std::min<int64_t>(MapPosition(*n, n->position).cycle, 0x7fffffff));
}

#undef ENG_TWEEN_LIVE_OR_RETURN

}  // namespace eng
