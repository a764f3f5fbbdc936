/*
 * Schedules coroutines: Start puts a routine in a record and runs it to its first wait, and the
 * frame phases later resume the records whose wait is over. An awaiter does not block; it writes
 * its resume point and condition into the current record, then control returns to Resume. Records
 * are reused through a free list, and a generation number tells an old id from the slot's new
 * routine. Routines with an owner are freed once that owner is gone or inactive.
 */
#include "engine/core/routine.h"

#include <exception>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace eng {

// Together with currentIndex_ this names the record being resumed, which is how an awaiter finds
// where to store its wait. Null means no routine is being run by a runner on this thread.
thread_local RoutineRunner* RoutineRunner::currentRunner_ = nullptr;
thread_local uint32_t RoutineRunner::currentIndex_ = 0;

void Routine::promise_type::unhandled_exception() {
  // Nothing is thrown across components: report and end the routine.
  try {
    // Rethrows the exception in flight so the handlers below can sort it by type. The coroutine
    // then reaches its final suspend, so a routine awaiting this one continues as after a normal
    // end.
    throw;
  } catch (const std::exception& e) {
    LogError(std::string("routine ended by an exception: ") + e.what());
  } catch (...) {
    LogError("routine ended by an unknown exception");
  }
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = o.handle_;
    o.handle_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

RoutineRunner::Record* RoutineRunner::Current() {
  if (!currentRunner_) return nullptr;
  return &currentRunner_->records_[currentIndex_];
}

namespace {
// An await outside a running routine (a routine resumed by hand) cannot be scheduled.
RoutineRunner::Record* Need(RoutineRunner::Record* r) {
  if (!r) LogError("a routine waited outside the routine runner; it will not be resumed");
  return r;
}
}  // namespace

void WaitForSeconds::await_suspend(std::coroutine_handle<> h) const {
  auto* r = RoutineRunner::Current();
  if (!Need(r)) return;
  // h is the innermost waiting coroutine, which may be nested inside the record's root. Resuming
  // it directly continues at the wait, and its final awaiter later hands control back to the
  // parent.
  r->resumePoint = h;
  r->wait = RoutineRunner::WaitKind::GameTime;
  r->until = World::Current()->GetTime().time + seconds;
}

void WaitForSecondsRealtime::await_suspend(std::coroutine_handle<> h) const {
  auto* r = RoutineRunner::Current();
  if (!Need(r)) return;
  r->resumePoint = h;
  r->wait = RoutineRunner::WaitKind::RealTime;
  r->until = World::Current()->GetTime().unscaledTime + seconds;
}

void WaitForEndOfFrame::await_suspend(std::coroutine_handle<> h) const {
  auto* r = RoutineRunner::Current();
  if (!Need(r)) return;
  r->resumePoint = h;
  r->wait = RoutineRunner::WaitKind::EndOfFrame;
}

void NextFrame::await_suspend(std::coroutine_handle<> h) const {
  auto* r = RoutineRunner::Current();
  if (!Need(r)) return;
  r->resumePoint = h;
  r->wait = RoutineRunner::WaitKind::NextFrame;
  r->frame = World::Current()->GetTime().frameCount;
}

void WaitUntil::await_suspend(std::coroutine_handle<> h) const {
  auto* r = RoutineRunner::Current();
  if (!Need(r)) return;
  r->resumePoint = h;
  r->wait = RoutineRunner::WaitKind::Until;
  r->pred = pred;
}

void WaitWhile::await_suspend(std::coroutine_handle<> h) const {
  auto* r = RoutineRunner::Current();
  if (!Need(r)) return;
  r->resumePoint = h;
  r->wait = RoutineRunner::WaitKind::While;
  r->pred = pred;
}

RoutineRunner::~RoutineRunner() {
  for (auto& r : records_) r.root = Routine();
}

RoutineId RoutineRunner::Start(ObjectRef owner, Routine routine) {
  if (!routine.Valid() || routine.Done()) return {};
  if (!owner.handle.IsNull()) {
    GameObject* o = owner.get();
    if (!o || !o->ActiveInHierarchy()) {
      LogError("a routine cannot start on an object that is destroyed or inactive");
      return {};
    }
  }
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(records_.size());
    records_.emplace_back();
  }
  Record& r = records_[index];
  // A new generation outdates ids from the slot's earlier use: after slot 3 goes from generation 1
  // to 2, an id holding {3, 1} no longer matches.
  r.generation++;
  if (r.generation == 0) r.generation = 1;
  r.live = true;
  r.owner = owner;
  r.hasOwner = !owner.handle.IsNull();
  // Must be read before the move on the next line, which empties routine.
  r.resumePoint = routine.handle_;
  r.root = std::move(routine);
  r.wait = WaitKind::None;
  // Built before Resume, since the routine may start others, grow records_ and leave r dangling.
  RoutineId id{{index, r.generation}};
  Resume(index);
  return IsRunning(id) ? id : RoutineId{};
}

