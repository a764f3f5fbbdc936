// The soak run's judges on their own: which error lines are explained, what the log judge
// keeps, and the memory curve's warm-up level and growth.
#include "tools/soak/soak_checks.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"

namespace soak {
namespace {

TEST(SoakExpectedErrors, EachEntryIsJustified) {
  for (const ExpectedError& e : ExpectedErrors()) {
    EXPECT_FALSE(e.text.empty());
    EXPECT_FALSE(e.why.empty()) << e.text;
  }
}

TEST(SoakExpectedErrors, TheOfflineLinesThePacingRefusalAndAStuckPathAreExplained) {
  EXPECT_NE(Explain("没有点可以连了"), nullptr);
  EXPECT_NE(Explain("Web失败  empty address"), nullptr);
  EXPECT_NE(Explain("获取网络时间失败"), nullptr);
  EXPECT_NE(Explain("InterAd leftTime:41 gapTime:180"), nullptr);
}

TEST(SoakExpectedErrors, LinesThatOnlyLookAlikeAreNot) {
  // A server that answered, but with rubbish, and a request to a real address that failed: the
  // shipped game makes neither, so they must fail the run.
  EXPECT_EQ(Explain("获取网络时间失败 the answer is not a whole number of seconds (12 bytes)"), nullptr);
  EXPECT_EQ(Explain("Web失败 http://127.0.0.1/time timeout"), nullptr);
  EXPECT_EQ(Explain("transition: the scene 'Game5' could not be loaded; staying in 'Main'"), nullptr);
  EXPECT_EQ(Explain(""), nullptr);
}

TEST(SoakLogJudge, SortsErrorLinesAndStampsThemWithTheLastAction) {
  {
    LogJudge judge;
    judge.SetContext(12.5, "a press on Root/Bt");
    eng::LogError("获取网络时间失败");
    eng::LogError("something broke");
    eng::LogWarning("a warning");
    eng::LogInfo("an info line");
    judge.SetContext(13, "a drag on a list");
    eng::LogError("获取网络时间失败");
    ASSERT_EQ(judge.Unexplained().size(), 1u);
    EXPECT_EQ(judge.Unexplained()[0].text, "something broke");
    EXPECT_EQ(judge.Unexplained()[0].lastAction, "a press on Root/Bt");
    EXPECT_DOUBLE_EQ(judge.Unexplained()[0].gameSeconds, 12.5);
    EXPECT_EQ(judge.Errors(), 3);
    EXPECT_EQ(judge.Warnings(), 1);
    const auto explained = judge.ExplainedCounts();
    ASSERT_EQ(explained.size(), 1u);
    EXPECT_EQ(explained[0].first, "获取网络时间失败");
    EXPECT_EQ(explained[0].second, 2);
  }
  // Gone with the judge: the lines reach the sink that was there before.
  eng::LogCapture after;
  eng::LogError("after the judge");
  EXPECT_TRUE(after.Contains("after the judge"));
}

TEST(SoakMemory, ResidentMemoryIsRead) {
  const Resident r = ResidentNow();
  EXPECT_GT(r.anonKb, 0);
  EXPECT_GE(r.rssKb, r.anonKb);
}

TEST(SoakMemory, TheStatusFieldsAreFoundByName) {
  const Resident r = ParseStatus(
      "\nName:\tsoak\nVmHWM:\t  99999 kB\nVmRSS:\t   48208 kB\nRssAnon:\t   39932 kB\nRssFile:\t    8276 "
      "kB\n");
  EXPECT_EQ(r.rssKb, 48208);
  EXPECT_EQ(r.anonKb, 39932);
  EXPECT_EQ(ParseStatus("Name:\tsoak\n").rssKb, 0);
}

TEST(SoakMemory, TheAnonymousPartIsJudgedWhereThereIsOne) {
  // Pages of files dropped by the machine's page cache during the warm-up and read back later
  // raise the whole resident size; they are no growth of the game's own memory.
  MemoryCurve c;
  c.Add({0, 0, 40'000, 30'000, false});
  c.Add({10, 30, 60'000, 30'500, true});
  EXPECT_EQ(c.WarmLevel(), 30'000);
  EXPECT_TRUE(c.Within(0.1));
  MemoryCurve whole;
  whole.Add({0, 0, 40'000, 0, false});
  whole.Add({10, 30, 60'000, 0, true});
  EXPECT_FALSE(whole.Within(0.1)) << "without the anonymous part, the whole size is judged";
}

TEST(SoakMemory, GrowthIsThePeakAfterTheWarmUpOverItsHighestLevel) {
  MemoryCurve c;
  c.Add({0, 0, 50'000, 0, false});
  c.Add({60, 200, 100'000, 0, false});
  c.Add({120, 400, 98'000, 0, false});
  EXPECT_FALSE(c.Judged()) << "nothing after the warm-up yet";
  EXPECT_TRUE(c.Within(0.1));
  c.Add({180, 600, 104'000, 0, true});
  c.Add({240, 800, 109'000, 0, true});
  c.Add({300, 1000, 107'000, 0, true});
  EXPECT_TRUE(c.Judged());
  EXPECT_EQ(c.WarmLevel(), 100'000);
  EXPECT_EQ(c.PeakAfterWarmUp(), 109'000);
  EXPECT_NEAR(c.Growth(), 0.09, 1e-9);
  EXPECT_TRUE(c.Within(0.1));
  c.Add({360, 1200, 111'000, 0, true});
  EXPECT_NEAR(c.Growth(), 0.11, 1e-9);
  EXPECT_FALSE(c.Within(0.1)) << "a steady climb past 10 % fails";
}

TEST(SoakMemory, ShrinkingAfterTheWarmUpIsNoGrowth) {
  MemoryCurve c;
  c.Add({0, 0, 100'000, 0, false});
  c.Add({10, 30, 80'000, 0, true});
  EXPECT_LT(c.Growth(), 0);
  EXPECT_TRUE(c.Within(0.1));
}

}  // namespace
}  // namespace soak
