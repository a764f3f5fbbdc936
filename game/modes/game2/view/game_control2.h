#pragma once
// GameControl2: the controller of the Game 2 scene. It opens the in-game screen, builds the
// chosen level's cells and blocked cells from the scene's templates, and turns the pointer into
// the board's input every frame. The rules live in Game2Board (game/modes/game2/rules); this
// class only draws what the board reports and connects it to the screen (IGridGame) and the
// tutorial. Its rules get the running game through a GridShellSession over Game 2's record.
//
//   { "type": "Game2.GameControl2", "width": 7, "height": 9, "wGap": 1, "hGap": 1,
//     "colliderSize": 1, "parent": "Parent",
//     "point": { <object description with a Game2.PointItem2> },
//     "notObj": { <object description with a child "Icon"> } }
//
// A level that cannot be loaded shows the notice "no_level" and goes back to the home scene.
#include <optional>
#include <string>
#include <vector>

#include "common/core/base_model_event.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "game/modes/game2/rules/game2_board.h"
#include "game/modes/grid/grid_game.h"
#include "game/modes/grid/view/grid_scene.h"
#include "game/modes/grid/view/grid_shell_session.h"

namespace Game {

class PointItem2;

class GameControl2 : public eng::Component,
                     public IGridGame,
                     public Game2BoardListener,
                     public Common::BaseModelEvent {
 public:
  /// Sprites of the blocked cells: "PlanetMask" 1 … 7 of the "Image" atlas.
  static constexpr int kPlanetMasks = 7;

  /// The controller of the running Game 2 scene, or nullptr.
  static GameControl2* Instance();

  /// Grid size before a level is loaded (the level's own size replaces it).
  int width = 7;
  int height = 9;
  float wGap = 1.f;
  float hGap = 1.f;
  float colliderSize = 1.f;

  GameControl2();

  Game2Board& Board() { return board_; }
  const Game2Board& Board() const { return board_; }
  /// The view of path cell `index`, or nullptr.
  PointItem2* GetPointItem(int index) const;
  /// The blocked-cell objects, row by row.
  const std::vector<eng::ObjectRef>& notObjs() const { return notObjs_; }
  /// The level could not be loaded (its notice is shown and the home scene is on its way).
  bool LevelMissing() const { return levelMissing_; }

  // --- IGridGame (the in-game screen's buttons)
  bool IsGameEnd() const override { return board_.IsGameEnd(); }
  HintRequestResult RequestHint(int hintCoin) override { return board_.RequestHint(hintCoin); }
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

  // --- Game2BoardListener
  void PlayGuide(int guide) override;
  void Refresh2Star(int cellCount) override;
  void OnCellReset(const Game2Cell& cell) override;
  void OnStep(const Game2Cell& from, const Game2Cell& to, int noteSound) override;
  void OnStarGet(const Game2Cell& cell) override;
  void OnWinNext() override;
  void OnHintLine(const Game2Cell& from, const Game2Cell& to) override;
  void OnHintDot(const Game2Cell& cell) override;

 private:
  void BuildBoard();
  /// Keeps the whole grid clear of the in-game screen's stars and buttons.
  void FitBoard();
  /// Frames until the board is fitted (0: done).
  static constexpr int kFitAfterFrames = 2;
  int fitIn_ = 0;

  GridShellSession session_;
  Game2Board board_;
  SceneTemplates templates_;
  std::optional<eng::ObjectDesc> point_, notObj_;
  std::string parentPath_;
  eng::ObjectRef parent_;
  std::vector<eng::CompRef<PointItem2>> pointItems2_;  // by path index
  std::vector<eng::ObjectRef> notObjs_;
  bool levelMissing_ = false;
};

/// Registers GameControl2 and PointItem2.
void RegisterGame2Components(eng::ComponentRegistry& registry);

}  // namespace Game
