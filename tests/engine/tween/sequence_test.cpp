/*
 * Checks how sequences place child tweens, intervals and callbacks on one timeline and play them.
 * A test builds children with the fixture's helpers, hands them to a sequence, advances the shared
 * TweenManager by hand and compares the floats and the event log. Appending hands control of a
 * child to the sequence, which from then on drives, pauses and kills it. Building has to be
 * finished before the sequence first runs. Most tests set a linear ease, because the default would
 * bend the timeline and the expected times with it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/tween/tween_manager.h"

namespace eng {
namespace {

// Several float properties and a log of what happened, in order.
class SequenceTest : public ::testing::Test {
 protected:
  // Captures the float by reference, so the property must outlive the tween. The linear ease makes
  // the value equal the elapsed fraction of the child. Events are logged only when a name is
  // given, which keeps the log short in tests that only look at values.
  Tween Move(float& v, float end, float duration, const std::string& name = "") {
    Tween t =
        tweens.To<float>([&v] { return v; }, [&v](float n) { v = n; }, end, duration).SetEase(Ease::Linear);
    if (!name.empty()) {
      t.OnStart([this, name] { events.push_back(name + " start"); });
      t.OnComplete([this, name] { events.push_back(name + " done"); });
    }
    return t;
  }
  std::function<void()> Note(const std::string& what) {
    return [this, what] { events.push_back(what); };
  }
  void Step(float dt, int times = 1) {
    // The same delta goes in as both arguments, so the tests do not depend on which of the two
    // clocks a tween follows.
    for (int i = 0; i < times; ++i) tweens.Update(dt, dt);
  }

  TweenManager tweens;
  float a = 0, b = 0, c = 0, d = 0;
  std::vector<std::string> events;
};

TEST_F(SequenceTest, AppendJoinInsertIntervalTiming) {
  Tween seq = tweens.Sequence().SetEase(Ease::Linear);
  // Join starts c together with b, the last appended tween, and does not move the end of the
  // timeline because c is the shorter one. Insert places d at an absolute time.
  seq.Append(Move(a, 1, 1))            // 0 .. 1
      .Append(Move(b, 1, 1))           // 1 .. 2
      .Join(Move(c, 1, 0.5f))          // 1 .. 1.5
      .Insert(0.5f, Move(d, 1, 0.5f))  // 0.5 .. 1
      .AppendInterval(0.5f);           // ends at 2.5
  EXPECT_FLOAT_EQ(seq.Duration(), 2.5f);
  struct Row {
    float time, a, b, c, d;
  };
  const Row rows[] = {
      {0.25f, 0.25f, 0, 0, 0}, {0.75f, 0.75f, 0, 0, 0.5f}, {1.25f, 1, 0.25f, 0.5f, 1},
      {1.75f, 1, 0.75f, 1, 1}, {2.25f, 1, 1, 1, 1},
  };
  float now = 0;
  for (const Row& r : rows) {
    // Rows hold absolute times, so each step covers only the difference and the rows must stay in
    // ascending order.
    Step(r.time - now);
    now = r.time;
    EXPECT_FLOAT_EQ(a, r.a) << "t=" << r.time;
    EXPECT_FLOAT_EQ(b, r.b) << "t=" << r.time;
    EXPECT_FLOAT_EQ(c, r.c) << "t=" << r.time;
    EXPECT_FLOAT_EQ(d, r.d) << "t=" << r.time;
  }
  EXPECT_TRUE(seq.IsActive());  // the trailing interval is still running
  Step(0.25f);
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, CallbacksAndChildEventsComeInTimelineOrderAndOnCompleteOnce) {
  Tween seq = tweens.Sequence().SetEase(Ease::Linear).OnStart(Note("seq start")).OnComplete(Note("seq done"));
  seq.AppendCallback(Note("cb 0"))
      .Append(Move(a, 1, 0.5f, "a"))
      .AppendCallback(Note("cb 0.5"))
      .Append(Move(b, 1, 0.5f, "b"))
      .InsertCallback(0.25f, Note("cb 0.25"))
      .AppendCallback(Note("cb end"));
  // Entries run by time, not by the order of the calls: the callback inserted at 0.25 was added
  // after the one at 0.5. At time 0 the callback comes before the start of a, as it was appended
  // first.
  Step(0.3f);
  EXPECT_EQ(events, (std::vector<std::string>{"seq start", "cb 0", "a start", "cb 0.25"}));
  events.clear();
  Step(5);  // far past the end in one step: everything still happens, in order, once
  EXPECT_EQ(events,
            (std::vector<std::string>{"a done", "cb 0.5", "b start", "b done", "cb end", "seq done"}));
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
  events.clear();
  Step(1);
  EXPECT_TRUE(events.empty());
}

TEST_F(SequenceTest, ChildrenReadTheirStartValuesWhenReached) {
  Tween seq = tweens.Sequence().SetEase(Ease::Linear);
  // The timeline is a to 1 over 0..1, a to 3 over 1..2, a gap until 3, then b over 3..4. At 1.5
  // the second move is halfway from 1 to 3. At 3.5 b is halfway from 6 to 10.
  seq.Append(Move(a, 1, 1)).Append(Move(a, 3, 1)).AppendInterval(1).Append(Move(b, 10, 1));
  Step(1.5f);
  EXPECT_FLOAT_EQ(a, 2);  // the second move started from where the first ended
  Step(1);
  b = 6;  // changed before the sequence gets to its tween
  Step(0.5f);
  EXPECT_FLOAT_EQ(b, 6);
  Step(0.5f);
  EXPECT_FLOAT_EQ(b, 8);
}

TEST_F(SequenceTest, DefaultEaseOfASequenceIsOutQuad) {
  Tween seq = tweens.Sequence();
  seq.Append(Move(a, 1, 1));
  Step(0.5f);
  // The ease bends the time of the whole timeline: at half time OutQuad gives 0.75, and the linear
  // child is shown at that point.
  EXPECT_FLOAT_EQ(a, 0.75f);
}

TEST_F(SequenceTest, RestartLoopsRewindAndReplayCallbacks) {
  int cycles = 0;
  Tween seq = tweens.Sequence().SetEase(Ease::Linear).SetLoops(3).OnComplete(Note("done"));
  seq.Append(Move(a, 1, 0.5f)).Append(Move(a, 3, 0.5f)).AppendCallback([&] { ++cycles; });
  Step(0.25f);
  EXPECT_FLOAT_EQ(a, 0.5f);
  // The total is 1.25, which is 0.25 into the second cycle. There a is halfway through its first
  // move again, so the rewind must have restored its start value of 0.
  Step(1.0f);  // into the second cycle: back to the first start, then forwards again
  EXPECT_FLOAT_EQ(a, 0.5f);
  EXPECT_EQ(cycles, 1);
  Step(10);
  EXPECT_EQ(a, 3);
  EXPECT_EQ(cycles, 3);
  EXPECT_EQ(events, (std::vector<std::string>{"done"}));
}

TEST_F(SequenceTest, YoyoLoopsPlayTheTimelineBackwards) {
  std::vector<std::string> order;
  Tween seq = tweens.Sequence().SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
  seq.Append(Move(a, 1, 0.5f)).AppendCallback([&] { order.push_back("mid"); }).Append(Move(b, 1, 0.5f));
  Step(0.75f);
  EXPECT_EQ(a, 1);
  EXPECT_FLOAT_EQ(b, 0.5f);
  // The total is 1.25 of 2, which the backward cycle maps to timeline position 0.75. The next step
  // reaches position 0.25 and passes the middle callback a second time.
  Step(0.5f);  // 0.25 into the backward cycle
  EXPECT_FLOAT_EQ(b, 0.5f);
  EXPECT_EQ(a, 1);
  Step(0.5f);
  EXPECT_FLOAT_EQ(a, 0.5f);
  EXPECT_EQ(b, 0);
  Step(0.25f);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(order, (std::vector<std::string>{"mid", "mid"}));
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, KillingASequenceKillsItsChildren) {
  Tween child = Move(a, 1, 1).OnKill(Note("child killed"));
  Tween seq = tweens.Sequence().Append(child).OnKill(Note("seq killed"));
  EXPECT_EQ(tweens.ActiveCount(), 1);  // the child is no longer a tween of its own
  Step(0.5f);
  // The child's OnKill runs before that of the sequence.
  seq.Kill();
  EXPECT_FALSE(child.IsActive());
  EXPECT_EQ(events, (std::vector<std::string>{"child killed", "seq killed"}));
  float before = a;
  Step(0.5f);
  EXPECT_EQ(a, before);
}

TEST_F(SequenceTest, ChildrenAreControlledThroughTheirSequence) {
  LogCapture log;
  Tween child = Move(a, 1, 1);
  Tween seq = tweens.Sequence().SetEase(Ease::Linear).Append(child);
  // Calls on the child's own handle are refused with a logged message and change nothing: it stays
  // active, and the duration stays 1 despite the delay and the loops.
  child.Pause().Kill();
  child.SetDelay(3).SetLoops(2);
  EXPECT_TRUE(log.Contains("inside a sequence"));
  EXPECT_TRUE(child.IsActive());
  EXPECT_EQ(seq.Duration(), 1);
  Step(0.5f);
  EXPECT_FLOAT_EQ(a, 0.5f);
  EXPECT_TRUE(child.IsPlaying());
  seq.Pause();
  // The child has no pause state of its own here; it reports that of its sequence.
  EXPECT_FALSE(child.IsPlaying());
}

TEST_F(SequenceTest, KillByTargetReachesSequencesHoldingTheTarget) {
  Tween seq = tweens.Sequence().SetEase(Ease::Linear).OnComplete(Note("seq done"));
  seq.Append(Move(a, 1, 1)).Append(Move(b, 1, 1).SetTarget(42));
  Tween other = Move(c, 1, 1).SetTarget(7);
  // The target is found although b does not begin until 1, so a sequence counts for the targets of
  // children it has not reached yet.
  EXPECT_TRUE(tweens.IsTweening(42));
  Step(0.5f);
  // Returns 1 because the sequence counts as one tween, whatever it holds. Completing it also
  // finishes a, which does not carry the target itself.
  EXPECT_EQ(tweens.Kill(42, true), 1);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(events, (std::vector<std::string>{"seq done"}));
  EXPECT_FALSE(seq.IsActive());
  EXPECT_TRUE(other.IsActive());
}

TEST_F(SequenceTest, DeadTargetOfAChildKillsTheSequenceSilently) {
  bool bAlive = true;
  tweens.SetTargetAliveCheck([&](uint64_t key) { return key != 5 || bAlive; });
  Tween seq = tweens.Sequence().SetEase(Ease::Linear).OnKill(Note("killed")).OnComplete(Note("done"));
  seq.Append(Move(a, 1, 1)).Append(Move(b, 1, 1).SetTarget(5));
  Step(0.5f);
  bAlive = false;
  // This step would reach 1.5, inside the tween of b, but the dead target ends the sequence first.
  // Neither OnKill nor OnComplete may run.
  Step(1);
  EXPECT_FALSE(seq.IsActive());
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(b, 0);
}

TEST_F(SequenceTest, PrependAndPrependInterval) {
  Tween seq = tweens.Sequence().SetEase(Ease::Linear);
  // Each prepend moves what is already there: b takes 0..0.5 and pushes a to 0.5..1.5, then the
  // interval moves them to 0.5..1 and 1..2. The callback is inserted last, so its time 0 is not
  // shifted.
  seq.Append(Move(a, 1, 1)).Prepend(Move(b, 1, 0.5f)).PrependInterval(0.5f).InsertCallback(0, Note("at 0"));
  EXPECT_FLOAT_EQ(seq.Duration(), 2);
  Step(0.5f);
  EXPECT_EQ(b, 0);
  Step(0.25f);
  EXPECT_FLOAT_EQ(b, 0.5f);
  Step(0.5f);
  EXPECT_EQ(b, 1);
  EXPECT_FLOAT_EQ(a, 0.25f);
  EXPECT_EQ(events, (std::vector<std::string>{"at 0"}));
}

TEST_F(SequenceTest, ChildDelayShiftsItOnTheTimeline) {
  Tween seq = tweens.Sequence().SetEase(Ease::Linear);
  // The delay becomes part of the child's span: a moves over 0.5..1.5 and b follows over 1.5..2.5.
  seq.Append(Move(a, 1, 1).SetDelay(0.5f)).Append(Move(b, 1, 1));
  EXPECT_FLOAT_EQ(seq.Duration(), 2.5f);
  Step(0.75f);
  EXPECT_FLOAT_EQ(a, 0.25f);
  Step(1);
  EXPECT_FLOAT_EQ(b, 0.25f);
}

TEST_F(SequenceTest, NestedSequencesAndLoopingChildren) {
  Tween inner = tweens.Sequence().SetEase(Ease::Linear);
  inner.Append(Move(a, 1, 0.5f)).Append(Move(b, 1, 0.5f));
  Tween pulse = Move(c, 1, 0.25f).SetLoops(2, LoopType::Yoyo);
  Tween outer = tweens.Sequence().SetEase(Ease::Linear).Append(inner).Append(pulse).OnComplete(Note("done"));
  // The inner sequence fills 0..1 and the two 0.25 cycles of the pulse fill 1..1.5. At 1.25 the
  // pulse is at its turning point, at 1.5 it is back at 0.
  EXPECT_FLOAT_EQ(outer.Duration(), 1.5f);
  Step(0.75f);
  EXPECT_EQ(a, 1);
  EXPECT_FLOAT_EQ(b, 0.5f);
  Step(0.5f);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(c, 1);
  Step(0.25f);
  EXPECT_EQ(c, 0);
  EXPECT_EQ(events, (std::vector<std::string>{"done"}));
  EXPECT_FALSE(inner.IsActive());
}

TEST_F(SequenceTest, GotoSeeksWithoutCallbacksAndRestartRewinds) {
  Tween seq = tweens.Sequence().SetEase(Ease::Linear).SetAutoKill(false).OnComplete(Note("done"));
  seq.Append(Move(a, 1, 1, "a")).AppendCallback(Note("cb")).Append(Move(b, 1, 1, "b"));
  seq.Goto(1.5f);
  EXPECT_EQ(a, 1);
  EXPECT_FLOAT_EQ(b, 0.5f);
  EXPECT_TRUE(events.empty());
  seq.Goto(0.5f);
  EXPECT_FLOAT_EQ(a, 0.5f);
  EXPECT_EQ(b, 0);
  Step(1);  // playing on from the seek runs what it passes
  // The step goes from 0.5 to 1.5 and passes the start of b at 1, yet no start event is expected,
  // because the first seek had already entered b. Restart clears this, so the full list appears
  // afterwards.
  EXPECT_EQ(events, (std::vector<std::string>{"a done", "cb"}));
  events.clear();
  seq.Restart();
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0);
  Step(3);
  EXPECT_EQ(events, (std::vector<std::string>{"a start", "a done", "cb", "b start", "b done", "done"}));
}

TEST_F(SequenceTest, CompleteRunsThePassedCallbacksUnlessAskedNot) {
  Tween seq = tweens.Sequence().SetEase(Ease::Linear).OnComplete(Note("done"));
  seq.Append(Move(a, 1, 1)).AppendCallback(Note("cb")).Append(Move(b, 1, 1));
  Step(0.5f);
  seq.Complete();
  EXPECT_EQ(events, (std::vector<std::string>{"cb", "done"}));
  EXPECT_EQ(b, 1);

  events.clear();
  Tween quiet = tweens.Sequence().OnComplete(Note("quiet done"));
  quiet.Append(Move(c, 1, 1)).AppendCallback(Note("cb"));
  // Passing false skips the callbacks on the timeline, but the sequence's own OnComplete still
  // runs.
  quiet.Complete(false);
  EXPECT_EQ(events, (std::vector<std::string>{"quiet done"}));
  EXPECT_EQ(c, 1);
}

TEST_F(SequenceTest, CallbackMayKillItsOwnSequence) {
  Tween seq = tweens.Sequence().SetEase(Ease::Linear).OnKill(Note("killed"));
  // The step of 3 covers the whole timeline, so the kill arrives while the update is still walking
  // through it. The walk has to stop there, without OnComplete.
  seq.Append(Move(a, 1, 1)).AppendCallback([&] { seq.Kill(); }).Append(Move(b, 1, 1));
  Step(3);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);  // the rest of the timeline never ran
  EXPECT_EQ(events, (std::vector<std::string>{"killed"}));
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, EmptyAndZeroLengthSequencesCompleteAtOnce) {
  Tween empty = tweens.Sequence().OnComplete(Note("empty done"));
  Tween instant = tweens.Sequence().AppendCallback(Note("cb")).Append(Move(a, 5, 0));
  // A zero delta is enough, but an update is still needed before anything completes.
  Step(0);
  EXPECT_FALSE(empty.IsActive());
  EXPECT_FALSE(instant.IsActive());
  EXPECT_EQ(a, 5);
  EXPECT_EQ(events, (std::vector<std::string>{"empty done", "cb"}));
}

TEST_F(SequenceTest, InvalidBuildingIsRefusedWithAnError) {
  LogCapture log;
  Tween running = Move(a, 1, 1);
  // Starts the first tween, as one that already runs can't be appended.
  Step(0.1f);
  Tween endless = Move(b, 1, 1).SetLoops(-1);
  Tween seq = tweens.Sequence();
  // Four refusals, one error each: a tween already running, one without an end, the sequence
  // itself and an empty id. A refused tween stays a tween of its own.
  seq.Append(running).Append(endless).Append(seq).Append(TweenId{});
  EXPECT_EQ(log.Errors(), 4);
  EXPECT_EQ(seq.Duration(), 0);
  EXPECT_TRUE(endless.IsActive());

  Tween owner = tweens.Sequence();
  Tween child = Move(c, 1, 1);
  owner.Append(child);
  tweens.Sequence().Append(child);
  EXPECT_TRUE(log.Contains("already inside a sequence"));
  // Starts the owner, which closes it to further children, so its duration stays 1.
  Step(0.1f);
  owner.Append(Move(d, 1, 1));
  EXPECT_TRUE(log.Contains("already started"));
  EXPECT_EQ(owner.Duration(), 1);
  tweens.Append(running, Move(d, 1, 1));  // not a sequence
  EXPECT_TRUE(log.Contains("does not name a sequence"));
}

}  // namespace
}  // namespace eng
