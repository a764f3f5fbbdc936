#pragma once
// The pieces of a Game 1 board that its view draws: points, lines, moves, colours, and the two
// interfaces through which the board reaches the outside (the view's listener and the session of
// the game around it).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "game/modes/game1/levels/level_data1.h"
#include "game/modes/grid/grid_game.h"
#include "game/modes/grid/grid_session.h"

namespace Game {

/// Depths of the board's layers: points in front of the lines, the drag line in front of both.
inline constexpr float kPointDepth = -1.f;
inline constexpr float kLineDepth = 1.f;
inline constexpr float kDragLineDepth = -2.f;

/// One point of the level.
struct Game1Point {
  int index = 0;        ///< creation order (the order grid numbers are first named by the records)
  int32_t num = 0;      ///< grid number: 10 x row + column
  eng::Vec2 pos;        ///< world position (drawn at kPointDepth)
  int recordIndex = 0;  ///< the record that first named the point (its "NumText")
  /// Far ends of the one-way lines that start here: a move from one of them to this point would
  /// trace a one-way line backwards.
  std::vector<int32_t> dirPoints;
  bool fx = false;           ///< the "FX" effect plays: the point is the head of the path
  bool startMarker = false;  ///< hint marker where the revealed solution starts
  bool endMarker = false;    ///< hint marker on the furthest revealed point

  bool HasDirPoint(int32_t n) const;
};

/// One line of the level and the passes made over it. What its graphics show follows from these
/// fields alone (the view's Game1LineLook); the board reports every pass and undone pass.
struct Game1Line {
  int index = 0;           ///< file order
  std::string key;         ///< "12_34"
  LevelDatas1 levelDatas;  ///< its record
  int32_t pathTag = 1;     ///< 2: needs two passes
  int count = 0;           ///< passes made, 0..2
  eng::Vec3 pos1, pos2;    ///< the two ends (start and end of the record), at kLineDepth
  bool hasLine2 = false;   ///< a double line (pathTag 2)
  bool hasArrow = false;   ///< a one-way line (direction 2)

  /// Passes the line needs: 2 for a double line, else 1.
  int PassesNeeded() const { return pathTag == 2 ? 2 : 1; }
  /// Every pass it needs is made.
  bool Traced() const { return count >= PassesNeeded(); }
};

/// One move: the line it traced (-1 for the move that took the first point) and the point reached.
struct StepData {
  int bgLineItem = -1;  ///< index into the board's lines, or -1
  int32_t point = 0;    ///< grid number
};

/// The board's colours, drawn from one theme of the colour table.
struct Game1Colors {
  eng::Color dragLineColor;
  eng::Color pointColor;  ///< every channel at least 0.8
  eng::Color bgLineColor;
};

/// Hint markers on a point.
enum class HintMarker {
  Start,    ///< show the start marker (it was hidden)
  End,      ///< show the end marker and play "FXHint" (beside the start marker when both show)
  ClearEnd  ///< hide the end marker (the start marker, if shown, slides back to the middle)
};

/// How a level came onto the board.
enum class Game1InitResult {
  Ok,
  NoLevel  ///< missing or damaged level file (logged): show a notice and go back to the list
};

/// One frame of the finger (GridInput, the grid modes' shared frame).
using Game1Input = GridInput;

/// What the view shows and plays. Every method has an empty default; events arrive in the order
/// the board's state changes, so a view that redraws the named piece stays in step.
class Game1BoardListener {
 public:
  virtual ~Game1BoardListener() = default;
  /// Level 1 set up: play the tutorial animation "Guide" + guide.
  virtual void PlayGuide(int /*guide*/) {}
  /// The board has `pointCount` points: start the star countdown (StarCountdown::Refresh2Star).
  virtual void Refresh2Star(int /*pointCount*/) {}
  /// Colours picked: the drag line at both ends, every point.
  virtual void OnColors(const Game1Colors& /*colors*/) {}
  /// `point` joined the path; `noteSound` (4..11) rises with each point of one press.
  virtual void OnPointTaken(const Game1Point& /*point*/, int /*noteSound*/) {}
  /// The point's "FX" effect starts or stops.
  virtual void OnPointFx(const Game1Point& /*point*/, bool /*on*/) {}
  /// One pass over `line`: `fullyTraced` false for the first pass of a double line.
  virtual void OnLinePass(const Game1Line& /*line*/, bool /*fullyTraced*/) {}
  /// An undo took one pass back from `line`.
  virtual void OnLineUnpass(const Game1Line& /*line*/) {}
  /// Show or hide the drag line.
  virtual void OnDragLineShown(bool /*shown*/) {}
  /// Lay the drag line between two world points (both at kDragLineDepth).
  virtual void OnDragLineMove(eng::Vec3 /*from*/, eng::Vec3 /*to*/) {}
  /// The path is stuck at `point` (sound, vibration, notice and analytics already sent).
  virtual void OnDeadEnd(const Game1Point& /*point*/) {}
  /// The last line is traced: input has stopped; `stars` were earned (1..3).
  virtual void OnWin(int /*stars*/) {}
  /// One second after the win, GameMgr's outcome is set: close the in-game screen and open the
  /// win screen.
  virtual void OnWinNext() {}
  /// A hint marker changes on `point`.
  virtual void OnHintMarker(const Game1Point& /*point*/, HintMarker /*marker*/) {}
  /// First hint of the level: launch the hint stars (Game1Board::NextHintStar picks each one).
  virtual void OnHintStarsLaunch() {}
};

/// What Game 1's board asks beyond every grid board's session (GridSession: sounds, notices,
/// analytics, hint props and coins, stars, best line count, the win): the interstitial after an
/// undo, the colour themes and the random source. The shell's session (Game1ShellSession, the
/// mode's view) answers from the store, the tables and the game's services; every method here
/// has a harmless default, so a board with no session (tests, tools, the level harness) plays on
/// its own.
class Game1Session : public virtual GridSession {
 public:
  /// An undo took a move back: ask for the paced interstitial of that moment; never waited for.
  virtual void PlayWithdrawInterstitial() {}

  // --- colours and chance
  /// The colours of colour theme `key` (1 … kColorThemes); empty when missing.
  virtual std::vector<eng::Color> ColorTheme(int /*key*/) { return {}; }
  /// A whole number in minInclusive … maxExclusive − 1 (the game's random source; alone, the
  /// board always takes the first).
  virtual int Random(int minInclusive, int /*maxExclusive*/) { return minInclusive; }
};

/// Colour themes of the colour table that the board picks from (rows 1 … 13).
inline constexpr int kColorThemes = 13;

}  // namespace Game
