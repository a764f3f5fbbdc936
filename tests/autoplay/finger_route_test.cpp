// The console player's finger planner: the board's take rule it replays, and where it lifts the
// finger. tests/modes/game1/harness plays its plans for every shipped level on the game's board.
#include "tools/autoplay/finger_route.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace autoplay {
namespace {

using Game::LevelData1;

// A level written as the level files' `solutions` texts: "a-b" plain, "a>b" one-way, "a=b" double.
LevelData1 Fig(const std::string& lines) {
  LevelData1 level;
  std::istringstream in(lines);
  std::string tok;
  int k = 0;
  while (in >> tok) {
    const size_t at = tok.find_first_of("->=");
    const char kind = tok[at];
    level.levelDatas.push_back({std::stoi(tok.substr(0, at)), std::stoi(tok.substr(at + 1)), ++k,
                                kind == '=' ? 2 : 1, kind == '>' ? 2 : 1, tok});
  }
  return level;
}

TEST(FingerRoute, GridWorldIsTheBoardsPlacing) {
  // 10·row + column, centred: column 4 and row 6 are the origin, rows grow downwards.
  EXPECT_DOUBLE_EQ(GridWorld(64).x, 0);
  EXPECT_DOUBLE_EQ(GridWorld(64).y, 0);
  EXPECT_DOUBLE_EQ(GridWorld(0).x, -4);
  EXPECT_DOUBLE_EQ(GridWorld(0).y, 6);
  EXPECT_DOUBLE_EQ(GridWorld(128).x, 4);
  EXPECT_DOUBLE_EQ(GridWorld(128).y, -6);
}

// A straight drag from 60 to 52 passes (−3, 0.5), 0.45 from point 61.
TEST(FingerRoute, LiftsTheFingerWhereADragWouldTakeAJoinedPointByTheWay) {
  // 61 is joined to 60: dragging 60 -> 52 would trace 60-61 instead.
  const LevelData1 f = Fig("60-52 52-61 61-60");
  const RoutePlan plan = PlanRoute(f, {60, 52, 61, 60});
  ASSERT_TRUE(plan.ok) << plan.error;
  EXPECT_EQ(plan.presses, 2);
  ASSERT_GE(plan.actions.size(), 3u);
  EXPECT_EQ(plan.actions.front().kind, FingerAction::Kind::Press);
  EXPECT_EQ(plan.actions.back().kind, FingerAction::Kind::Release);
  // the second press lands right on 52
  const auto second = std::find_if(plan.actions.begin() + 1, plan.actions.end(),
                                   [](const FingerAction& a) { return a.kind == FingerAction::Kind::Press; });
  ASSERT_NE(second, plan.actions.end());
  EXPECT_DOUBLE_EQ(second->world.x, GridWorld(52).x);
  EXPECT_DOUBLE_EQ(second->world.y, GridWorld(52).y);

  // Replaying the plan on a fresh board takes exactly the trail's points (a release takes nothing).
  TakeModel board(f);
  std::vector<int> taken;
  for (const FingerAction& a : plan.actions) {
    if (a.kind == FingerAction::Kind::Release) continue;
    const std::vector<int> o = board.Outcomes(a.world, 0.01);
    ASSERT_EQ(o.size(), 1u) << "every finger position has one outcome";
    if (o[0] >= 0) {
      board.Take(o[0]);
      taken.push_back(o[0]);
    }
  }
  EXPECT_EQ(taken, (std::vector<int>{60, 52, 61, 60}));
}

TEST(FingerRoute, DragsPastPointsThatAreNotJoinedToTheHead) {
  const RoutePlan plan = PlanRoute(Fig("60-52 52-61"), {60, 52, 61});
  ASSERT_TRUE(plan.ok) << plan.error;
  EXPECT_EQ(plan.presses, 1);
  for (size_t i = 1; i + 1 < plan.actions.size(); ++i)
    EXPECT_EQ(plan.actions[i].kind, FingerAction::Kind::Move);
}

TEST(FingerRoute, TakeModelFollowsTheBoardsRules) {
  const LevelData1 f = Fig("64>65 65=66");
  TakeModel board(f);
  const Vec p64 = GridWorld(64);
  EXPECT_EQ(board.Outcomes({p64.x, p64.y + 0.69}, 0), std::vector<int>{64}) << "0.69 is near enough";
  EXPECT_EQ(board.Outcomes({p64.x, p64.y + 0.7}, 0.001), (std::vector<int>{-1, 64})) << "0.7 is the edge";
  EXPECT_EQ(board.Outcomes({p64.x, p64.y + 0.75}, 0.001), std::vector<int>{-1});
  EXPECT_EQ(board.Outcomes({p64.x + 0.5, p64.y}, 0.001), (std::vector<int>{64, 65}))
      << "a tie: either may win";
  board.Take(65);
  EXPECT_EQ(board.Outcomes(p64, 0.01), std::vector<int>{-1}) << "one-way line backwards";
  board.Take(66);
  board.Take(65);
  EXPECT_EQ(board.PassesLeft(), 1);
  EXPECT_EQ(board.Outcomes(GridWorld(66), 0.01), std::vector<int>{-1}) << "double line used up";
  EXPECT_FALSE(PlanRoute(Fig("64>65"), {65, 64}).ok);
  EXPECT_FALSE(PlanRoute(Fig("64-65 65-66"), {64, 65}).ok) << "a line left over";
}

}  // namespace
}  // namespace autoplay
