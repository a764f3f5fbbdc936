// The soak run itself, very short: the game starts as the program starts it, the consent and
// the home screen pass, a few random actions run, and nothing fails. (The long runs are made by
// hand: docs/soak.md.)
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tools/soak/soak_run.h"

namespace soak {
namespace {

TEST(SoakSmoke, StartsPlaysAFewActionsAndPasses) {
  Options o;
  o.contentDir = std::string(PUZZLES_SOURCE_DIR) + "/content";
  o.generatedDir = std::string(PUZZLES_BINARY_DIR) + "/content";
  o.seed = 3;
  o.maxActions = 6;
  // The action count ends the run; the time is only a bound for a run that cannot act.
  o.minutes = 10;
  std::ostringstream csv;
  const Report r = soak::Run(o, csv);
  std::ostringstream summary;
  PrintSummary(r, summary);
  EXPECT_TRUE(r.faults.empty()) << summary.str();
  EXPECT_TRUE(r.unexplained.empty()) << summary.str();
  EXPECT_TRUE(r.Passed()) << summary.str();
  EXPECT_EQ(r.totalActions, 6) << summary.str();
  EXPECT_GE(r.sceneEntries.count("Main"), 1u) << "the home scene was reached\n" << summary.str();
  EXPECT_FALSE(r.builtModes.empty()) << "the mode table's scenes were found";
  // The curve: the header and at least the first and the last sample.
  EXPECT_EQ(csv.str().rfind("real_s,game_s,frames,rss_mib,anon_mib,scene,actions,warm,objects\n", 0), 0u)
      << csv.str();
  EXPECT_GE(r.curve.Samples().size(), 2u);
  EXPECT_GT(r.curve.Samples().back().rssKb, 0);
  EXPECT_GT(r.curve.Samples().back().anonKb, 0);
  EXPECT_FALSE(r.curve.Judged()) << "a run this short has no warm-up to judge";
  EXPECT_NE(summary.str().find("PASSED"), std::string::npos) << summary.str();
}

}  // namespace
}  // namespace soak
