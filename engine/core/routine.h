#pragma once
// Routines: timed sequences written as C++20 coroutines.
//
//   Routine FlashIE(ObjectRef o) {
//     o->SetActive(false);
//     co_await WaitForSeconds{0.2f};
//     o->SetActive(true);
//   }
//   RoutineId id = world.Routines().Start(owner, FlashIE(o));
//
// A routine runs until its first wait at once, then is resumed by the frame loop: after the
// Update phase for next-frame, timed and condition waits, and after drawing for end-of-frame
// waits. `co_await OtherIE()` runs a nested routine to its end. A routine stops when it
// returns, when stopped by its id, or when its owner object is destroyed or deactivated.
#include <coroutine>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/object.h"

namespace eng {

class RoutineRunner;

/// A coroutine that can be started on an owner or awaited by another routine.
class Routine {
 public:
  struct promise_type {
    std::coroutine_handle<> continuation;  // the routine awaiting this one, if any
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        auto next = h.promise().continuation;
        return next ? next : std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };

  Routine() = default;
  explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  bool Valid() const { return static_cast<bool>(handle_); }
  bool Done() const { return !handle_ || handle_.done(); }

  // Awaiting a routine runs it as a nested routine.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept {
    handle_.promise().continuation = parent;
    return handle_;
  }
  void await_resume() const noexcept {}

 private:
  friend class RoutineRunner;
  std::coroutine_handle<promise_type> handle_;
};

/// Waits `seconds` of game time (scaled by the time scale).
struct WaitForSeconds {
  float seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};

/// Waits `seconds` of real time (not scaled, not paused).
struct WaitForSecondsRealtime {
  float seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};

/// Waits to the end of the current frame (after drawing).
struct WaitForEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};

/// Waits one frame (resumed after the next frame's Update phase).
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};

/// Waits until `pred` is true, checked once per frame after Update.
struct WaitUntil {
  std::function<bool()> pred;
  bool await_ready() const { return pred && pred(); }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};

/// Waits while `pred` is true.
struct WaitWhile {
  std::function<bool()> pred;
  bool await_ready() const { return !pred || !pred(); }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};

/// Id of a started routine; reads as not running once it ended or was stopped.
struct RoutineId {
  Handle handle;
  bool IsNull() const { return handle.IsNull(); }
  bool operator==(const RoutineId&) const = default;
};

class RoutineRunner {
 public:
  explicit RoutineRunner(World& world) : world_(world) {}
  ~RoutineRunner();
  RoutineRunner(const RoutineRunner&) = delete;
  RoutineRunner& operator=(const RoutineRunner&) = delete;

  /// Starts `routine` on `owner` (empty owner: runs until it ends or is stopped). It runs until
  /// its first wait before this returns. Returns an empty id when it finished at once.
  RoutineId Start(ObjectRef owner, Routine routine);
  /// Stops a routine; nothing for an ended or empty id.
  void Stop(RoutineId id);
  /// Stops every routine of `owner`.
  void StopAll(ObjectRef owner);
  bool IsRunning(RoutineId id) const;
  int Count() const;

  /// Frame phases, called by the frame loop.
  void ResumeAfterUpdate();
  void ResumeEndOfFrame();
  /// Stops the routines of owners that are gone or inactive.
  void DropOrphans();

  // Internal: the awaiters above fill in the record of the routine being resumed.
  friend struct WaitForSeconds;
  friend struct WaitForSecondsRealtime;
  friend struct WaitForEndOfFrame;
  friend struct NextFrame;
  friend struct WaitUntil;
  friend struct WaitWhile;
  enum class WaitKind { None, NextFrame, GameTime, RealTime, EndOfFrame, Until, While };
  struct Record {
    uint32_t generation = 0;
    bool live = false;
    ObjectRef owner;
    bool hasOwner = false;
    Routine root;
    std::coroutine_handle<> resumePoint;
    WaitKind wait = WaitKind::None;
    double until = 0;
    int64_t frame = 0;  // frame in which the wait started (next-frame waits)
    std::function<bool()> pred;
  };
  // The record of the routine being resumed (its awaiters fill in the wait).
  static Record* Current();

 private:
  void Resume(uint32_t index);
  void Free(uint32_t index);

  World& world_;
  std::vector<Record> records_;
  std::vector<uint32_t> free_;
  static thread_local RoutineRunner* currentRunner_;
  static thread_local uint32_t currentIndex_;
};

}  // namespace eng
