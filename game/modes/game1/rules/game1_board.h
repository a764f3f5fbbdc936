#pragma once
// The Game 1 board as plain state: the level's points and lines on the 9 x 13 grid, the path the
// player traces through them, the hints along the reference solution, undo, the dead end and the
// win. The scene feeds it one Game1Input per frame and the in-game screen's buttons; it tells the
// view what to draw through a Game1BoardListener and reaches everything else (sounds, notices,
// adverts, colours, props and coins, stored stars, the outcome) through its Game1Session. It needs
// no window, no store and no singleton.
//
//   Game::Game1Board board(&view, &session);            // no session: plays on its own
//   if (board.InitGame(level) != Game::Game1InitResult::Ok) {   // a loaded LevelData1Ptr
//     ... notice, back to the level list
//   }
//   board.SetColor();
//   // every frame:
//   board.Tick({pressBegan, pressed, released, Common::Utils::IsPointerOverObject(mouse), world, dt});
//   // buttons:
//   if (board.RequestHint() == Game::HintRequestResult::OpenCoinOffer) { ... UIGoodsAd }
//   board.Withdraw();
//   // countdown: countdown.SetOnTimeStarCount([&](int n) { board.timeStarCount = n; });
//
// Main thread only. Points are named by grid number (10 x row + column); lines by key ("12_34").
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/modes/game1/levels/level_data1.h"
#include "game/modes/game1/rules/game1_types.h"

namespace Game {

class Game1Board {
 public:
  /// Board settings (the scene component's fields).
  int width = 9;         ///< grid columns
  int height = 13;       ///< grid rows
  float wGap = 1.f;      ///< world distance between columns
  float hGap = 1.f;      ///< world distance between rows
  float nearDis = 0.7f;  ///< a point is taken when the finger is strictly nearer than this

  /// Stars read at the win: the countdown's (2, 1, 0) plus the one every solved level earns.
  int timeStarCount = 2;
  int pointItemStarCount = 1;

  /// `listener`: the view (nullptr: nothing is drawn). `session`: the game around the board
  /// (nullptr: the harmless defaults of Game1Session). Both must outlive the board.
  explicit Game1Board(Game1BoardListener* listener = nullptr, Game1Session* session = nullptr);

  // --- set-up

  /// Builds the board of a loaded level; nullptr (a missing or damaged level) gives NoLevel,
  /// and the board is then empty and ignores input.
  Game1InitResult InitGame(LevelData1Ptr level);
  /// Picks the board colours from a random theme (1..kColorThemes) of the session and reports them.
  void SetColor();
  /// Picks colours from one theme, drawing with the session's random source: the drag line's,
  /// then the points' (channels raised to at least 0.8) and the traced lines' from what is left.
  /// A theme of fewer than two colours is logged and filled from what there is (white for none).
  static Game1Colors PickColors(const std::vector<eng::Color>& theme, Game1Session& session);

  // --- grid

  /// World position of column `w`, row `h` (row 0 at the top, the grid centred on the origin).
  eng::Vec2 GetPos(int w, int h) const;
  /// World position of grid number `num`.
  eng::Vec2 GetGridDicPos(int32_t num) const;
  /// Line key of two grid numbers, smaller first: GetPPKey(34, 12) is "12_34".
  static std::string GetPPKey(int32_t num1, int32_t num2);

  // --- tracing

  /// One frame of input: press on a control, tracing while pressed, drag line, release; also
  /// runs the win's one-second wait.
  void Tick(const Game1Input& input);
  /// Takes the point nearest to `worldPos` (ties: the first created) when it lies strictly
  /// within nearDis and a line still to be traced joins it to the current point (any point when
  /// there is none yet). True when a point was taken.
  bool ChooseNearPoint(eng::Vec2 worldPos);

  // --- hints

