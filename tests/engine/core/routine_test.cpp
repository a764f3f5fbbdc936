/*
 * Starts coroutines on a World's routine scheduler and steps time by hand to check when each wait
 * resumes and what ends a routine early. Start runs the body up to its first wait, and later
 * frames carry it on. Most tests read a log of strings the routines write, and the scheduler's
 * count shows whether ended routines are really gone.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace eng {
namespace {

// One frame of the loop, with the same phase order as the engine's.
void Frame(World& w, float dt = 0.1f) {
  // Time moves first, so waits resumed later in the frame compare against the new time.
  w.GetTime().Advance(dt);
  w.StartPending();
  w.Update();
  w.Routines().ResumeAfterUpdate();
  w.LateUpdate();
  w.EndFrame();
  w.GetTime().frameCount++;
}

// The tag is taken by value because it is used after a suspension, when the caller's argument may
// be gone. The log is a reference and must outlive the routine.
Routine Record(std::vector<std::string>& log, std::string tag, float seconds) {
  log.push_back(tag + ":begin");
  co_await WaitForSeconds{seconds};
  log.push_back(tag + ":end");
}

Routine Outer(std::vector<std::string>& log) {
  log.push_back("outer:begin");
  co_await Record(log, "inner", 0.25f);
  co_await NextFrame{};
  log.push_back("outer:end");
}

TEST(Routines, RunToFirstWaitThenResumeOnGameTime) {
  World w;
  std::vector<std::string> log;
  RoutineId id = w.Routines().Start({}, Record(log, "r", 0.25f));
  EXPECT_EQ(log, std::vector<std::string>{"r:begin"});
  // At 0.1 s a frame, a wait of 0.25 s is still pending at 0.2 and ends in the third frame, at
  // 0.3.
  Frame(w);  // 0.1
  Frame(w);  // 0.2
  EXPECT_TRUE(w.Routines().IsRunning(id));
  Frame(w);  // 0.3
  EXPECT_EQ(log.back(), "r:end");
  EXPECT_FALSE(w.Routines().IsRunning(id));
}

TEST(Routines, GameTimeWaitsHonourTimeScaleAndRealTimeDoesNot) {
  World w;
  std::vector<std::string> log;
  // A coroutine lambda reaches its captures through the lambda object, so that object is kept in a
  // local that outlives the frames below.
  auto real = [&]() -> Routine {
    co_await WaitForSecondsRealtime{0.25f};
    log.push_back("real");
  };
  w.Routines().Start({}, Record(log, "game", 0.25f));
  w.Routines().Start({}, real());
  w.GetTime().timeScale = 0;
  // Five frames add 0.5 s of real time but no game time, so only the realtime wait ends. The game
  // wait needs the three frames run after the scale returns to 1.
  for (int i = 0; i < 5; i++) Frame(w);
  EXPECT_EQ(log, (std::vector<std::string>{"game:begin", "real"}));
  w.GetTime().timeScale = 1;
  for (int i = 0; i < 3; i++) Frame(w);
  EXPECT_EQ(log.back(), "game:end");
}

TEST(Routines, NestedRoutineRunsToItsEndBeforeTheParentGoesOn) {
  World w;
  std::vector<std::string> log;
  w.Routines().Start({}, Outer(log));
  EXPECT_EQ(log, (std::vector<std::string>{"outer:begin", "inner:begin"}));
  // The inner wait ends in the third frame. The outer routine then starts its own NextFrame wait,
  // so it finishes in the fourth.
  for (int i = 0; i < 3; i++) Frame(w);
  EXPECT_EQ(log.back(), "inner:end");
  Frame(w);
  EXPECT_EQ(log.back(), "outer:end");
  EXPECT_EQ(w.Routines().Count(), 0);
}

TEST(Routines, EndOfFrameAndWaitUntil) {
  World w;
  std::vector<std::string> log;
  bool flag = false;
  auto eof = [&]() -> Routine {
    co_await WaitForEndOfFrame{};
    log.push_back("eof");
    co_await WaitUntil{[&] { return flag; }};
    log.push_back("until");
  };
  w.Routines().Start({}, eof());
  // The phases are called one by one because Frame would also run EndFrame, hiding whether the
  // wait resumed too early.
  w.StartPending();
  w.Update();
  w.Routines().ResumeAfterUpdate();
  EXPECT_TRUE(log.empty()) << "end-of-frame waits resume only at the end of the frame";
  w.EndFrame();
  EXPECT_EQ(log, std::vector<std::string>{"eof"});
  Frame(w);
  Frame(w);
  EXPECT_EQ(log.size(), 1u);
  flag = true;
  Frame(w);
  EXPECT_EQ(log.back(), "until");
}

TEST(Routines, StoppedByIdByOwnerDestructionAndDeactivation) {
  World w;
  std::vector<std::string> log;
  GameObject* a = w.Create("A");
  GameObject* b = w.Create("B");
  RoutineId byId = w.Routines().Start({}, Record(log, "id", 0.15f));
  w.Routines().Start(a->Ref(), Record(log, "a", 0.15f));
  w.Routines().Start(b->Ref(), Record(log, "b", 0.15f));
  w.Routines().Stop(byId);
  w.Routines().Stop(byId);  // twice is harmless
  w.Destroy(a);
  b->SetActive(false);
  // Four frames make 0.4 s, enough for the 0.15 s waits to end, so a missing ":end" line shows
  // that the routine was stopped.
  for (int i = 0; i < 4; i++) Frame(w);
  for (const auto& l : log) EXPECT_EQ(l.find(":end"), std::string::npos) << l;
  EXPECT_EQ(w.Routines().Count(), 0);
  LogCapture cap;
  EXPECT_TRUE(w.Routines().Start(b->Ref(), Record(log, "b2", 1)).IsNull()) << "no start on an inactive owner";
  EXPECT_EQ(cap.Errors(), 1);
}

TEST(Routines, StopFromInsideAndExceptionEndsOnlyThatRoutine) {
  World w;
  RoutineId self;
  int after = 0;
  auto selfStop = [&]() -> Routine {
    co_await NextFrame{};
    // self is assigned once Start returns, and the routine reads it only after its first
    // NextFrame, so the id is set by then. After the stop, the next wait must not resume, so after
    // stays 0.
    w.Routines().Stop(self);
    co_await NextFrame{};
    after++;
  };
  auto thrower = [&]() -> Routine {
    co_await NextFrame{};
    throw std::runtime_error("boom");
  };
  self = w.Routines().Start({}, selfStop());
  LogCapture cap;
  w.Routines().Start({}, thrower());
  for (int i = 0; i < 4; i++) Frame(w);
  EXPECT_EQ(after, 0);
  EXPECT_TRUE(cap.Contains("boom"));
  EXPECT_EQ(w.Routines().Count(), 0);
}

TEST(Routines, StartingRoutinesFromARoutineIsSafe) {
  World w;
  int done = 0;
  std::function<Routine(int)> spawn = [&](int depth) -> Routine {
    co_await NextFrame{};
    // Depths 0 to 50 make a chain of 51 routines, each waiting one frame before starting the next,
    // so 60 frames are enough for all of them.
    if (depth < 50) w.Routines().Start({}, spawn(depth + 1));  // grows the record table mid-resume
    done++;
  };
  w.Routines().Start({}, spawn(0));
  for (int i = 0; i < 60; i++) Frame(w);
  EXPECT_EQ(done, 51);
}

}  // namespace
}  // namespace eng
