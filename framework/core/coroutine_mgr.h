#pragma once
// The shared routine runner: a scene object named "CoroutineMgr", created the first time it is
// needed and kept across scene changes, on which plain objects (controllers, services) run
// their timed work. Routines started here continue across scene loads; they stop when they end,
// when stopped by id, or when the object is destroyed (the next Instance() then makes a new one).
//
//   ZarResFrame::CoroutineMgr::Instance()->Wait(0.5f, [] { ... });
#include <functional>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace eng {
class World;
}

namespace ZarResFrame {

class CoroutineMgr : public eng::Component {
 public:
  /// Name of the scene object that carries the runner.
  static constexpr const char* kObjectName = "CoroutineMgr";

  /// The runner of the current world. On first access (and after its object was destroyed, or
  /// in a new world) creates the object "CoroutineMgr", attaches the runner and keeps the object
  /// across scene changes. nullptr, with an error, only when there is no world.
  static CoroutineMgr* Instance();

  /// Starts `routine` on this object; it runs until its first wait before this returns. The id
  /// is empty when the routine ended at once.
  eng::RoutineId StartCoroutine(eng::Routine routine);
  /// Stops a routine started here; nothing for an ended or empty id.
  void StopCoroutine(eng::RoutineId id);
  /// After `duration` seconds of game time (scaled by the time scale) runs `action`, when it is
  /// not empty. 0 runs it after the next frame's Update.
  eng::RoutineId Wait(float duration, std::function<void()> action);
  /// Runs `action` once, at the end of the current frame (after drawing).
  eng::RoutineId WaitForFrame(std::function<void()> action);

 protected:
  void OnDestroy() override;

 private:
};

}  // namespace ZarResFrame
