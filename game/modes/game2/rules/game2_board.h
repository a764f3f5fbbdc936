#pragma once
// The Game 2 board as plain state: the level's open cells on its grid, the one path the player
// drags through them from the start cell, the cut-back, the star on the last cell, the hints
// along the reference path and the win. The scene feeds it one Game2Input per frame and the
// in-game screen's hint button; it tells the view what to draw through a Game2BoardListener and
// reaches everything else (sounds, analytics, props and coins, stored progress, the outcome)
// through its GridSession. It needs no window, no store and no singleton.
//
//   Game::Game2Board board(&view, &session);            // no session: plays on its own
//   if (board.InitGame(level) != Game::Game2InitResult::Ok) { ... notice, back to the list }
//   board.Tick({pressBegan, pressed, released, overControl, worldPos, dt});   // every frame
//   if (board.RequestHint(100) == Game::HintRequestResult::OpenCoinOffer) { ... UIGoodsAd }
//
// Main thread only. Cells are named by their index in the level's path.
#include <vector>

#include "game/modes/game2/levels/level_data2.h"
#include "game/modes/game2/rules/game2_types.h"
#include "game/modes/grid/grid_game.h"
#include "game/modes/grid/grid_session.h"

namespace Game {

class Game2Board {
 public:
  /// Sounds the board plays.
  static constexpr int kSoundStar = 3;
  static constexpr int kSoundFirstNote = 4;  ///< 4 … 11, rising with each step
  static constexpr int kSoundWin = kGridSoundWin;
  static constexpr int kVibrateWin = kGridVibrateWin;
  /// Cells one hint press reveals.
  static constexpr int kHintCells = 5;
  /// Seconds between the win and the win screen, and per cell of the hint walk.
  static constexpr float kWinNextDelay = 1.f;
  static constexpr float kHintStepTime = 0.1f;

  /// Board settings (the scene component's fields).
  float wGap = 1.f;  ///< world distance between columns
  float hGap = 1.f;  ///< world distance between rows
  /// Side of a cell's collider as a share of the cell: 1 makes the colliders touch.
  float colliderSize = 1.f;

  /// Stars read at the win: the countdown's (2, 1, 0) plus the star cell's (1 once reached).
  int timeStarCount = 2;
  int pointItemStarCount = 0;

  /// `listener`: the view (nullptr: nothing is drawn). `session`: the game around the board
  /// (nullptr: the harmless defaults of GridSession). Both must outlive the board.
  explicit Game2Board(Game2BoardListener* listener = nullptr, GridSession* session = nullptr);

  // --- set-up

  /// Builds the board of a loaded level and starts the path on its first cell; nullptr (a
  /// missing or damaged level) gives NoLevel, and the board is then empty and ignores input.
  Game2InitResult InitGame(LevelData2Ptr level);

  // --- grid

  int width() const { return width_; }
  int height() const { return height_; }
  /// World position of column x, row y: the grid centred on the origin, row 0 at the top.
  eng::Vec2 GetPos(int x, int y) const;
  /// The blocked cells (every grid cell no path cell names), row by row.
  const std::vector<LevelDatas2>& BlockedCells() const { return blocked_; }
  /// The path cell whose collider holds `worldPos`, or -1 (blocked cells have none).
  int CellAt(eng::Vec2 worldPos) const;
  /// True when the cells differ and are side by side (same row or same column, one apart).
  bool PD_IsNearPoint(int a, int b) const;

  // --- the path

  /// One frame of input: a press that begins on a path cell triggers it; while pressed, every
  /// path cell the finger enters is triggered (along the whole way it moved this frame, so a
  /// fast finger skips nothing); the release ends the press. Also runs the win's wait and the
  /// hint walk.
  void Tick(const Game2Input& input);
  /// The finger is on `cell` during a press: an earlier cell of the path cuts the path back to
  /// it; a cell side by side with the path's end extends the path; anything else is ignored.
  void Trigger(int cell);

  // --- hints

  /// True while some cell of the level's path is not revealed yet.
  bool PD_IsCanHint() const;
  /// Reveals the next five cells of the level's path (fewer at its end), starts the hint walk
  /// and spends one hint prop. False when nothing was left to reveal.
  bool Hint();
  /// The hint button: hint props first, else `hintCoin` coins, else the coin offer.
  HintRequestResult RequestHint(int hintCoin = 100);

  // --- state

  int Level() const { return level_; }
  const LevelData2Ptr& levelData() const { return levelData_; }
  const std::vector<Game2Cell>& Cells() const { return cells_; }
  /// The player's path, bottom = the start cell.
  const std::vector<int>& stackPoints() const { return stack_; }
  bool OnPath(int cell) const;
  /// The revealed cells in the level's order, and the next level index to reveal.
  const std::vector<int>& hintPoints2() const { return hintPoints_; }
  int hintIndex() const { return static_cast<int>(hintPoints_.size()); }
  /// The hint walk is running.
  bool HintWalking() const { return walking_; }
  bool isDown() const { return isDown_; }
  bool IsGameEnd() const { return isGameEnd_; }
  /// Steps taken over the whole board session, 1 … 8 wrapping (the note rises with it).
  int connectPoint() const { return connectPoint_; }
  /// The win's wait is over and GameMgr carries the outcome.
  bool IsWinNextDone() const { return winNextDone_; }

 private:
  void Push(int cell);
  void After(Game2Cell& cell);
  void GameEnd();
  void GameNext();
  void TickHintWalk(float dt);
  /// One cell of the hint walk; false once the walk has reached its end.
  bool HintWalkStep();
  void Enter(int cell);

  Game2BoardListener* listener_ = nullptr;
  GridSession* session_ = nullptr;

  int level_ = 0;
  LevelData2Ptr levelData_;
  int width_ = 7, height_ = 9;
  std::vector<Game2Cell> cells_;
  std::vector<int> cellAt_;  // grid (y * width + x) to cell index, -1 where blocked
  std::vector<LevelDatas2> blocked_;
  std::vector<int> stack_;
  std::vector<bool> onPath_;
  int bestSteps_ = 0;

  bool isDown_ = false;
  bool isDownUI_ = false;
  int hover_ = -1;  // the cell under the finger during a press, or -1
  eng::Vec2 lastPos_;
  bool isGameEnd_ = false;
  float winWait_ = 0.f;
  bool winNextDone_ = false;
  int connectPoint_ = 0;

  std::vector<int> hintPoints_;
  bool walking_ = false;
  size_t walkAt_ = 0;
  float walkWait_ = 0.f;
};

}  // namespace Game
