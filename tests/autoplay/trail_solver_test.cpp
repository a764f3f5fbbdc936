/*
 * Tests the way from a level's JSON records to finger input. ParseFigure turns records into points
 * and lines, SolveTrail looks for an order of points that uses up the passes of the lines, and
 * CheckTrail judges such an order independently. PlanRoute then turns the order into presses,
 * moves and releases, and TakeModel replays these by the board's rules. Small figures are written
 * in a short notation that LevelJson expands into records, and the last test takes the shipped
 * levels through solving, checking and planning.
 */
#include "tools/autoplay/trail_solver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "tools/autoplay/finger_route.h"
#include "tools/autoplay/level_figure.h"

namespace autoplay {
namespace {

// A figure written as the level files' `solutions` texts: "a-b" plain, "a>b" one-way, "a=b" double.
std::string LevelJson(const std::string& lines) {
  std::istringstream in(lines);
  std::string tok, json = "[";
  int k = 0;
  while (in >> tok) {
    // The first of the three signs splits the token: "11>12" becomes start 11, end 12, pathTag 1,
    // direction 2, and "22=21" becomes pathTag 2, direction 1.
    const size_t at = tok.find_first_of("->=");
    const char kind = tok[at];
    // k is raised here, before it is written below, so solutionPosition counts from 1 while the
    // first record still goes without a leading comma.
    const bool first = k++ == 0;
    json += (first ? "" : ",") + std::string("{\"startingGridPosition\":") + tok.substr(0, at) +
            ",\"endGridPositon\":" + tok.substr(at + 1) + ",\"solutionPosition\":" + std::to_string(k) +
            ",\"pathTag\":" + (kind == '=' ? "2" : "1") + ",\"direction\":" + (kind == '>' ? "2" : "1") +
            ",\"solutions\":\"" + tok + "\"}";
  }
  return json + "]";
}

// A figure that fails to parse marks the test as failed and comes back empty, so the caller can go
// on without reading an absent value.
Figure Fig(const std::string& lines) {
  std::string error;
  auto f = ParseFigure(LevelJson(lines), &error);
  EXPECT_TRUE(f) << error;
  return f.value_or(Figure{});
}

TEST(LevelFigure, ReadsTheBoardsMeaningOfEachRecord) {
  const auto f = ParseFigure(R"([
    {"startingGridPosition":34,"endGridPositon":12,"solutionPosition":9,"pathTag":3,"direction":0},
    {"startingGridPosition":12,"endGridPositon":56,"solutionPosition":1,"pathTag":2,"direction":2},
    {"startingGridPosition":56,"endGridPositon":128,"solutionPosition":2,"pathTag":1,"direction":1}])");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->points, (std::vector<int>{34, 12, 56, 128})) << "creation order: start, then end, first seen";
  // Lines keep the order of the file: the solutionPosition values 9, 1, 2 do not sort them.
  ASSERT_EQ(f->lines.size(), 3u);
  EXPECT_EQ(f->lines[0].passes, 1) << "only pathTag 2 doubles a line";
  EXPECT_FALSE(f->lines[0].oneWay) << "only direction 2 is one-way";
  EXPECT_EQ(f->lines[1].passes, 2);
  EXPECT_TRUE(f->lines[1].oneWay);
  EXPECT_EQ(f->lines[1].a, 12);
  // 10·row + column, centred: column 4 and row 6 are the origin, rows grow downwards.
  EXPECT_DOUBLE_EQ(GridWorld(64).x, 0);
  EXPECT_DOUBLE_EQ(GridWorld(64).y, 0);
  EXPECT_DOUBLE_EQ(GridWorld(0).x, -4);
  EXPECT_DOUBLE_EQ(GridWorld(0).y, 6);
  // 128 is row 12, column 8, the last point on the board: x = 8 - 4 and y = 6 - 12.
  EXPECT_DOUBLE_EQ(GridWorld(128).x, 4);
  EXPECT_DOUBLE_EQ(GridWorld(128).y, -6);
}

TEST(LevelFigure, RefusesFilesTheBoardCouldNotBuild) {
  // Besides broken JSON and missing or mistyped fields, this covers a line from a point to itself,
  // row 13 (130), and the same pair of points given twice, even when the second record runs the
  // other way.
  const char* bad[] = {
      "{}",
      "[1,2]",
      "not json",
      R"([{"startingGridPosition":12}])",
      R"([{"startingGridPosition":12,"endGridPositon":12}])",
      R"([{"startingGridPosition":12,"endGridPositon":19}])",  // column 9 is off the board
      R"([{"startingGridPosition":12,"endGridPositon":130}])",
      R"([{"startingGridPosition":12,"endGridPositon":"13"}])",
      R"([{"startingGridPosition":12,"endGridPositon":13},{"startingGridPosition":13,"endGridPositon":12}])",
  };
  for (const char* text : bad) {
    // A new string per case, so a message left by the previous one cannot satisfy the check.
    std::string error;
    EXPECT_FALSE(ParseFigure(text, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
  std::string error;
  EXPECT_FALSE(ReadFigureFile("/nonexistent/Level_1.json", &error));
  EXPECT_NE(error.find("cannot read"), std::string::npos);
}

struct SolvableCase {
  const char* name;
  const char* lines;
  // The trail must start here (−1: anywhere).
  int start;
};

TEST(TrailSolver, TracesFiguresThatHaveATrail) {
  // A double line counts twice at both ends. In the last case 64 therefore has eight passes and
  // its neighbours two each, so every spur can be walked out and back. In the house, 60 and 62
  // have three lines each, and the smaller number is expected as the start.
  const SolvableCase cases[] = {
      {"triangle, closed", "54-76 76-72 72-54", -1},
      {"house: only the two odd points can start", "60-62 62-42 42-40 40-60 40-31 31-42 40-62 60-42", 60},
      {"a one-way spur rules out the smaller odd point", "11-12 12-13 13-11 14>13", 14},
      {"one-way pair forces the start", "20>21 21>22 22-20 22-23", -1},
      {"double line out and back on a spur", "40-41 41-51 51-40 41=42", -1},
      {"double line inside a cycle", "40=41 41-42 42-40", -1},
      {"two loops through one point, one with a one-way line", "11-12 12-21 21-11 11>22 22-32 32-11", -1},
      {"star of spurs with doubles", "64=54 64=74 64=63 64=65", -1},
  };
  for (const SolvableCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Figure f = Fig(c.lines);
    const TrailResult r = SolveTrail(f);
    // Must stop the test on failure, because front() below needs a point to read.
    ASSERT_TRUE(r.found);
    std::string error;
    // A figure can have several trails, so the result is checked against the rules and not against
    // a fixed list.
    EXPECT_TRUE(CheckTrail(f, r.points, &error)) << error;
    if (c.start >= 0) {
      EXPECT_EQ(r.points.front(), c.start);
    }
    EXPECT_EQ(SolveTrail(f).points, r.points) << "deterministic";
  }
}

TEST(TrailSolver, ReportsFiguresWithoutATrail) {
  const char* cases[] = {
      "60-62 62-64 62-42",                    // four odd points
      "10-11 11-20 20-10 14-15 15-24 24-14",  // two pieces
      "20>21 22>21 20-22",                    // 21 can be entered twice but never left
      "30>31 32>31",                          // the same on an open path
  };
  for (const char* lines : cases) {
    const TrailResult r = SolveTrail(Fig(lines));
    EXPECT_FALSE(r.found) << lines;
    // An unset gaveUp makes this a definite no, as opposed to a search cut short.
    EXPECT_FALSE(r.gaveUp) << lines;
  }
  // A budget too small to decide says so instead of claiming there is no trail.
  const TrailResult cut = SolveTrail(Fig("60-62 62-42 42-40 40-60 40-31 31-42 40-62 60-42"), 2);
  // This is the house that the test above solves with the default budget, so the limit of 2 is
  // what makes it fail.
  EXPECT_FALSE(cut.found);
  EXPECT_TRUE(cut.gaveUp);
}

TEST(TrailSolver, CheckTrailNamesTheFirstBadStep) {
  // The lines hold 1 + 1 + 2 + 1 = 5 passes, so a complete trail has six points. Step n in the
  // messages leads from the nth point to the next.
  const Figure f = Fig("11>12 12-22 22=21 21-11");
  struct Case {
    std::vector<int> points;
    const char* error;  // empty: a complete trail
  } cases[] = {
      {{21, 11, 12, 22, 21, 22}, ""},
      {{22, 21, 22, 12, 11, 21}, "step 4 (12->11): one-way line run backwards"},
      {{21, 11, 12, 22, 21}, "1 passes left"},
      {{21, 11, 22}, "step 2 (11->22): no such line"},
      {{21, 11, 12, 22, 21, 22, 21}, "step 6 (22->21): line already fully traced"},
      {{}, "no points"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(CheckTrail(f, c.points, &error), std::string(c.error).empty()) << c.error;
    // For the complete trail the expected text is empty, which find locates in whatever string it
    // searches, so this check then passes by itself.
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

// A straight drag from 60 to 52 passes (−3, 0.5), 0.45 from point 61.
TEST(FingerRoute, LiftsTheFingerWhereADragWouldTakeAJoinedPointByTheWay) {
  // 61 is joined to 60: dragging 60 -> 52 would trace 60-61 instead.
  const Figure f = Fig("60-52 52-61 61-60");
  const RoutePlan plan = PlanRoute(f, {60, 52, 61, 60});
  ASSERT_TRUE(plan.ok) << plan.error;
  // One press starts at 60; the finger has to lift once to reach 52 without passing close to 61.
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
    // With a margin, Outcomes lists what could happen close to a limit. A single entry means the
    // planned position does not hang on a near tie or on the edge of reach.
    const std::vector<int> o = board.Outcomes(a.world, 0.01);
    ASSERT_EQ(o.size(), 1u) << "every finger position has one outcome";
    // -1 stands for a position that takes no point, as on the way between two points.
    if (o[0] >= 0) {
      // Taking the point moves the head and uses up a pass, so the next position is judged from
      // the new state.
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
  // The bounds leave out the first and last action, the press and the release. Writing i + 1 on
  // the left avoids the unsigned wrap that size() - 1 would give for an empty plan.
  for (size_t i = 1; i + 1 < plan.actions.size(); ++i)
    EXPECT_EQ(plan.actions[i].kind, FingerAction::Kind::Move);
}

TEST(FingerRoute, TakeModelFollowsTheBoardsRules) {
  const Figure f = Fig("64>65 65=66");
  TakeModel board(f);
  const Vec p64 = GridWorld(64);
  EXPECT_EQ(board.Outcomes({p64.x, p64.y + 0.69}, 0), std::vector<int>{64}) << "0.69 is near enough";
  EXPECT_EQ(board.Outcomes({p64.x, p64.y + 0.7}, 0.001), (std::vector<int>{-1, 64})) << "0.7 is the edge";
  EXPECT_EQ(board.Outcomes({p64.x, p64.y + 0.75}, 0.001), std::vector<int>{-1});
  // The position is 0.5 from both 64 and 65, within the reach of 0.7.
  EXPECT_EQ(board.Outcomes({p64.x + 0.5, p64.y}, 0.001), (std::vector<int>{64, 65}))
      << "a tie: either may win";
  // The first point taken just sets the head and uses no pass.
  board.Take(65);
  EXPECT_EQ(board.Outcomes(p64, 0.01), std::vector<int>{-1}) << "one-way line backwards";
  board.Take(66);
  board.Take(65);
  // Going to 66 and back used both passes of 65=66, so what remains is the one pass of 64>65.
  EXPECT_EQ(board.PassesLeft(), 1);
  EXPECT_EQ(board.Outcomes(GridWorld(66), 0.01), std::vector<int>{-1}) << "double line used up";
  EXPECT_FALSE(PlanRoute(Fig("64>65"), {65, 64}).ok);
  EXPECT_FALSE(PlanRoute(Fig("64-65 65-66"), {64, 65}).ok) << "a line left over";
}

// Every shipped level: the solver finds its own trail and the finger plan for it holds up on the
// replayed board.
TEST(TrailSolver, SolvesEveryShippedLevel) {
  const std::filesystem::path dir = std::filesystem::path(PUZZLES_SOURCE_DIR) / "content/levels/game1";
  int levels = 0;
  // The loop ends at the first missing number; the count after it shows that no gap cut the run
  // short.
  for (int n = 1; std::filesystem::exists(dir / ("Level_" + std::to_string(n) + ".json")); ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    std::string error;
    const auto f = ReadFigureFile((dir / ("Level_" + std::to_string(n) + ".json")).string(), &error);
    ASSERT_TRUE(f) << error;
    const TrailResult r = SolveTrail(*f);
    ASSERT_TRUE(r.found);
    EXPECT_TRUE(CheckTrail(*f, r.points, &error)) << error;
    const RoutePlan plan = PlanRoute(*f, r.points);
    EXPECT_TRUE(plan.ok) << plan.error;
    ++levels;
  }
  EXPECT_EQ(levels, 324);
}

}  // namespace
}  // namespace autoplay
