// The Game 1 level rules on small hand-made levels: each check catching its fault, the reference
// trail, play on the game's board, the stuck share, the figure key and the file's bytes.
#include "game/modes/game1/levels/level_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/modes/game1/levels/level_file.h"

namespace {

using Game::LevelData1;
using Game::LevelDatas1;
using Game::LevelFault;

// Records: start, end, solution number, pathTag, direction.
LevelDatas1 L(int a, int b, int pos, int tag = 1, int dir = 1) {
  // By default a line is single (tag 1) and runs both ways (direction 1). Tag 2 makes it double
  // and direction 2 makes it one-way from a to b. Points are row * 10 + column, so 21 is row 2,
  // column 1.
  return LevelDatas1{a, b, pos, tag, dir, ""};
}
LevelData1 Level(std::vector<LevelDatas1> lines) { return LevelData1{1, std::move(lines)}; }

struct BadLevel {
  const char* name;
  LevelData1 level;
  LevelFault fault;
};

// A double line uses two numbers, its own and the next, for the way out and the way back. After a
// double line numbered 1 the next record is therefore 3 and starts where the double line started.
// In the Overlap case, 10-12 and 11-13 lie on one row and share the piece from 11 to 12.
TEST(Game1LevelRules, EachCheckCatchesItsFault) {
  const BadLevel cases[] = {
      {"column 9 is off the board", Level({L(8, 9, 1)}), LevelFault::OffGrid},
      {"row 13 is off the board", Level({L(120, 130, 1)}), LevelFault::OffGrid},
      {"a line to itself", Level({L(11, 11, 1)}), LevelFault::SelfLoop},
      {"the same pair twice", Level({L(11, 12, 1), L(12, 11, 2)}), LevelFault::RepeatedPair},
      {"runs over a third point", Level({L(10, 12, 1), L(12, 22, 2), L(22, 11, 3)}),
       LevelFault::ThroughPoint},
      {"shares a stretch", Level({L(10, 12, 1), L(12, 22, 2), L(22, 21, 3), L(21, 11, 4), L(11, 13, 5)}),
       LevelFault::Overlap},
      {"number used twice", Level({L(10, 11, 1), L(11, 21, 1)}), LevelFault::Numbering},
      {"gap after a single line", Level({L(10, 11, 1), L(11, 21, 3)}), LevelFault::Numbering},
      {"no number 1", Level({L(10, 11, 2), L(11, 21, 3)}), LevelFault::Numbering},
      {"steps do not meet", Level({L(10, 11, 1), L(21, 22, 2)}), LevelFault::BrokenTrail},
      {"the step after a double line starts where it came back to", Level({L(10, 11, 1, 2), L(11, 21, 3)}),
       LevelFault::BrokenTrail},
      {"a one-way double runs back against its arrow", Level({L(10, 11, 1, 2, 2), L(10, 20, 3)}),
       LevelFault::OneWayBackwards},
      {"a double line run once", Level({L(10, 11, 1, 2), L(11, 21, 2)}), LevelFault::Coverage},
      {"a double line run once at the end", Level({L(10, 11, 1), L(11, 21, 2, 2)}), LevelFault::Coverage},
  };
  for (const BadLevel& c : cases) {
    bool found = false;
    // Only the expected fault has to be among those reported, since one bad line can break several
    // rules at once.
    for (const auto& f : Game::CheckLevel(c.level)) found |= f.fault == c.fault;
    EXPECT_TRUE(found) << c.name << ": expected " << Game::LevelFaultName(c.fault);
  }
}

TEST(Game1LevelRules, SoundLevelReadsAsItsTrailAndWritesTheFileBytes) {
  // 10 -> 11 one-way, out and back along the double 11-21, then 11 -> 12.
  const LevelData1 level = Level({L(10, 11, 1, 1, 2), L(11, 21, 2, 2), L(11, 12, 4)});
  EXPECT_TRUE(Game::CheckLevel(level).empty());
  // The numbers 1, 2, 4 read as 10 to 11, then 11 to 21 as step 2 and back as step 3, then 11 to
  // 12 as step 4. A trail has one point more than it has steps.
  EXPECT_EQ(Game::ReferencePath(level), (std::vector<int32_t>{10, 11, 21, 11, 12}));
  // Compared byte for byte: field order, spacing, one record a line and the final line break are
  // all part of the format, and an empty solutions text is still written.
  EXPECT_EQ(Game::LevelToJson(Level({L(54, 76, 1), LevelDatas1{76, 72, 2, 2, 1, "76=72"}})),
            "[\n"
            "  {\"startingGridPosition\":54,\"endGridPositon\":76,\"solutionPosition\":1,\"pathTag\":1,"
            "\"direction\":1,\"solutions\":\"\"},\n"
            "  {\"startingGridPosition\":76,\"endGridPositon\":72,\"solutionPosition\":2,\"pathTag\":2,"
            "\"direction\":1,\"solutions\":\"76=72\"}\n"
            "]\n");
  // The level number is not in the JSON, so the caller supplies it. Comparing the rewritten text
  // checks every written field at once.
  const Game::LevelData1Ptr back = Game::ParseLevel1Json(1, Game::LevelToJson(level), "Level_1");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(Game::LevelToJson(*back), Game::LevelToJson(level));
}

// The level allows three passes, one over 10-11 and two over 11-21, so a full trail has exactly
// four points. A path must use up all the passes as well as make only legal steps: 10, 11, 21 is
// legal throughout but leaves one pass over.
TEST(Game1LevelRules, TheGamesBoardRefusesOneWayBackwardsSpentAndLeftOverLines) {
  // 10 > 11 one-way, 11 = 21 double.
  const LevelData1 level = Level({L(10, 11, 1, 1, 2), L(11, 21, 2, 2)});
  struct Case {
    std::vector<int32_t> path;
    bool plays;
    const char* why;
  };
  const Case cases[] = {
      {{10, 11, 21, 11}, true, "forwards, the double line twice"},
      {{11, 21, 11, 10}, false, "against the arrow"},
      {{10, 11, 21, 11, 21}, false, "a double line takes no third pass"},
      {{10, 11, 21}, false, "a pass left over"},
      {{10, 11, 12}, false, "no line to 12"},
      {{}, false, "no point"},
  };
  for (const Case& c : cases) EXPECT_EQ(Game::PlaysOnBoard(level, c.path), c.plays) << c.why;
}

// Where every random tracing must end the same way, the bounds are exactly 0 or 1. From the middle
// of a path, either first step leaves the other line out of reach.
TEST(Game1LevelRules, StuckShareOfKnownFigures) {
  struct Case {
    const char* name;
    LevelData1 level;
    int start;
    // Only the triangle with a tail depends on the draws. One of its three first steps sticks, so
    // the share is about 0.333; over 3000 tracings its standard deviation is about 0.009, which
    // keeps it well inside 0.28 to 0.39.
    double lo, hi;
  };
  const Case cases[] = {
      {"triangle never sticks", Level({L(10, 12, 1), L(12, 31, 2), L(31, 10, 3)}), 10, 0.0, 0.0},
      {"path from its middle always sticks", Level({L(10, 11, 1), L(11, 12, 2)}), 11, 1.0, 1.0},
      {"path from an end never sticks", Level({L(10, 11, 1), L(11, 12, 2)}), 10, 0.0, 0.0},
      // From 11 a triangle with a tail 11-13: going to 13 first sticks, the two ways round do not.
      {"one step in three sticks", Level({L(10, 11, 1), L(11, 21, 2), L(21, 10, 3), L(11, 13, 4)}), 11, 0.28,
       0.39},
      {"a one-way line is never run backwards", Level({L(10, 11, 1, 1, 2), L(11, 12, 2)}), 11, 1.0, 1.0},
      {"a double line takes two passes", Level({L(10, 11, 1, 2)}), 10, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    // A fixed seed gives the same draws on each run, so the test cannot fail by chance now and
    // then.
    const double share = Game::StuckShare(c.level, c.start, 3000, 7);
    EXPECT_GE(share, c.lo) << c.name;
    EXPECT_LE(share, c.hi) << c.name;
  }
}

TEST(Game1LevelRules, FigureKeyIgnoresShiftAndMirrorButNotShape) {
  const LevelData1 a = Level({L(10, 12, 1), L(12, 31, 2), L(31, 10, 3)});
  // Every point moves by 24, two rows down and four columns right: 10 becomes 34, 12 becomes 36
  // and 31 becomes 55.
  const LevelData1 shifted = Level({L(34, 36, 1), L(36, 55, 2), L(55, 34, 3)});
  // Column c becomes 8 - c while the row stays: 10 becomes 18, 12 becomes 16 and 31 becomes 37.
  const LevelData1 mirrored = Level({L(18, 16, 1), L(16, 37, 2), L(37, 18, 3)});
  const LevelData1 other = Level({L(10, 12, 1), L(12, 32, 2), L(32, 10, 3)});
  EXPECT_EQ(Game::FigureKey(a), Game::FigureKey(shifted));
  EXPECT_EQ(Game::FigureKey(a), Game::FigureKey(mirrored));
  EXPECT_NE(Game::FigureKey(a), Game::FigureKey(other));
  // Symmetry is meant about the board's middle column, 4: 3 and 5 swap and 24 stays. Triangle a is
  // even about its own column 1, yet it does not count as symmetric.
  EXPECT_TRUE(Game::IsMirrorSymmetric(Level({L(3, 5, 1), L(5, 24, 2), L(24, 3, 3)})));
  EXPECT_FALSE(Game::IsMirrorSymmetric(a));
}

// Scaling must be the same in both directions. Doubling (1,0), (1,2), (3,1) gives 20, 24, 62 and
// keeps the key, while moving only the lowest corner from 31 to 41 stretches the height and
// changes it.
TEST(Game1LevelRules, ShapeKeyComparesTheDrawnStrokesUpToShiftScaleAndMirror) {
  // A triangle with corners (0,1), (2,1), (1,3).
  const LevelData1 triangle = Level({L(10, 12, 1), L(12, 31, 2), L(31, 10, 3)});
  struct Case {
    const char* name;
    LevelData1 level;
    bool same;
  };
  const Case cases[] = {
      {"shifted", Level({L(34, 36, 1), L(36, 55, 2), L(55, 34, 3)}), true},
      {"twice the size", Level({L(20, 24, 1), L(24, 62, 2), L(62, 20, 3)}), true},
      {"twice the size, its top split at a point",
       Level({L(20, 22, 1), L(22, 24, 2), L(24, 62, 3), L(62, 20, 4)}), true},
      {"mirrored up-down", Level({L(30, 32, 1), L(32, 11, 2), L(11, 30, 3)}), true},
      {"mirrored both ways and shifted", Level({L(76, 78, 1), L(78, 57, 2), L(57, 76, 3)}), true},
      {"taller", Level({L(10, 12, 1), L(12, 41, 2), L(41, 10, 3)}), false},
      {"another triangle of the same box", Level({L(10, 12, 1), L(12, 32, 2), L(32, 10, 3)}), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Game::ShapeKey(c.level) == Game::ShapeKey(triangle), c.same) << c.name;

  // An N drawn as three lines or with its right stroke in two straight pieces is one drawing; a Z,
  // the N turned a quarter, is not (turns are not part of the key).
  const LevelData1 n = Level({L(20, 0, 1), L(0, 22, 2), L(22, 2, 3)});
  // The right stroke 22-2 is cut at 12, which lies on it. ShapeKey joins the two pieces again,
  // while FigureKey tells the two levels apart.
  const LevelData1 nSplit = Level({L(20, 0, 1), L(0, 22, 2), L(22, 12, 3), L(12, 2, 4)});
  const LevelData1 z = Level({L(0, 2, 1), L(2, 20, 2), L(20, 22, 3)});
  EXPECT_EQ(Game::ShapeKey(n), Game::ShapeKey(nSplit));
  EXPECT_NE(Game::FigureKey(n), Game::FigureKey(nSplit));
  EXPECT_NE(Game::ShapeKey(n), Game::ShapeKey(z));
}

// The two ends of a line cannot count as points it passes, or the result would be 0 for every
// level.
TEST(Game1LevelRules, ClearanceIsTheClosestPassByAPoint) {
  // A right triangle: its corner 12 lies sqrt(2) from the long side. Two crossing diagonals of a
  // square: every corner lies half a diagonal (0.71) from the other diagonal.
  EXPECT_NEAR(Game::MinClearance(Level({L(10, 12, 1), L(12, 32, 2), L(32, 10, 3)})), std::sqrt(2.0), 1e-9);
  // The looser tolerance is there because 0.7071 is itself a rounded value.
  EXPECT_NEAR(Game::MinClearance(Level({L(11, 22, 1), L(22, 21, 2), L(21, 12, 3)})), 0.7071, 1e-4);
}

TEST(Game1LevelFile, ErrorsNameWhereTheTextCameFromAndAreLoggedOrHandedBack) {
  const char* text = "[{\"startingGridPosition\":3}, 4]";
  const std::string message = "levels/Level_5.json: line 2 is not a JSON object; the level is not loaded";
  {
    // This capture ends with the block, so the errors it counted cannot mix with those of the
    // second half.
    eng::LogCapture log;
    EXPECT_EQ(Game::ParseLevel1Json(5, text, "levels/Level_5.json"), nullptr);
    EXPECT_EQ(log.Errors(), 1);
    EXPECT_TRUE(log.Contains("E: " + message)) << log.Text();
  }
  eng::LogCapture log;
  std::string error;
  // With a place for the error given, the message goes there and the log stays empty, as the last
  // check confirms for both calls.
  EXPECT_EQ(Game::ParseLevel1Json(5, text, "levels/Level_5.json", &error), nullptr);
  EXPECT_EQ(error, message);
  EXPECT_EQ(Game::ReadLevel1File(5, "/nonexistent/Level_5.json", &error), nullptr);
  EXPECT_EQ(error, "/nonexistent/Level_5.json: cannot read the file");
  EXPECT_EQ(log.Errors(), 0) << log.Text();
}

TEST(Game1LevelFile, PointsComeInTheBoardsCreationOrder) {
  // Each record's start, then its end, where first named: the nearest-point search's tie-break.
  const LevelData1 level = Level({L(34, 12, 9), L(12, 56, 1), L(56, 128, 2)});
  // The first record carries solution number 9 and still comes first: the order follows the
  // records, not the numbers. 12 and 56 are named twice but listed once.
  EXPECT_EQ(Game::LevelPoints(level), (std::vector<int32_t>{34, 12, 56, 128}));
}

}  // namespace