void RoutineRunner::Resume(uint32_t index) {
  std::coroutine_handle<> point = records_[index].resumePoint;
  records_[index].wait = WaitKind::None;
  records_[index].pred = nullptr;
  // Saved because a running routine may call Start, which resumes another one inside it. Without
  // the restore, the outer routine's next wait would be written to the wrong record.
  RoutineRunner* prevRunner = currentRunner_;
  uint32_t prevIndex = currentIndex_;
  currentRunner_ = this;
  currentIndex_ = index;
  point.resume();
  currentRunner_ = prevRunner;
  currentIndex_ = prevIndex;
  // records_ may have grown while the routine ran: index again.
  Record& r = records_[index];
  // A wait still at None means the routine suspended without scheduling itself, so nothing would
  // ever resume it.
  if (r.live && (r.root.Done() || r.wait == WaitKind::None)) Free(index);
}

void RoutineRunner::Free(uint32_t index) {
  Record& r = records_[index];
  if (!r.live) return;
  // Cleared first, so a repeated Free of this record, such as from a destructor in the coroutine
  // frame, returns at the check above.
  r.live = false;
  r.pred = nullptr;
  r.owner = {};
  // Destroying the frame while it is being resumed would be fatal; Stop from inside a routine
  // of itself is therefore handled by marking it dead and freeing the frame here, after resume.
  Routine dead = std::move(r.root);
  // The frame is destroyed when dead goes out of scope, after the slot is listed as free.
  // Destructors in it may therefore start routines, and r must not be used after that point.
  free_.push_back(index);
}

void RoutineRunner::Stop(RoutineId id) {
  if (id.IsNull() || id.handle.index >= records_.size()) return;
  Record& r = records_[id.handle.index];
  if (!r.live || r.generation != id.handle.generation) return;
  if (currentRunner_ == this && currentIndex_ == id.handle.index) {
    // A routine stopping itself: it ends at its next wait.
    r.wait = WaitKind::None;
    // An owner that is required but empty resolves to null, so the next DropOrphans or resume
    // phase frees the record. Until then IsRunning still reports true.
    r.hasOwner = true;
    r.owner = {};
    return;
  }
  Free(id.handle.index);
}

// Checking hasOwner keeps an empty ref from matching routines that were started without an owner.
void RoutineRunner::StopAll(ObjectRef owner) {
  for (uint32_t i = 0; i < records_.size(); i++)
    if (records_[i].live && records_[i].hasOwner && records_[i].owner == owner)
      Stop({{i, records_[i].generation}});
}

bool RoutineRunner::IsRunning(RoutineId id) const {
  if (id.IsNull() || id.handle.index >= records_.size()) return false;
  const Record& r = records_[id.handle.index];
  return r.live && r.generation == id.handle.generation;
}

int RoutineRunner::Count() const {
  int n = 0;
  for (const auto& r : records_) n += r.live ? 1 : 0;
  return n;
}

void RoutineRunner::DropOrphans() {
  for (uint32_t i = 0; i < records_.size(); i++) {
    Record& r = records_[i];
    if (!r.live || !r.hasOwner) continue;
    GameObject* o = r.owner.get();
    if (!o || !o->ActiveInHierarchy() || o->IsDestroying()) Free(i);
  }
}

void RoutineRunner::ResumeAfterUpdate() {
  DropOrphans();
  const Time& t = world_.GetTime();
  // Only routines that were waiting when the phase began; those started now wait their turn.
  size_t count = records_.size();
  for (uint32_t i = 0; i < count; i++) {
    Record& r = records_[i];
    if (!r.live) continue;
    // Checked again after DropOrphans, because a routine resumed earlier in this loop may have
    // destroyed or deactivated the owner.
    if (r.hasOwner) {
      GameObject* o = r.owner.get();
      if (!o || !o->ActiveInHierarchy()) {
        Free(i);
        continue;
      }
    }
    bool ready = false;
    switch (r.wait) {
      case WaitKind::NextFrame:
        // Strictly later: a wait begun in frame 10 is ready from frame 11, even if this loop
        // reaches it during frame 10.
        ready = t.frameCount > r.frame;
        break;
      case WaitKind::GameTime:
        // The small tolerance keeps rounding from costing a frame: a time 1e-10 short of until
        // already counts.
        ready = t.time >= r.until - 1e-9;
        break;
      case WaitKind::RealTime:
        ready = t.unscaledTime >= r.until - 1e-9;
        break;
      case WaitKind::Until:
        // An empty pred is never ready here, so such a wait lasts until the routine is stopped or
        // loses its owner.
        ready = r.pred && r.pred();
        break;
      case WaitKind::While:
        ready = !r.pred || !r.pred();
        break;
      default:
        break;
    }
    if (ready) Resume(i);
  }
}

void RoutineRunner::ResumeEndOfFrame() {
  size_t count = records_.size();
  // Each index is visited once, so a routine that waits for the end of frame again in a loop runs
  // one round per call.
  for (uint32_t i = 0; i < count; i++) {
    Record& r = records_[i];
    if (r.live && r.wait == WaitKind::EndOfFrame) {
      if (r.hasOwner) {
        GameObject* o = r.owner.get();
        if (!o || !o->ActiveInHierarchy()) {
          Free(i);
          continue;
        }
      }
      Resume(i);
    }
  }
}

}  // namespace eng
