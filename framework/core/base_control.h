#pragma once
// Lazily created controller singletons (level managers, advert pacing) that run their timed
// work on the shared routine runner, so it goes on across scene changes:
//
//   class LevelMgr : public ZarResFrame::BaseControl<LevelMgr> { ... };
//   LevelMgr::Instance().WaitForSeconds(1.0f, [] { ... });
//
// Controllers are plain objects, not scene objects. Main thread only.
#include <functional>

#include "engine/core/routine.h"
#include "framework/core/coroutine_mgr.h"

namespace ZarResFrame {

/// `T` is the controller class itself; it needs a default constructor reachable from
/// BaseControl<T> (public, or private with `friend class ZarResFrame::BaseControl<T>`).
template <class T>
class BaseControl {
 public:
  BaseControl(const BaseControl&) = delete;
  BaseControl& operator=(const BaseControl&) = delete;

  /// The controller. Created on first access, which then calls Init(); lives until the process
  /// ends. Init() may itself use Instance(): it gets the same object.
  static T& Instance() {
    if (!instance) {
      instance = new T();  // never deleted: routines may still refer to it at teardown
      static_cast<BaseControl<T>*>(instance)->Init();
    }
    return *instance;
  }

  /// Runs the routine on the CoroutineMgr object. Empty id when it ended at once or there is no
  /// world (logged).
  eng::RoutineId StartCoroutine(eng::Routine routine) {
    CoroutineMgr* mgr = CoroutineMgr::Instance();
    return mgr ? mgr->StartCoroutine(std::move(routine)) : eng::RoutineId{};
  }
  /// Stops a routine started with StartCoroutine; nothing for an ended or empty id.
  void StopCoroutine(eng::RoutineId id) {
    if (CoroutineMgr* mgr = CoroutineMgr::Instance()) mgr->StopCoroutine(id);
  }
  /// Runs `cb` once, at the end of the current frame.
  eng::RoutineId WaitForFrame(std::function<void()> cb) {
    CoroutineMgr* mgr = CoroutineMgr::Instance();
    return mgr ? mgr->WaitForFrame(std::move(cb)) : eng::RoutineId{};
  }
  /// Runs `action` once, after `sec` seconds of game time.
  eng::RoutineId WaitForSeconds(float sec, std::function<void()> action) {
    CoroutineMgr* mgr = CoroutineMgr::Instance();
    return mgr ? mgr->Wait(sec, std::move(action)) : eng::RoutineId{};
  }

 protected:
  BaseControl() = default;
  virtual ~BaseControl() = default;
  /// Called once, right after construction; empty here.
  virtual void Init() {}

 private:
  inline static T* instance = nullptr;
};

}  // namespace ZarResFrame
