#pragma once
// GameControl3: the controller of the Game 3 scene. It opens the Game 3 screen, builds the rules'
// board from the scene's volumes, restores the stored board or deals a fresh one, turns taps into
// the board's taps and the screen's buttons into its calls, and shows what the board reports.
// The rules live in Game3Board (game/modes/game3/rules); the running game reaches them through a
// Game3ShellSession.
//
//   { "type": "Game3.GameControl3", "volumeParent": "Volumes", "numItem": "NumItem",
//     "levelUnlockNums": [5, 6, 7, 9, 10], "colors": ["#EF476F", …] }
#include <memory>
#include <vector>

#include "game/modes/game3/rules/game3_board.h"
#include "game/modes/game3/view/game3_board_view.h"
#include "game/modes/game3/view/game3_shell_session.h"

namespace eng {
class ComponentRegistry;
}

namespace Game {

class GameControl3 : public Game3BoardView {
 public:
  /// The controller of the running Game 3 scene, or nullptr.
  static GameControl3* Instance();

  std::vector<int> levelUnlockNums = DefaultLevelUnlockNums();

  // --- the screen's buttons
  void GenerateNum();
  void Merge();
  void Withdraw();
  void Save();

  /// The board, once the scene has started (nullptr before).
  Game3Board* Board() { return board_.get(); }
  eng::Vec3 GeneratePos() const override;

  void Load(const eng::DescReader& r) override;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  Game3VolumeSet& Set() override { return *board_; }

  void OnCoins() override;
  void OnLevelPoint(int point) override;

 private:
  Game3ShellSession session_;
  std::unique_ptr<Game3Board> board_;
};

/// Registers the Game 3 scene's components and its tutorial's.
void RegisterGame3Components(eng::ComponentRegistry& registry);

}  // namespace Game
