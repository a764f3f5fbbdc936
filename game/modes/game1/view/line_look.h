#pragma once
// What a Game 1 line's graphics show, worked out from the passes the board has made over it: the
// rules keep only the passes, the view keeps the look.
//
//   Game::Game1LineLook look = Game::LookOf(line);   // after OnLinePass / OnLineUnpass
//   lineRenderer.SetEnabled(look.lineShown); lineRenderer.SetWidth(look.width);
#include "game/modes/game1/rules/game1_types.h"

namespace Game {

/// Widths of a line's own graphic: untraced (and the first pass of a double line), traced.
inline constexpr float kLineWidthUntraced = 0.05f;
inline constexpr float kLineWidthTraced = 0.1f;

struct Game1LineLook {
  bool lineShown = true;             ///< the own line is shown
  bool line2Shown = false;           ///< the double-line graphic is shown
  bool arrowShown = false;           ///< the arrow is shown (it stands for the untraced own line)
  float width = kLineWidthUntraced;  ///< the own line's width
  bool traced = false;               ///< traced look (line colour at both ends) instead of the untraced one
};

/// A double line shows its double graphic until its first pass, then its own line in the
/// untraced look until the second; a one-way line shows its arrow in place of its own line until
/// it is traced; a traced line shows its own line, wide, in the traced look.
Game1LineLook LookOf(const Game1Line& line);

}  // namespace Game
