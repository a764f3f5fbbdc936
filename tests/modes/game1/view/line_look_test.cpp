// What a line shows after each number of passes, for plain, one-way and double lines.
#include "game/modes/game1/view/line_look.h"

#include <gtest/gtest.h>

namespace Game {
namespace {

// Each row fills a Game1Line, passes it to LookOf and compares the whole look. In each row exactly
// one of the three graphics (line, line2, arrow) is expected.
TEST(Game1LineLook, FollowsThePassesMade) {
  struct Case {
    const char* name;
    // pathTag is the number of passes the line needs and count the number made. Traced, and with
    // it the wide width, is expected only when they are equal: a double line at 1 of 2 is still
    // thin.
    int pathTag, count;
    bool oneWay;
    bool lineShown, line2Shown, arrowShown, traced;
    float width;
  };
  const float thin = kLineWidthUntraced, wide = kLineWidthTraced;
  const Case cases[] = {
      {"plain, untraced", 1, 0, false, true, false, false, false, thin},
      {"plain, traced", 1, 1, false, true, false, false, true, wide},
      {"one-way, untraced: the arrow stands for the line", 1, 0, true, false, false, true, false, thin},
      {"one-way, traced", 1, 1, true, true, false, false, true, wide},
      {"double, untraced: the double graphic", 2, 0, false, false, true, false, false, thin},
      {"double, one pass: an ordinary untraced line", 2, 1, false, true, false, false, false, thin},
      {"double, both passes", 2, 2, false, true, false, false, true, wide},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Game1Line line;
    line.pathTag = c.pathTag;
    // The second graphic is tied to pathTag here, so only the rows with pathTag 2 have one.
    line.hasLine2 = c.pathTag == 2;
    line.hasArrow = c.oneWay;
    line.count = c.count;
    const Game1LineLook look = LookOf(line);
    EXPECT_EQ(look.lineShown, c.lineShown);
    EXPECT_EQ(look.line2Shown, c.line2Shown);
    EXPECT_EQ(look.arrowShown, c.arrowShown);
    EXPECT_EQ(look.traced, c.traced);
    EXPECT_FLOAT_EQ(look.width, c.width);
  }
}

}  // namespace
}  // namespace Game
