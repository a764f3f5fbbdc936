/*
 * Drives a world through hand-stepped frames and checks when delayed calls and coroutines resume,
 * that they outlive scenes and that one runner object serves them. The fixture owns the world and
 * a journal; a call to Frame() moves the clock, starts pending components, updates, resumes
 * routines, late-updates and ends the frame, in that order. Tests schedule work and then step
 * frames, so no result depends on real time. The last test uses no fixture and needs that no world
 * is current.
 */
#include "framework/core/coroutine_mgr.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "framework/core/base_control.h"

namespace ZarResFrame {
namespace {

// The frame phases that routines live in, as the engine's frame loop runs them.
struct Frames : ::testing::Test {
  eng::World world;
  std::vector<std::string> journal;
  Frames() { world.BeginScene("First"); }
  // The clock moves first, so routines resumed after Update already see this frame's time. The
  // journal entry goes in before the resume, which shows on which side of Update an action ran.
  void Frame(float dt = 0.1f) {
    world.GetTime().Advance(dt);
    world.StartPending();
    world.Update();
    journal.push_back("update");
    world.Routines().ResumeAfterUpdate();
    world.LateUpdate();
    world.EndFrame();
    world.GetTime().frameCount++;
  }
  // The flag is a reference because the routines change it while frames run. It is read only after
  // a frame, so a flag that is already set gives 1; -1 means it stayed false for the whole limit.
  int FramesUntil(const bool& flag, int limit = 100) {
    for (int i = 1; i <= limit; i++) {
      Frame();
      if (flag) return i;
    }
    return -1;
  }
};

TEST_F(Frames, TheRunnerIsOneKeptObjectMadeAgainAfterItWasDestroyed) {
  CoroutineMgr* mgr = CoroutineMgr::Instance();
  ASSERT_NE(mgr, nullptr);
  EXPECT_EQ(CoroutineMgr::Instance(), mgr);
  eng::GameObject* o = world.FindByPath("CoroutineMgr");
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o, &mgr->Owner());
  EXPECT_EQ(o->SceneId(), eng::kPersistentScene);

  world.Destroy(o);
  CoroutineMgr* during = CoroutineMgr::Instance();  // the old one goes at the end of this frame
  EXPECT_NE(during, mgr);
  Frame();
  // The old runner's end in that frame must not clear the instance that has replaced it.
  EXPECT_EQ(CoroutineMgr::Instance(), during);
  // Nobody asks for the instance while this destroy is pending, so the next request has to build a
  // runner from nothing.
  world.Destroy(&during->Owner());
  Frame();
  CoroutineMgr* after = CoroutineMgr::Instance();
  ASSERT_NE(after, nullptr);
  EXPECT_NE(world.FindByPath("CoroutineMgr"), nullptr);
  EXPECT_EQ(world.Roots(eng::kPersistentScene).size(), 1u) << "no stray runner objects are left";
}

TEST_F(Frames, WaitCountsGameTimeAndFollowsTheTimeScale) {
  bool done = false;
  CoroutineMgr::Instance()->Wait(1.0f, [&] { done = true; });
  EXPECT_EQ(FramesUntil(done), 10);  // 0.1 s frames

  done = false;
  // A 0.1 s frame now counts as 0.2 s, so one second takes 5 frames; at scale 0.5 it counts as
  // 0.05 s and takes 20.
  world.GetTime().timeScale = 2;  // the conquest game's fast speed
  CoroutineMgr::Instance()->Wait(1.0f, [&] { done = true; });
  EXPECT_EQ(FramesUntil(done), 5);

  done = false;
  world.GetTime().timeScale = 0.5f;
  CoroutineMgr::Instance()->Wait(1.0f, [&] { done = true; });
  EXPECT_EQ(FramesUntil(done), 20);
}

TEST_F(Frames, AnEmptyActionIsSkippedAndAStoppedWaitNeverRuns) {
  bool ran = false;
  CoroutineMgr* mgr = CoroutineMgr::Instance();
  // An empty action still starts a routine, which runs out its wait and ends without a call.
  eng::RoutineId empty = mgr->Wait(0.1f, nullptr);
  eng::RoutineId stopped = mgr->Wait(0.1f, [&] { ran = true; });
  EXPECT_TRUE(world.Routines().IsRunning(empty));
  mgr->StopCoroutine(stopped);
  mgr->StopCoroutine({});  // nothing
  for (int i = 0; i < 5; i++) Frame();
  EXPECT_FALSE(ran);
  EXPECT_FALSE(world.Routines().IsRunning(empty));
}

TEST_F(Frames, WaitForFrameRunsAtTheEndOfTheCurrentFrame) {
  CoroutineMgr::Instance()->WaitForFrame([&] { journal.push_back("end"); });
  EXPECT_TRUE(journal.empty());
  Frame();
  Frame();
  EXPECT_EQ(journal, (std::vector<std::string>{"update", "end", "update"}));
}

TEST_F(Frames, RoutinesGoOnAcrossSceneChanges) {
  int ticks = 0;
  // The captures live in this closure and not in the coroutine's frame, so the lambda has to
  // outlive the routine that it starts.
  auto counting = [&]() -> eng::Routine {
    for (;;) {
      ticks++;
      co_await eng::NextFrame{};
    }
  };
  eng::RoutineId id = CoroutineMgr::Instance()->StartCoroutine(counting());
  eng::ObjectRef board = world.Create("Board")->Ref();
  Frame();
  int first = world.ActiveScene();
  world.BeginScene("Second");
  world.UnloadScene(first);
  EXPECT_FALSE(board) << "the scene's own objects are gone";
  // Counting from here leaves out the steps made before the scene change.
  int before = ticks;
  Frame();
  Frame();
  EXPECT_EQ(ticks, before + 2);
  EXPECT_TRUE(world.Routines().IsRunning(id));
  CoroutineMgr::Instance()->StopCoroutine(id);
}

// A controller of the kind the level managers are.
class Pacer : public BaseControl<Pacer> {
 public:
  int inits = 0;
  bool sameInInit = false;

