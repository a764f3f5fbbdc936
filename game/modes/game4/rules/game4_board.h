#pragma once
// The Game 4 board as plain state: the level's cells, the paths the player drags from the dots,
// the cuts where paths cross, the joins of paired dots, the hints along the level's paths and the
// win. The scene feeds it one Game4Input per frame and the in-game screen's hint button; it tells
// the view what to draw through a Game4BoardListener and reaches everything else (sounds,
// vibration, props and coins, stored progress, the outcome) through its GridSession. It needs no
// window, no store and no singleton.
//
//   Game::Game4Board board(&view, &session);            // no session: plays on its own
//   if (board.InitGame(level) != Game::Game4InitResult::Ok) { ... notice, back home }
//   board.Tick({pressBegan, pressed, released, overControl, worldPos, dt});   // every frame
//   board.LineOf({c, r});                                // what cell (c, r) draws
//
// Main thread only. A cell is a Point (column, row), row 0 at the bottom.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "game/modes/game4/levels/level_data4.h"
#include "game/modes/game4/rules/game4_types.h"
#include "game/modes/grid/grid_game.h"
#include "game/modes/grid/grid_session.h"

namespace Game {

class Game4Board {
 public:
  /// Sounds the board plays: the step's note rises 4 … 11 and starts again.
  static constexpr int kSoundFirstNote = 4;
  static constexpr int kNotes = 8;
  static constexpr int kSoundWin = kGridSoundWin;
  static constexpr int kVibrateWin = kGridVibrateWin;
  /// Seconds between the win and the win screen.
  static constexpr float kWinNextDelay = 0.7f;
  /// The tutorial animation of level 1.
  static constexpr int kGuide = 3;

  /// World distance between cell centres (the scene's setting).
  float gap = 0.7f;

  /// Stars read at the win: the countdown's (2, 1, 0) plus the one every solved level earns.
  int timeStarCount = 2;
  int pointItemStarCount = 1;

  /// `listener`: the view (nullptr: nothing is drawn). `session`: the game around the board
  /// (nullptr: the harmless defaults of GridSession). Both must outlive the board.
  explicit Game4Board(Game4BoardListener* listener = nullptr, GridSession* session = nullptr);

  // --- set-up

  /// Builds the board of a loaded level (cells, pairs, hints, walls), draws it, starts the
  /// countdown and, on level 1, the tutorial. nullptr (a missing or damaged level) gives NoLevel,
  /// and the board is then empty and ignores input. A cell the level gives no data is logged
  /// ("data null c_r") and stays a hole: nothing can be drawn on it and it needs no cover.
  Game4InitResult InitGame(LevelDataPtr level);

  // --- grid

  int width() const { return width_; }
  int height() const { return height_; }
  int lineCount() const { return lineCount_; }
  /// World position of cell (w, h): the board centred on the origin, row 0 at the bottom.
  eng::Vec2 GetPos(int32_t w, int32_t h) const;
  eng::Vec2 GetPos(const Point& p) const { return GetPos(p.col, p.row); }
  /// The cell with data whose square (one gap wide) holds `worldPos`; none off the board or on a
  /// hole.
  std::optional<Point> CellAt(eng::Vec2 worldPos) const;
  /// The level's data of cell `p`; nullptr off the board or on a hole.
  const DotData* DataAt(const Point& p) const;
  /// The cell of level cell index `index`, when the board holds that cell (false and (0, 0)
  /// otherwise).
  bool GetWH(int32_t index, int32_t& w, int32_t& h) const;
  /// True when a wall stands between the two cells.
  bool HasWallBetween(const Point& a, const Point& b) const;
  /// The walls drawn: both cells on the board and side by side, in the level's order.
  const std::vector<std::pair<Point, Point>>& Walls() const { return walls_; }

  // --- drawing

