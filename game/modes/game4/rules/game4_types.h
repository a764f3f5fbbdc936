#pragma once
// The pieces of a Game 4 board that its view draws (the direction a cell's half-line points, the
// drawn state of every cell) and the listener through which the board tells the view what changed.
// The board reaches the game around it through a GridSession (game/modes/grid/grid_session.h).
#include <cstdint>

#include "game/modes/game4/levels/level_data4.h"
#include "game/modes/grid/grid_game.h"

namespace Game {

/// Direction from a cell to the next cell of a path.
enum class LineDir : int32_t { None = 0, L = 1, R = 2, U = 3, D = 4 };

/// From (c1, r1) to (c2, r2): R if c1 < c2, else L if c2 < c1, else U if r1 < r2 (row 0 is at
/// the bottom), else D if r2 < r1, else None.
LineDir GetLineDir(const Point& p1, const Point& p2);

/// What one cell draws after a redraw: the half-line from its centre towards the next cell of a
/// drawn path (or of a join between two paths), in the colour of the path's dot.
struct CellLine {
  LineDir dir = LineDir::None;
  int32_t lineColor = 0;
};

/// How a level came onto the board.
enum class Game4InitResult {
  Ok,
  NoLevel  ///< missing or damaged level (logged): show a notice and go back to the home screen
};

/// One frame of the finger (GridInput, the grid modes' shared frame).
using Game4Input = GridInput;

/// What the view shows. Every method has an empty default; events arrive in the order the
/// board's state changes.
class Game4BoardListener {
 public:
  virtual ~Game4BoardListener() = default;
  /// Level 1 set up: play the tutorial animation "Guide" + guide along the level's first path.
  virtual void PlayGuide(int /*guide*/) {}
  /// The board has `cellCount` cells (width x height): start the star countdown.
  virtual void Refresh2Star(int /*cellCount*/) {}
  /// The drawn paths changed: every cell's CellLine (Game4Board::LineOf) may differ.
  virtual void OnRefresh() {}
  /// Light the dot at `dot` (a dot and its partner are lit together).
  virtual void OnHeightLight(const Point& /*dot*/) {}
  /// Let the light of the dot at `dot` fade.
  virtual void OnClearHeightLight(const Point& /*dot*/) {}
  /// The hint reveals `cell`, an inner cell of the path of colour `lineColor`.
  virtual void OnHint(const Point& /*cell*/, int32_t /*lineColor*/) {}
  /// Every pair is joined and every cell covered: input has stopped; `stars` were earned.
  virtual void OnWin(int /*stars*/) {}
  /// 0.7 s after the win GameMgr carries the outcome: close the in-game screen, open the win
  /// screen.
  virtual void OnWinNext() {}
};

}  // namespace Game