 protected:
  void Init() override {
    inits++;
    // Asking for the instance from inside Init must give this very object; otherwise it would
    // build a second one or recurse.
    sameInInit = &Instance() == this;
  }
};

TEST_F(Frames, ControllersAreMadeOnceAndRunTheirWorkOnTheSharedRunner) {
  Pacer& p = Pacer::Instance();
  EXPECT_EQ(&p, &Pacer::Instance());
  EXPECT_EQ(p.inits, 1);
  EXPECT_TRUE(p.sameInInit);

  std::vector<std::string> got;
  p.WaitForSeconds(0.25f, [&] { got.push_back("timer"); });
  p.WaitForFrame([&] { got.push_back("frame"); });
  bool stopped = true;
  auto longIE = [&]() -> eng::Routine {
    co_await eng::WaitForSeconds{0.15f};
    stopped = false;
  };
  eng::RoutineId id = p.StartCoroutine(longIE());
  // The timer, the frame action and longIE, all on the one runner.
  EXPECT_EQ(world.Routines().Count(), 3);
  p.StopCoroutine(id);
  // The frame action is due in frame 1 and the 0.25 s timer in frame 3. The stopped routine would
  // have cleared its flag in frame 2.
  for (int i = 0; i < 5; i++) Frame();
  EXPECT_EQ(got, (std::vector<std::string>{"frame", "timer"}));
  EXPECT_TRUE(stopped);
  EXPECT_EQ(world.Roots(eng::kPersistentScene).size(), 1u);
}

TEST(CoroutineMgrWithoutAWorld, ReportsAnErrorAndControllersDoNothing) {
  ASSERT_EQ(eng::World::Current(), nullptr);
  eng::LogCapture cap;
  EXPECT_EQ(CoroutineMgr::Instance(), nullptr);
  bool ran = false;
  // The controller exists without a world, but it has no runner: it returns a null id and drops
  // the action, even for a wait of 0 seconds.
  EXPECT_TRUE(Pacer::Instance().WaitForSeconds(0, [&] { ran = true; }).IsNull());
  EXPECT_FALSE(ran);
  EXPECT_GE(cap.Errors(), 1);
  EXPECT_TRUE(cap.Contains("CoroutineMgr"));
}

}  // namespace
}  // namespace ZarResFrame
