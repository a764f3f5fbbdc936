#pragma once
// GameControl4: the controller of the Game 4 scene. It opens the in-game screen, lays out one
// DotItem per cell of the chosen level and the walls between cells (both from the item pool,
// ResGameMgr), fits the camera, and turns the pointer into the board's input every frame. The
// rules live in Game4Board (game/modes/game4/rules); this class only draws what the board
// reports and connects it to the screen (IGridGame) and the tutorial. Its rules get the running
// game through a GridShellSession over Game 4's record.
//
//   { "type": "Game4.GameControl4", "gap": 0.7, "colors": ["#EF476F", …],
//     "dotItem": "DotItem", "wall": "Wall" }
//
// A level that cannot be loaded shows the notice "no_level" and goes back to the home scene.
#include <string>
#include <vector>

#include "common/core/base_model_event.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "game/modes/game4/rules/game4_board.h"
#include "game/modes/grid/grid_game.h"
#include "game/modes/grid/view/grid_shell_session.h"

namespace Game {

class DotItem;

class GameControl4 : public eng::Component,
                     public IGridGame,
                     public Game4BoardListener,
                     public Common::BaseModelEvent {
 public:
  /// Dot sprites "Dot_1" … "Dot_16" and symbols "Mark_1" … of the atlas "Game4".
  static constexpr int kColorSprites = 16;
  static constexpr int kStones = 3;
  static constexpr const char* kAtlas = "Game4";

  /// The controller of the running Game 4 scene, or nullptr.
  static GameControl4* Instance();

  /// Distance between cell centres in world units.
  float gap = 0.7f;
  /// Path colours by colour number; a number beyond the list takes the last.
  std::vector<eng::Color> colors;
  /// Dot sprites by colour number ("Game4/Dot_1" …), set at Start.
  std::vector<std::string> colorSprites;
  /// The pool's template names of a cell and a wall.
  std::string dotItemName = "DotItem";
  std::string wallName = "Wall";

  GameControl4();

  Game4Board& Board() { return board_; }
  const Game4Board& Board() const { return board_; }
  /// The cell object at (w, h), or nullptr outside the board or on a hole.
  DotItem* GetDotItem(int32_t w, int32_t h) const;
  DotItem* GetDotItem(const Point& p) const { return GetDotItem(p.col, p.row); }
  eng::Vec2 GetPos(const Point& p) const { return board_.GetPos(p); }
  /// The wall objects, in the board's order.
  const std::vector<eng::ObjectRef>& walls() const { return walls_; }
  /// The colour of colour number `c`.
  eng::Color ColorOf(int32_t c) const;
  /// The level could not be loaded (its notice is shown and the home scene is on its way).
  bool LevelMissing() const { return levelMissing_; }

  /// Draws path `index` of the level's solution on the cells (the level's own order), and all.
  void ShowLine(int index);
  void ShowAllLine();

  // --- IGridGame (the in-game screen's buttons)
  bool IsGameEnd() const override { return board_.IsGameEnd(); }
  HintRequestResult RequestHint(int hintCoin) override { return board_.RequestHint(hintCoin); }
  void SetTimeStarCount(int count) override { board_.timeStarCount = count; }
  bool PD_IsCanHint() const { return board_.PD_IsCanHint(); }

  // --- BaseGameModel: the camera was refitted (1000)
  void UpdateData(int32_t code) override;
  using Common::BaseModelEvent::UpdateData;

  void Load(const eng::DescReader& r) override;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // --- Game4BoardListener
  void PlayGuide(int guide) override;
  void Refresh2Star(int cellCount) override;
  void OnRefresh() override;
  void OnHeightLight(const Point& dot) override;
  void OnClearHeightLight(const Point& dot) override;
  void OnHint(const Point& cell, int32_t lineColor) override;
  void OnWinNext() override;

 private:
  void BuildBoard();
  void FitBoard();
  static constexpr int kFitAfterFrames = 2;
  int fitIn_ = 0;

  GridShellSession session_;
  Game4Board board_;
  std::vector<eng::CompRef<DotItem>> dotItems_;  // width x height, by cell index
  std::vector<eng::ObjectRef> walls_;
  bool levelMissing_ = false;
};

/// Registers GameControl4 and DotItem.
void RegisterGame4Components(eng::ComponentRegistry& registry);

}  // namespace Game
