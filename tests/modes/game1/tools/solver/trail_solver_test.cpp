// Game 1's solver on small hand-made levels: the figures it must trace, those it must refuse, and
// the trail check that names the first bad step.
#include "game/modes/game1/tools/solver/trail_solver.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using Game::Game1Trail;
using Game::LevelData1;

// A level written as the level files' `solutions` texts: "a-b" plain, "a>b" one-way, "a=b" double.
// The solution numbers are left at 0: the solver never reads them.
LevelData1 Fig(const std::string& lines) {
  LevelData1 level;
  std::istringstream in(lines);
  std::string tok;
  while (in >> tok) {
    const size_t at = tok.find_first_of("->=");
    const char kind = tok[at];
    level.levelDatas.push_back({std::stoi(tok.substr(0, at)), std::stoi(tok.substr(at + 1)), 0,
                                kind == '=' ? 2 : 1, kind == '>' ? 2 : 1, tok});
  }
  return level;
}

struct SolvableCase {
  const char* name;
  const char* lines;
  // The trail must start here (−1: anywhere).
  int start;
};

TEST(TrailSolver, TracesFiguresThatHaveATrail) {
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
    const LevelData1 f = Fig(c.lines);
    const Game1Trail r = Game::SolveGame1Trail(f);
    ASSERT_TRUE(r.found);
    std::string error;
    EXPECT_TRUE(Game::CheckGame1Trail(f, r.points, &error)) << error;
    if (c.start >= 0) {
      EXPECT_EQ(r.points.front(), c.start);
    }
    EXPECT_EQ(Game::SolveGame1Trail(f).points, r.points) << "deterministic";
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
    const Game1Trail r = Game::SolveGame1Trail(Fig(lines));
    EXPECT_FALSE(r.found) << lines;
    EXPECT_FALSE(r.gaveUp) << lines;
  }
  // A budget too small to decide says so instead of claiming there is no trail.
  const Game1Trail cut = Game::SolveGame1Trail(Fig("60-62 62-42 42-40 40-60 40-31 31-42 40-62 60-42"), 2);
  EXPECT_FALSE(cut.found);
  EXPECT_TRUE(cut.gaveUp);
}

TEST(TrailSolver, OnlyPathTagTwoDoublesAndOnlyDirectionTwoIsOneWay) {
  // The board's reading of the marks: pathTag 3 and direction 0 are plain lines.
  LevelData1 level = Fig("10-11 11-12");
  level.levelDatas[0].pathTag = 3;
  level.levelDatas[1].direction = 0;
  EXPECT_TRUE(Game::CheckGame1Trail(level, {12, 11, 10}));
  EXPECT_FALSE(Game::CheckGame1Trail(level, {10, 11, 10, 11, 12}));
}

TEST(TrailSolver, CheckTrailNamesTheFirstBadStep) {
  const LevelData1 f = Fig("11>12 12-22 22=21 21-11");
  struct Case {
    std::vector<int32_t> points;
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
    EXPECT_EQ(Game::CheckGame1Trail(f, c.points, &error), std::string(c.error).empty()) << c.error;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

}  // namespace
