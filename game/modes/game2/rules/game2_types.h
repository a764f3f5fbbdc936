#pragma once
// The pieces of a Game 2 board that its view draws (the cells of the level's path, one frame of
// the finger) and the listener through which the board tells the view what changed. The board
// reaches the game around it through a GridSession (game/modes/grid/grid_session.h).
#include "engine/core/math.h"
#include "game/modes/grid/grid_game.h"

namespace Game {

/// One open cell: a cell of the level's reference path.
struct Game2Cell {
  int index = 0;            ///< its place in the level's path (0: the start)
  int x = 0, y = 0;         ///< column (0 at the left) and row (0 at the top)
  eng::Vec2 pos;            ///< world position of its centre
  bool star = false;        ///< the last cell of the level's path: it carries the star
  bool isSetAfter = false;  ///< reached by the player's path at least once
  bool isHint = false;      ///< revealed by a hint
  bool ooo = false;         ///< a hint line leaves this cell
};

/// How a level came onto the board.
enum class Game2InitResult {
  Ok,
  NoLevel  ///< missing or damaged level file (logged): show a notice and go back to the list
};

/// One frame of the finger (GridInput, the grid modes' shared frame).
using Game2Input = GridInput;

/// What the view shows and plays. Every method has an empty default; events arrive in the order
/// the board's state changes.
class Game2BoardListener {
 public:
  virtual ~Game2BoardListener() = default;
  /// Level 1 set up: play the tutorial animation "Guide" + guide.
  virtual void PlayGuide(int /*guide*/) {}
  /// The board has `cellCount` path cells: start the star countdown.
  virtual void Refresh2Star(int /*cellCount*/) {}
  /// `cell` is back to its resting look (SetDef): no line leaves it; the start shows its dot.
  virtual void OnCellReset(const Game2Cell& /*cell*/) {}
  /// The path stepped from `from` to `to`: grow the line of `from` towards `to`; `noteSound`
  /// (4 … 11) has been played.
  virtual void OnStep(const Game2Cell& /*from*/, const Game2Cell& /*to*/, int /*noteSound*/) {}
  /// `cell`'s star is reached for the first time: play its "Get" (sound 3 has been played).
  virtual void OnStarGet(const Game2Cell& /*cell*/) {}
  /// Every cell is on the path: input has stopped; `stars` were earned (1 … 3).
  virtual void OnWin(int /*stars*/) {}
  /// One second after the win, GameMgr's outcome is set: close the in-game screen and open the
  /// win screen.
  virtual void OnWinNext() {}
  /// The hint walk draws the hint line of `from` towards `to`.
  virtual void OnHintLine(const Game2Cell& /*from*/, const Game2Cell& /*to*/) {}
  /// The hint walk shows the hint dot on `cell`, the last revealed one.
  virtual void OnHintDot(const Game2Cell& /*cell*/) {}
};

}  // namespace Game
