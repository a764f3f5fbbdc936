#pragma once
// GameControl: the controller of the Game 1 scene. It opens the in-game screen, builds the board
// of the chosen level from the scene's templates, colours it, and turns the pointer into the
// board's input every frame. The rules live in Game1Board (game/modes/game1/rules); this class
// only draws what the board reports and connects it to the screen (IGridGame), the hint stars and
// the tutorial. Its rules get the running game through a Game1ShellSession.
//
//   { "type": "Game1.GameControl", "width": 9, "height": 13, "wGap": 1, "hGap": 1, "nearDis": 0.7,
//     "parent": "Board", "dragLine": "Board/DragLine", "star_Hints": ["Stars/Star1", …],
//     "point": { <object description> }, "bgLine": { … }, "bgLinePath2": { … }, "dirObj": { … },
//     "gridDot": { … } (optional: drawn on every cell) }
//
// Paths are looked up below this object first, then from the scene's roots. A level that cannot
// be loaded shows the notice "no_level" and goes back to the home scene.
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "common/core/base_model_event.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "game/modes/game1/rules/game1_board.h"
#include "game/modes/game1/view/game1_shell_session.h"
#include "game/modes/grid/grid_game.h"
#include "game/modes/grid/view/grid_scene.h"

namespace eng {
class LineRenderer;
}

namespace Game {

class PointItem;
class BgLineItem;
class Star_Hint;

class GameControl : public eng::Component,
                    public IGridGame,
                    public Game1BoardListener,
                    public Common::BaseModelEvent {
 public:
  /// The controller of the running Game 1 scene, or nullptr.
  static GameControl* Instance();

  /// Board settings, copied into the board when the scene starts.
  int width = 9;
  int height = 13;
  float wGap = 1.f;
  float hGap = 1.f;
  float nearDis = 0.7f;

  GameControl();

  // --- what the scene shows
  Game1Board& Board() { return board_; }
  const Game1Board& Board() const { return board_; }
  /// The view of the point with grid number `num`, or nullptr.
  PointItem* GetPointItem(int32_t num) const;
  /// The view of the line of `key` ("12_34"), fully traced or not, or nullptr.
  BgLineItem* GetLineItem(const std::string& key) const;
  /// The `index`-th revealed hint point, or nullptr past the end.
  const Game1Point* GetNextPoint(int index) const { return board_.GetNextPoint(index); }
  /// Starts the next hint star (they take turns).
  void NextHintStar();
  const std::vector<eng::CompRef<Star_Hint>>& StarHints() const { return stars_; }
  eng::LineRenderer* DragLine() const;
  /// The level could not be loaded (its notice is shown and the home scene is on its way).
  bool LevelMissing() const { return levelMissing_; }

  // --- IGridGame (the in-game screen's buttons)
  bool IsGameEnd() const override { return board_.IsGameEnd(); }
  HintRequestResult RequestHint(int hintCoin) override { return board_.RequestHint(hintCoin); }
  bool PD_IsWithdraw() const override { return board_.PD_IsWithdraw(); }
  bool Withdraw() override { return board_.Withdraw(); }
  void SetTimeStarCount(int count) override { board_.timeStarCount = count; }

  // --- BaseGameModel: the camera was refitted (1000)
  void UpdateData(int32_t code) override;
  using Common::BaseModelEvent::UpdateData;

  void Load(const eng::DescReader& r) override;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // --- Game1BoardListener
  void PlayGuide(int guide) override;
  void Refresh2Star(int pointCount) override;
  void OnColors(const Game1Colors& colors) override;
  void OnPointTaken(const Game1Point& point, int noteSound) override;
  void OnPointFx(const Game1Point& point, bool on) override;
  void OnLinePass(const Game1Line& line, bool fullyTraced) override;
  void OnLineUnpass(const Game1Line& line) override;
  void OnDragLineShown(bool shown) override;
  void OnDragLineMove(eng::Vec3 from, eng::Vec3 to) override;
  void OnDeadEnd(const Game1Point& point) override;
  void OnWinNext() override;
  void OnHintMarker(const Game1Point& point, HintMarker marker) override;
  void OnHintStarsLaunch() override;

 private:
  eng::GameObject* Make(const std::optional<eng::ObjectDesc>& desc, const char* what);
  void BuildBoard();
  /// Keeps the whole grid clear of the in-game screen's stars and buttons.
  void FitBoard();
  /// Frames until the board is fitted (0: done).
  static constexpr int kFitAfterFrames = 2;
  int fitIn_ = 0;
  void LeaveForMissingLevel();

  Game1ShellSession session_;
  Game1Board board_;
  SceneTemplates templates_;
  std::optional<eng::ObjectDesc> point_, bgLine_, bgLinePath2_, dirObj_, gridDot_;
  std::string parentPath_, dragLinePath_;
  std::vector<std::string> starPaths_;

  eng::ObjectRef parent_, dragLine_;
  std::vector<eng::CompRef<Star_Hint>> stars_;
  std::vector<eng::CompRef<PointItem>> pointItems_;  // by point index
  std::vector<eng::CompRef<BgLineItem>> lineItems_;  // by line index
  bool levelMissing_ = false;
};

/// Registers GameControl, PointItem, BgLineItem, Star_Hint and Guide.
void RegisterGame1Components(eng::ComponentRegistry& registry);

}  // namespace Game
