#include "game/modes/game1/view/line_look.h"

namespace Game {

Game1LineLook LookOf(const Game1Line& line) {
  Game1LineLook look;
  if (line.Traced()) {
    look.traced = true;
    look.width = kLineWidthTraced;
    return look;
  }
  if (line.count == 0) {
    look.line2Shown = line.hasLine2;
    look.arrowShown = line.hasArrow;
    look.lineShown = !line.hasLine2 && !line.hasArrow;
  }
  // One pass over a double line: its own line, still in the untraced look.
  return look;
}

}  // namespace Game