  /// One frame of input: a press that begins over a screen control belongs to the control until
  /// it ends; otherwise each cell the finger enters while pressed is touched (along the whole
  /// way it moved this frame, so a fast finger skips nothing); the release ends the stroke. Also
  /// runs the win's wait.
  void Tick(const Game4Input& input);
  /// The finger enters cell `p` during a press: start, extend, cut or end a stroke.
  void Touch(const Point& p);
  /// The press ends: the highlight fades and no path is being drawn.
  void Release();
  /// Cuts every drawn path that holds `p` back to the cell before it.
  void RemoveRepeat(const Point& p);
  /// The dot whose drawn path holds `p`, or none.
  std::optional<Point> GetHeadDotItem(const Point& p) const;
  /// Every pair joined (the two paths' last cells side by side with no wall between them) and
  /// every cell covered by a path or a stone.
  bool PD_IsComplete() const;
  /// What cell `p` draws since the last redraw.
  const CellLine& LineOf(const Point& p) const;

  // --- hints

  /// True while some path has inner cells not revealed yet.
  bool PD_IsCanHint() const { return levelData_ && hintCount_ < hintMaxCount_; }
  /// Reveals the next two inner cells of every path (counted from its first dot) and spends one
  /// hint prop. False when nothing was left to reveal.
  bool Hint();
  /// The hint button: hint props first, else `hintCoin` coins, else the coin offer.
  HintRequestResult RequestHint(int hintCoin = 100);
  bool IsHint(const Point& p) const { return hinted_.count(p) != 0; }

  // --- state

  int Level() const { return level_; }
  const LevelDataPtr& levelData() const { return levelData_; }
  /// Dot → the path drawn from it (its own cell first once anything was drawn).
  const std::map<Point, std::vector<Point>>& dotLineDic() const { return dotLineDic_; }
  /// Dot → its partner, both ways.
  const std::map<Point, Point>& dotHeadDic() const { return dotHeadDic_; }
  /// First dot of each path → the path's inner cells in order.
  const std::map<Point, std::vector<Point>>& hintDotItemDic() const { return hintDotItemDic_; }
  /// Cell index → cell, for every cell with data.
  const std::map<int32_t, Point>& index_wh() const { return index_wh_; }
  const std::vector<Point>& stonePoints() const { return stonePoints_; }
  /// The dot whose path is being drawn, or none.
  const std::optional<Point>& curHeadDotItem() const { return curHead_; }
  bool IsDot(const Point& p) const { return dotLineDic_.count(p) != 0; }
  bool IsGameEnd() const { return isGameEnd_; }
  /// The win's wait is over and the outcome is reported.
  bool IsWinNextDone() const { return winNextDone_; }
  int hintCount() const { return hintCount_; }
  int hintMaxCount() const { return hintMaxCount_; }
  /// Steps taken over the whole board session, 1 … 8 wrapping (the note rises with it).
  int connectPoint() const { return connectPoint_; }

 private:
  void Refresh();
  void Draw(const std::vector<Point>& path, int32_t color);
  /// The two last cells of a pair (a dot's own cell when its path is empty) meet.
  bool Joined(const Point& a, const Point& b) const;
  const Point& LastOf(const Point& dot) const;
  void HeightLight(const Point& dot);
  void ClearHeightLight();
  void EndStroke();
  void Step(const Point& p);
  void GameEnd();
  void GameNext();
  size_t IndexOf(const Point& p) const { return static_cast<size_t>(p.row * width_ + p.col); }

  Game4BoardListener* listener_ = nullptr;
  GridSession* session_ = nullptr;

  int level_ = 0;
  LevelDataPtr levelData_;
  int width_ = 0, height_ = 0, lineCount_ = 0;
  std::map<int32_t, Point> index_wh_;
  std::map<Point, std::vector<Point>> dotLineDic_;
  std::map<Point, Point> dotHeadDic_;
  std::vector<std::pair<Point, Point>> pairs_;  // (first dot, last dot) of each path, in order
  std::map<Point, std::vector<Point>> hintDotItemDic_;
  std::vector<Point> stonePoints_;
  std::vector<std::pair<Point, Point>> walls_;
  std::vector<CellLine> lines_;  // by cell index
  std::set<Point> hinted_;

  std::optional<Point> curHead_;
  std::optional<Point> hover_;  // the cell under the finger during a press
  bool isDown_ = false;
  bool isDownUI_ = false;
  eng::Vec2 lastMousePos_;
  bool isGameEnd_ = false;
  float winWait_ = 0.f;
  bool winNextDone_ = false;
  int hintCount_ = 0, hintMaxCount_ = 0;
  int connectPoint_ = 0;
};

}  // namespace Game
