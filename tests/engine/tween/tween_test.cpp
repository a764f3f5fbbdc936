/*
 * Checks single tweens driven by a TweenManager: timing, loops, control calls, targets, callbacks
 * and shakes. The code under test reads a property through a getter, writes it through a setter
 * and moves only when Update is called, so each test steps time by hand and looks at the property
 * afterwards. The returned Tween is a handle to an entry in the manager, and it may outlive that
 * entry. Several tests change the manager from inside a callback, while an update is in progress.
 * Step sizes are mostly binary fractions, which lets many comparisons be exact.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/tween/tween_manager.h"

namespace eng {
namespace {

class TweenTest : public ::testing::Test {
 protected:
  // A float property with a write counter: the fixture's stand-in for an object's field.
  Tween MoveX(float end, float duration) {
    return tweens.To<float>([this] { return x; },
                            [this](float v) {
                              x = v;
                              ++writes;
                            },
                            end, duration);
  }
  void Step(float dt, int times = 1) {
    // Sends the same delta to both clocks; tests that need them to differ call Update themselves.
    for (int i = 0; i < times; ++i) tweens.Update(dt, dt);
  }

  TweenManager tweens;
  float x = 0;
  // Counts setter calls, which shows that nothing was written even where the written value would
  // equal the old one.
  int writes = 0;
};

TEST_F(TweenTest, DefaultEaseIsOutQuadAndTheEndIsExact) {
  x = 0.1f;
  int completes = 0, kills = 0;
  Tween t = MoveX(0.7f, 1.0f).OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
  Step(0.5f);
  // At half time OutQuad gives 0.75, so the value is 0.1 + 0.6 * 0.75 = 0.55.
  EXPECT_NEAR(x, 0.1f + 0.6f * 0.75f, 1e-6f);
  EXPECT_TRUE(t.IsPlaying());
  Step(0.5f);
  EXPECT_EQ(x, 0.7f);  // exactly, not 0.1 + 0.6
  EXPECT_EQ(completes, 1);
  // Reaching the end removes the tween, and this automatic removal also runs OnKill.
  EXPECT_EQ(kills, 1);
  EXPECT_FALSE(t.IsActive());
  Step(0.5f);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenTest, StartValueIsReadWhenTheDelayEnds) {
  std::vector<std::string> events;
  // The text is built inside OnStart, so it records the property at the moment the tween begins.
  MoveX(10, 1).SetEase(Ease::Linear).SetDelay(0.5f).OnStart([&] {
    events.push_back("start@" + std::to_string(x));
  });
  Step(0.25f);
  EXPECT_EQ(writes, 0);
  x = 4;  // moved by someone else during the delay
  Step(0.25f);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], "start@" + std::to_string(4.0f));
  EXPECT_FLOAT_EQ(x, 4);
  Step(0.75f);  // the rest of the step past the delay counts
  // The tween runs from 4 to 10, and 0.75 of that gives 8.5. Reading the start value at creation
  // would have given 7.5.
  EXPECT_FLOAT_EQ(x, 4 + 6 * 0.75f);
}

TEST_F(TweenTest, LeftoverOfTheDelayCarriesIntoTheTween) {
  MoveX(8, 1).SetEase(Ease::Linear).SetDelay(0.25f);
  // Of the 0.75 step the delay uses 0.25, and the remaining 0.5 moves x halfway to 8.
  Step(0.75f);
  EXPECT_FLOAT_EQ(x, 4);
}

TEST_F(TweenTest, LoopTypesTable) {
  struct Row {
    LoopType type;
    int loops;
    float at[6];  // x after each quarter-second step, from 0 towards 1 with 0.5 s cycles
    int completedLoopsAtEnd;
  };
  // A boundary between cycles shows the start of the next one, so Restart gives 0 after 0.5 s,
  // while the last cycle holds its end value, 1. Incremental adds the whole distance for each
  // finished cycle: at 1.25 s two are done and the third is half way, which gives 2.5. Rows with
  // two loops end after four steps and must hold for the other two.
  const Row rows[] = {
      {LoopType::Restart, 2, {0.5f, 0, 0.5f, 1, 1, 1}, 2},
      {LoopType::Yoyo, 2, {0.5f, 1, 0.5f, 0, 0, 0}, 2},
      {LoopType::Yoyo, 3, {0.5f, 1, 0.5f, 0, 0.5f, 1}, 3},
      {LoopType::Incremental, 3, {0.5f, 1, 1.5f, 2, 2.5f, 3}, 3},
  };
  for (const Row& row : rows) {
    // A new manager and value for each row, so the tweens kept by SetAutoKill(false) do not pile
    // up.
    TweenManager m;
    float v = 0;
    int completes = 0;
    Tween t = m.To<float>([&] { return v; }, [&](float n) { v = n; }, 1.0f, 0.5f)
                  .SetEase(Ease::Linear)
                  .SetLoops(row.loops, row.type)
                  .SetAutoKill(false)
                  .OnComplete([&] { ++completes; });
    for (int i = 0; i < 6; ++i) {
      m.Update(0.25f, 0.25f);
      EXPECT_NEAR(v, row.at[i], 1e-6f)
          << "type " << static_cast<int>(row.type) << " loops " << row.loops << " step " << i;
    }
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(t.CompletedLoops(), row.completedLoopsAtEnd);
    EXPECT_TRUE(t.IsComplete());
  }
}

TEST_F(TweenTest, EndlessLoopsRunUntilKilled) {
  int completes = 0, kills = 0;
  Tween t = MoveX(1, 0.5f)
                .SetEase(Ease::Linear)
                .SetLoops(-1, LoopType::Yoyo)
                .OnComplete([&] { ++completes; })
                .OnKill([&] { ++kills; });
  EXPECT_TRUE(std::isinf(t.Duration(true)));
  // 803 steps of 0.125 make 100.375 s, or 200.75 cycles of 0.5 s. With 200 cycles done the next
  // one runs forwards, so x is 0.75.
  Step(0.125f, 803);  // 100 cycles and a bit
  EXPECT_TRUE(t.IsPlaying());
  EXPECT_EQ(t.CompletedLoops(), 200);
  EXPECT_NEAR(x, 0.75f, 1e-4f);
  t.Kill();
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(kills, 1);
  EXPECT_EQ(completes, 0);
  Step(0.125f);
  EXPECT_NEAR(x, 0.75f, 1e-4f);
}

TEST_F(TweenTest, ZeroDurationJumpsToTheEndOnTheFirstUpdate) {
  int completes = 0;
  MoveX(5, 0).OnComplete([&] { ++completes; });
  EXPECT_EQ(writes, 0);
  // Creation writes nothing, and even a zero delta brings the tween to its end.
  Step(0);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, RelativeAndFrom) {
  x = 2;
  // A relative end is added to the start value: 2 + 3 = 5.
  MoveX(3, 1).SetRelative().SetEase(Ease::Linear);
  Step(1);
  EXPECT_EQ(x, 5);

  x = 2;
  // SetFrom swaps the ends: the given 10 becomes the start, and the current 2 becomes the end.
  MoveX(10, 1).SetFrom().SetEase(Ease::Linear).SetDelay(1);
  EXPECT_EQ(x, 10);  // shown at once, and during the delay
  Step(1);
  EXPECT_EQ(x, 10);
  Step(0.5f);
  EXPECT_FLOAT_EQ(x, 6);
  Step(0.5f);
  EXPECT_EQ(x, 2);

  x = 2;
  // With true the given value is an offset, so the start is 2 + 10 = 12.
  MoveX(10, 1).SetFrom(true);
  EXPECT_EQ(x, 12);
  Step(1);
  EXPECT_EQ(x, 2);
}

TEST_F(TweenTest, VectorColourAndValueTweensReachTheirEnds) {
  Vec2 p{1, 1};
  Vec3 s{1, 1, 1};
  Color c = Color::White();
  std::vector<float> seen;
  tweens.To<Vec2>([&] { return p; }, [&](Vec2 v) { p = v; }, Vec2{3, -1}, 1).SetEase(Ease::Linear);
  tweens.To<Vec3>([&] { return s; }, [&](Vec3 v) { s = v; }, Vec3{2, 2, 0}, 1).SetEase(Ease::Linear);
  tweens.To<Color>([&] { return c; }, [&](Color v) { c = v; }, Color::Clear(), 1).SetEase(Ease::Linear);
  // Has no property to read. The callback sees only the values of the two updates, 15 and 20, not
  // the start value 10.
  tweens.Value<float>(10, 20, 1, [&](float v) { seen.push_back(v); }).SetEase(Ease::Linear);
  Step(0.5f);
  EXPECT_EQ(p, Vec2(2, 0));
  EXPECT_EQ(s, Vec3(1.5f, 1.5f, 0.5f));
  EXPECT_EQ(c, Color(0.5f, 0.5f, 0.5f, 0.5f));
  Step(0.5f);
  EXPECT_EQ(p, Vec2(3, -1));
  EXPECT_EQ(s, Vec3(2, 2, 0));
  EXPECT_EQ(c, Color::Clear());
  EXPECT_EQ(seen, (std::vector<float>{15, 20}));
}

TEST_F(TweenTest, UnscaledTweensUseTheSecondDelta) {
  float y = 0;
  MoveX(1, 1).SetEase(Ease::Linear);
  // SetUpdate(true) switches the tween to the second argument of Update.
  tweens.To<float>([&] { return y; }, [&](float v) { y = v; }, 1.0f, 1).SetEase(Ease::Linear).SetUpdate(true);
  tweens.Update(0, 0.5f);  // the game is paused, menus still animate
  EXPECT_EQ(x, 0);
  EXPECT_FLOAT_EQ(y, 0.5f);
  tweens.Update(0.25f, 0);
  EXPECT_FLOAT_EQ(x, 0.25f);
  EXPECT_FLOAT_EQ(y, 0.5f);
}

TEST_F(TweenTest, BadDeltasCountAsZero) {
  MoveX(1, 1).SetEase(Ease::Linear);
  tweens.Update(-1, -1);
  // An infinite delta would otherwise finish the tween at once, and a NaN would spoil its elapsed
  // time for good.
  tweens.Update(std::nanf(""), INFINITY);
  EXPECT_EQ(x, 0);
  tweens.Update(0.5f, 0.5f);
  EXPECT_FLOAT_EQ(x, 0.5f);
}

TEST_F(TweenTest, PausePlayRestartGotoComplete) {
  int starts = 0, completes = 0;
  Tween t = MoveX(1, 1).SetEase(Ease::Linear).SetAutoKill(false).OnStart([&] { ++starts; }).OnComplete([&] {
    ++completes;
  });
  Step(0.25f);
  t.Pause();
  EXPECT_FALSE(t.IsPlaying());
  Step(0.5f);
  EXPECT_FLOAT_EQ(x, 0.25f);
  t.Play();
  Step(0.25f);
  EXPECT_FLOAT_EQ(x, 0.5f);
  EXPECT_FLOAT_EQ(t.Elapsed(), 0.5f);

  // A seek that stays short of the end does not complete the tween.
  t.Goto(0.75f);
  EXPECT_FLOAT_EQ(x, 0.75f);
  EXPECT_EQ(completes, 0);
  t.Complete();
  EXPECT_EQ(x, 1);
  EXPECT_EQ(completes, 1);
  EXPECT_TRUE(t.IsActive());  // auto-kill is off
  EXPECT_FALSE(t.IsPlaying());
  // Completing a finished tween again must not run OnComplete a second time.
  t.Complete();
  EXPECT_EQ(completes, 1);

  x = 50;  // a restart goes back to the captured start, it does not read again
  t.Restart();
  EXPECT_EQ(x, 0);
  EXPECT_TRUE(t.IsPlaying());
  Step(0.5f);
  EXPECT_FLOAT_EQ(x, 0.5f);
  // Restart makes OnStart run again.
  EXPECT_EQ(starts, 2);
  // A seek past the end stops at the end and does run OnComplete, unlike the one to 0.75.
  t.Goto(5);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(completes, 2);
}

TEST_F(TweenTest, CompleteBeforeStartAndCompleteOfAnEndlessTween) {
  x = 3;
  // The tween has neither started nor served its delay, yet it goes straight to its end.
  MoveX(9, 1).SetDelay(5).Complete();
  EXPECT_EQ(x, 9);

  x = 0;
  Tween endless = MoveX(1, 1).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
  Step(1.5f);  // in the backward cycle
  EXPECT_FLOAT_EQ(x, 0.5f);
  endless.Complete();
  EXPECT_EQ(x, 0);  // the end of the cycle it was in
  EXPECT_FALSE(endless.IsActive());
}

TEST_F(TweenTest, DeadIdsAreNoOps) {
  int calls = 0;
  Tween dead = MoveX(1, 1).OnComplete([&] { ++calls; }).OnKill([&] { ++calls; });
  dead.Kill();
  // This one call comes from OnKill. From here on the count must not change.
  EXPECT_EQ(calls, 1);
  Tween fresh = MoveX(2, 1).SetEase(Ease::Linear);  // most likely in the same slot
  EXPECT_NE(fresh.Id(), dead.Id());
  // Each setter would leave a trace if it reached the new tween: the ease or delay in x, the
  // target in IsTweening, the callback in the count.
  dead.SetEase(Ease::InBack).SetDelay(3).SetLoops(4).SetTarget(7).OnComplete([&] { calls += 100; });
  // Complete would move x to its end and Goto near to it, so the value of 1 checked after the next
  // step shows that none of them got through.
  dead.Pause().Goto(0.9f).Complete().Restart();
  dead.Kill();
  EXPECT_FALSE(dead.IsActive());
  EXPECT_FALSE(dead.IsPlaying());
  EXPECT_EQ(dead.Elapsed(), 0);
  EXPECT_EQ(dead.Duration(), 0);
  EXPECT_FALSE(tweens.IsTweening(7));
  Step(0.5f);
  EXPECT_FLOAT_EQ(x, 1);  // the fresh tween was not touched by calls on the old id
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(fresh.IsPlaying());

  Tween none;  // never created
  none.SetEase(Ease::Linear).Play().Kill();
  EXPECT_FALSE(none.IsActive());
  EXPECT_FALSE(tweens.IsActive(TweenId{}));
  EXPECT_FALSE(tweens.IsActive(TweenId{12345, 1}));
}

TEST_F(TweenTest, KillByTargetWithAndWithoutComplete) {
  float y = 0, z = 0;
  std::vector<std::string> events;
  MoveX(1, 1).SetTarget(1).SetEase(Ease::Linear).OnComplete([&] { events.push_back("x done"); }).OnKill([&] {
    events.push_back("x killed");
  });
  tweens.To<float>([&] { return y; }, [&](float v) { y = v; }, 1.0f, 1)
      .SetTarget(2)
      .SetEase(Ease::Linear)
      .OnComplete([&] { events.push_back("y done"); });
  tweens.To<float>([&] { return z; }, [&](float v) { z = v; }, 1.0f, 1).SetTarget(3);
  Step(0.5f);
  EXPECT_TRUE(tweens.IsTweening(1));

  // A plain kill runs OnKill but not OnComplete, and returns the number of tweens it ended.
  EXPECT_EQ(tweens.Kill(1), 1);
  EXPECT_FLOAT_EQ(x, 0.5f);  // left where it was
  EXPECT_FALSE(tweens.IsTweening(1));
  EXPECT_EQ(tweens.Kill(2, true), 1);
  EXPECT_EQ(y, 1);  // jumped to its end first
  EXPECT_EQ(events, (std::vector<std::string>{"x killed", "y done"}));
  EXPECT_EQ(tweens.Kill(99), 0);
  EXPECT_EQ(tweens.Kill(0), 0);
  EXPECT_TRUE(tweens.IsTweening(3));
  EXPECT_EQ(tweens.ActiveCount(), 1);
}

TEST_F(TweenTest, TweensOfADeadTargetDieSilently) {
  std::set<uint64_t> alive = {1, 2};
  // The manager asks this function about a target's key, so clearing the set stands for destroying
  // the objects.
  tweens.SetTargetAliveCheck([&](uint64_t key) { return alive.count(key) > 0; });
  int callbacks = 0;
  Tween doomed =
      MoveX(1, 1).SetTarget(1).OnUpdate([&] { ++callbacks; }).OnComplete([&] { ++callbacks; }).OnKill([&] {
        ++callbacks;
      });
  float y = 0;
  Tween delayed =
      tweens.To<float>([&] { return y; }, [&](float v) { y = v; }, 1.0f, 1).SetTarget(2).SetDelay(1);
  Step(0.25f);
  EXPECT_EQ(callbacks, 1);
  // Together with the callback count this shows that the update after the targets died neither
  // wrote a value nor called anything back.
  const int writesBefore = writes;
  alive.clear();  // both objects destroyed
  Step(0.25f);
  EXPECT_FALSE(doomed.IsActive());
  EXPECT_FALSE(delayed.IsActive());  // even while waiting for its delay
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(writes, writesBefore);
  EXPECT_EQ(y, 0);

  // Completing a tween whose target is gone must not write to it either.
  alive = {5};
  Tween late = MoveX(9, 1).SetTarget(5);
  alive.clear();
  // The check also has to happen here, as Complete can be called with no update in between.
  late.Complete();
  EXPECT_FALSE(late.IsActive());
  EXPECT_EQ(writes, writesBefore);
}

TEST_F(TweenTest, CallbacksMayKillAndCreateTweensDuringUpdate) {
  float a = 0, b = 0, c = 0;
  // Builds a getter and setter pair for a local float; the reference stays valid because the
  // floats live until the end of the test.
  auto prop = [&](float& v) {
    return std::make_pair(std::function<float()>([&v] { return v; }),
                          std::function<void(float)>([&v](float n) { v = n; }));
  };
  // Declared ahead of the callback, which captures both handles by reference and uses them later.
  Tween tb;
  Tween created;
  auto [ga, sa] = prop(a);
  // Must be created before tb: the test needs ta to be updated first, so that its callback can
  // kill tb before tb has moved.
  Tween ta = tweens.To<float>(ga, sa, 1.0f, 1).SetEase(Ease::Linear);
  auto [gb, sb] = prop(b);
  tb = tweens.To<float>(gb, sb, 1.0f, 1).SetEase(Ease::Linear);
  // The first tween kills itself and the one after it, and starts a new one.
  ta.OnUpdate([&] {
    ta.Kill();
    tb.Kill();
    auto [gc, sc] = prop(c);
    created = tweens.To<float>(gc, sc, 1.0f, 1).SetEase(Ease::Linear);
  });
  Step(0.5f);
  // OnUpdate runs after the value is written, so a keeps the move made in the step that killed it.
  EXPECT_FLOAT_EQ(a, 0.5f);
  EXPECT_EQ(b, 0);  // killed before its turn
  EXPECT_EQ(c, 0);  // created during the update: moves from the next one on
  EXPECT_NE(created.Id(), ta.Id());
  EXPECT_NE(created.Id(), tb.Id());
  EXPECT_TRUE(created.IsActive());
  Step(0.5f);
  EXPECT_FLOAT_EQ(c, 0.5f);
  EXPECT_FLOAT_EQ(a, 0.5f);
  EXPECT_EQ(tweens.ActiveCount(), 1);
}

TEST_F(TweenTest, ChainingFromOnCompleteStartsOnTheNextUpdate) {
  std::vector<float> seen;
  Tween first = MoveX(1, 0.5f).SetEase(Ease::Linear);
  // The second tween is created inside the update that ends the first. It starts from 1 and must
  // not move in that update; 0.25 s later it is halfway to 2, at 1.5.
  first.OnComplete([&] { MoveX(2, 0.5f).SetEase(Ease::Linear).OnUpdate([&] { seen.push_back(x); }); });
  Step(0.5f);
  EXPECT_EQ(x, 1);
  EXPECT_TRUE(seen.empty());
  Step(0.25f);
  EXPECT_EQ(seen, (std::vector<float>{1.5f}));
}

TEST_F(TweenTest, TweenCreatedIntoAFreedSlotWaitsForTheNextUpdate) {
  float y = 0;
  Tween first = MoveX(1, 0.5f);
  // The tween made in the callback may take over this slot, which the running update has yet to
  // reach. It still has to wait, or y would move one update early.
  MoveX(0, 1).Kill();  // frees a slot after the first one
  first.OnComplete(
      [&] { tweens.To<float>([&] { return y; }, [&](float v) { y = v; }, 1.0f, 1).SetEase(Ease::Linear); });
  Step(0.5f);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 0);
  Step(0.25f);
  EXPECT_FLOAT_EQ(y, 0.25f);
}

TEST_F(TweenTest, CallbacksStayAndMayReplaceThemselves) {
  std::vector<std::string> calls;
  Tween t = MoveX(1, 1);
  t.OnUpdate([&] {
    calls.push_back("first");
    // Replaces the callback while that same callback is running. The current call finishes, and
    // the new one takes over from the third step.
    if (calls.size() == 2) t.OnUpdate([&] { calls.push_back("second"); });
  });
  Step(0.25f, 4);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "first", "second", "second"}));
}

TEST_F(TweenTest, CompleteAndKillFromOwnCallbacks) {
  int completes = 0;
  Tween t = MoveX(4, 1).SetEase(Ease::Linear);
  // After the second step x is 2, above the threshold, so the tween completes itself from within
  // its own update and OnComplete must run just once.
  t.OnUpdate([&] {
     if (x > 1.5f) t.Complete();
   }).OnComplete([&] { ++completes; });
  Step(0.25f);
  EXPECT_FLOAT_EQ(x, 1);
  Step(0.25f);  // over the threshold: completes right after this move
  EXPECT_EQ(x, 4);
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(t.IsActive());

  int kills = 0;
  Tween k = MoveX(0, 1);
  // Both this call and the automatic removal would end the tween, but OnKill may run only once.
  k.OnComplete([&] { k.Kill(); }).OnKill([&] { ++kills; });
  k.Complete();
  EXPECT_EQ(kills, 1);
}

TEST_F(TweenTest, ThrowingCallbackIsLoggedAndTheManagerCarriesOn) {
  LogCapture log;
  // Throws in both updates. The value still reaches 1 and the tween is removed, so the exception
  // stays inside the callback call.
  MoveX(1, 1).OnUpdate([] { throw std::runtime_error("boom"); });
  Step(0.5f);
  Step(0.5f);
  EXPECT_TRUE(log.Contains("boom"));
  EXPECT_EQ(x, 1);
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenTest, BadArgumentsAreReportedAndSafe) {
  LogCapture log;
  // Without a setter or callback no tween is created; the handle is inactive from the start and
  // one error is logged.
  Tween noSetter = tweens.To<float>([] { return 0.0f; }, nullptr, 1.0f, 1);
  EXPECT_FALSE(noSetter.IsActive());
  Tween noFn = tweens.Value<float>(0, 1, 1, nullptr);
  EXPECT_FALSE(noFn.IsActive());
  EXPECT_EQ(log.Errors(), 2);
  // A negative duration is logged and treated as 0, so this tween jumps to 3 on the zero step
  // below.
  Tween negative = MoveX(3, -2);
  EXPECT_TRUE(log.Contains("duration"));
  EXPECT_EQ(negative.Duration(), 0);
  // Only -1 is used for endless loops in these tests; -7 falls back to a single cycle, so the
  // total duration is 1.
  Tween loops = MoveX(3, 1).SetLoops(-7);
  EXPECT_EQ(loops.Duration(true), 1);
  Step(0);
  EXPECT_EQ(x, 3);
}

TEST_F(TweenTest, DelayedCallRunsOnce) {
  int calls = 0;
  Tween d = tweens.DelayedCall(0.5f, [&] { ++calls; });
  Step(0.25f);
  EXPECT_EQ(calls, 0);
  // The call happens when the elapsed time reaches 0.5, and the handle dies with it.
  Step(0.25f);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(d.IsActive());
}

// ---- Shakes -------------------------------------------------------------------------------------

std::vector<Vec3> RunShake(uint64_t seed, Vec3 strength, bool fadeOut = true) {
  // A manager of its own with a fixed seed makes the path repeatable. 40 updates of 0.025 cover
  // the one second of the shake, and OnUpdate stores the position after each of them.
  TweenManager m;
  m.SetSeed(seed);
  Vec3 p{5, 6, 7};
  std::vector<Vec3> path;
  m.Shake<Vec3>([&] { return p; }, [&](Vec3 v) { p = v; }, 1.0f, strength, 10, 90, fadeOut)
      .SetEase(Ease::Linear)
      .OnUpdate([&] { path.push_back(p); });
  for (int i = 0; i < 40; ++i) m.Update(0.025f, 0.025f);
  return path;
}

TEST(TweenShakeTest, EndsExactlyOnTheStartValueAndStaysWithinStrength) {
  for (Vec3 strength : {Vec3{2, 0, 0}, Vec3{2, 1, 0}, Vec3{1, 2, 3}, Vec3{0, 0, 4}}) {
    std::vector<Vec3> path = RunShake(7, strength);
    // An assert, because back() on an empty path would be undefined.
    ASSERT_EQ(path.size(), 40u);
    EXPECT_EQ(path.back(), Vec3(5, 6, 7));
    float largest = 0;
    for (const Vec3& v : path) {
      Vec3 d = v - Vec3(5, 6, 7);
      // The limit holds for each axis by itself, so an axis with strength 0 may move by no more
      // than the rounding margin.
      EXPECT_LE(std::fabs(d.x), strength.x + 1e-4f);
      EXPECT_LE(std::fabs(d.y), strength.y + 1e-4f);
      EXPECT_LE(std::fabs(d.z), strength.z + 1e-4f);
      largest = std::max(largest, d.Length());
    }
    // The limits above would also hold for a shake that never moves.
    EXPECT_GT(largest, 0.3f * strength.Length());  // it does shake
  }
}

TEST(TweenShakeTest, SameSeedSamePathOtherSeedOtherPath) {
  EXPECT_EQ(RunShake(42, {1, 1, 0}), RunShake(42, {1, 1, 0}));
  EXPECT_NE(RunShake(42, {1, 1, 0}), RunShake(43, {1, 1, 0}));
}

TEST(TweenShakeTest, FadeOutShrinksTheOffsets) {
  // Finds the largest distance from the start position among the samples from..to-1.
  auto spread = [](const std::vector<Vec3>& path, size_t from, size_t to) {
    float m = 0;
    for (size_t i = from; i < to; ++i) m = std::max(m, (path[i] - Vec3(5, 6, 7)).Length());
    return m;
  };
  std::vector<Vec3> faded = RunShake(3, {1, 1, 0}, true);
  // Samples 30 to 38 lie between 0.775 and 0.975 s. The last sample, 39, is left out because it is
  // back at the start in either case.
  EXPECT_LT(spread(faded, 30, 39), 0.5f * spread(faded, 0, 10));
  std::vector<Vec3> flat = RunShake(3, {1, 1, 0}, false);
  // Without the fade the late offsets stay large, and only the final sample returns to the start.
  EXPECT_GT(spread(flat, 30, 39), 0.5f);
  EXPECT_EQ(flat.back(), Vec3(5, 6, 7));
}

TEST(TweenShakeTest, FloatAndVec2ShakesReturnHome) {
  TweenManager m;
  float angle = 30;
  Vec2 pos{1, 2};
  bool movedAngle = false, movedPos = false;
  // The end value equals the start value, so movement has to be noted while the shake runs.
  m.Shake<float>([&] { return angle; }, [&](float v) { angle = v; }, 0.5f, 10.0f).OnUpdate([&] {
    movedAngle |= angle != 30;
  });
  m.Shake<Vec2>([&] { return pos; }, [&](Vec2 v) { pos = v; }, 0.5f, Vec2{3, 3}).OnUpdate([&] {
    movedPos |= !(pos == Vec2{1, 2});
  });
  // 30 steps of 1/60 add up to the 0.5 s duration.
  for (int i = 0; i < 30; ++i) m.Update(1 / 60.0f, 1 / 60.0f);
  EXPECT_TRUE(movedAngle);
  EXPECT_TRUE(movedPos);
  EXPECT_EQ(angle, 30);
  EXPECT_EQ(pos, Vec2(1, 2));
  EXPECT_EQ(m.ActiveCount(), 0);
}

}  // namespace
}  // namespace eng
