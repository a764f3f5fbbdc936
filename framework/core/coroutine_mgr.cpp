/*
 * Wraps plain callbacks in coroutines that wait once and then call back, run by a component looked
 * up through the current world. Both kinds of wait go through StartCoroutine, which passes the
 * world's scheduler this component as the routine's owner. A runner whose object is already being
 * destroyed is replaced on lookup.
 */
#include "framework/core/coroutine_mgr.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace ZarResFrame {

namespace {
// Parameters are by value so that the coroutine frame owns them; a reference could dangle once the
// caller returns during the wait.
eng::Routine WaitIE(float duration, std::function<void()> action) {
  co_await eng::WaitForSeconds{duration};
  // Calling an empty std::function would throw.
  if (action) action();
}

eng::Routine EndOfFrameIE(std::function<void()> action) {
  co_await eng::WaitForEndOfFrame{};
  if (action) action();
}
}  // namespace

CoroutineMgr* CoroutineMgr::Instance() {
  eng::World* world = eng::World::Current();
  if (!world) {
    eng::LogError("CoroutineMgr: there is no world to run routines in");
    return nullptr;
  }
  CoroutineMgr* mgr = world->Instance<CoroutineMgr>();
  if (mgr && !mgr->Owner().IsDestroying()) return mgr;
  // An object marked for destruction goes at the end of this frame, and its routines with it:
  // a new runner takes over now.
  eng::GameObject* o = world->Create(kObjectName);
  world->DontDestroyOnLoad(o);
  mgr = o->AddComponent<CoroutineMgr>();
  world->TakeInstance(mgr);
  return mgr;
}

eng::RoutineId CoroutineMgr::StartCoroutine(eng::Routine routine) {
  return GetWorld().Routines().Start(OwnerRef(), std::move(routine));
}

void CoroutineMgr::StopCoroutine(eng::RoutineId id) { GetWorld().Routines().Stop(id); }

eng::RoutineId CoroutineMgr::Wait(float duration, std::function<void()> action) {
  return StartCoroutine(WaitIE(duration, std::move(action)));
}

eng::RoutineId CoroutineMgr::WaitForFrame(std::function<void()> action) {
  return StartCoroutine(EndOfFrameIE(std::move(action)));
}

// Withdraws this runner from the world, so that Instance() is not left with a pointer to a
// destroyed component.
void CoroutineMgr::OnDestroy() { GetWorld().ReleaseInstance(this); }

}  // namespace ZarResFrame