  /// True while a point of the reference solution is left to reveal: hintNum <= steps + 1, the steps
  /// being the highest solution number (the record count when the level has no double line).
  bool PD_IsCanHint() const;
  /// The record whose point is revealed next, or nullptr. `o` true: its end point is meant
  /// (a missing solution number retraces the previous record); false: its start point.
  const LevelDatas1* GetHint(bool& o);
  /// Reveals one point and spends one hint prop (never below 0). `isOne`: it was the first.
  /// False when nothing was revealed.
  bool Hint(bool& isOne);
  /// The hint button: props first, else `hintCoin` coins, else the coin offer. The first hint
  /// of a level reveals two points (the start and the first step).
  HintRequestResult RequestHint(int hintCoin = 100);
  /// The `index`-th revealed point, or nullptr past the end.
  const Game1Point* GetNextPoint(int index) const;
  /// Which of `starCount` hint stars flies next (0 again after the last); -1 when there are none.
  int NextHintStar(int starCount);

  // --- undo

  /// True when a move can be taken back (at least one made, and the level not won).
  bool PD_IsWithdraw() const;
  /// Takes back the newest move and asks for a paced interstitial (kind Withdraw). False, and
  /// no advert, when there is nothing to take back.
  bool Withdraw();

  // --- state

  int Level() const { return level_; }
  const LevelData1Ptr& levelData() const { return levelData_; }
  const std::vector<Game1Point>& Points() const { return points_; }
  const std::vector<Game1Line>& Lines() const { return lines_; }
  /// The point with grid number `num`, or nullptr.
  const Game1Point* GetPointItem(int32_t num) const;
  /// The line of `key` while it still needs a pass, or nullptr.
  const Game1Line* GetPP_Line(const std::string& key) const;
  /// Lines still needing a pass, and every line, by key (line index).
  const std::map<std::string, int>& pp_LineDic() const { return ppLineDic_; }
  const std::map<std::string, int>& pp_LineDicData() const { return ppLineDicData_; }
  int lineCount() const { return lineCount_; }
  const std::vector<StepData>& stepDatas() const { return stepDatas_; }
  /// Head of the path, or nullptr before the first point (and after undoing every move).
  const Game1Point* curPointItem() const;
  bool IsGameEnd() const { return isGameEnd_; }
  bool isDownUI() const { return isDownUI_; }
  /// Points taken during the current press, 1..8 wrapping; 0 after a release.
  int connectPoint() const { return connectPoint_; }
  const Game1Colors& Colors() const { return colors_; }
  int hintNum() const { return hintNum_; }
  /// Revealed points of the solution, in order (grid numbers; a point may come back).
  const std::vector<int32_t>& hint_Points() const { return hintPoints_; }
  bool isStarStarHint() const { return isStarStarHint_; }
  /// The win's wait is over and GameMgr carries the outcome.
  bool IsWinNextDone() const { return winNextDone_; }

 private:
  Game1Point* Point(int32_t num);
  Game1Point* Cur() { return curPoint_ < 0 ? nullptr : &points_[curPoint_]; }
  void SetFx(Game1Point& point, bool on);
  /// One move from `from` (nullptr: the first point) to `to`; false when the line needs another pass.
  bool ChoosePointItem(Game1Point* from, Game1Point& to);
  bool PassLine(Game1Line& line);
  void UnpassLine(Game1Line& line);
  bool IsCanContinueConnect();
  void GameEnd();
  void GameNext();
  void RefreshHintMarkers();
  void SetMarker(Game1Point& point, HintMarker marker);

  Game1BoardListener* listener_ = nullptr;
  Game1Session* services_ = nullptr;

  int level_ = 0;
  LevelData1Ptr levelData_;
  std::vector<Game1Point> points_;
  std::unordered_map<int32_t, int> pointByNum_;
  std::vector<Game1Line> lines_;
  std::map<std::string, int> ppLineDic_;
  std::map<std::string, int> ppLineDicData_;
  int lineCount_ = 0;
  std::vector<StepData> stepDatas_;
  int curPoint_ = -1;  // index into points_
  bool isGameEnd_ = false;
  bool isDownUI_ = false;
  int connectPoint_ = 0;
  Game1Colors colors_;
  float winWait_ = 0.f;
  bool winNextDone_ = false;

  int hintNum_ = 1;
  int solutionSteps_ = 0;  ///< highest solution number (at least the record count)
  std::vector<int32_t> hintPoints_;
  bool isStarStarHint_ = false;
  int starHintIndex_ = 0;
};

}  // namespace Game
