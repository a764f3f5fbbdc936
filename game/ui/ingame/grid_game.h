#pragma once
// The seam between the in-game screen (UIGame) and the board of the grid mode being played
// (Game 1, Game 2 or Game 4). The mode's scene controller implements IGridGame and registers
// itself when its scene starts:
//
//   class GameControl : public eng::Component, public Game::IGridGame {
//     void Awake() override { Game::UIGame::SetActiveGame(this); ... }
//     void OnDestroy() override { Game::UIGame::SetActiveGame(nullptr); }
//     ...
//   };
//
// The screen asks the active game whether the level has ended (restart and pause do nothing
// then), for hints and undo, and tells it how many countdown stars are still held.
#include "game/game1/game1_types.h"

namespace Game {

class IGridGame {
 public:
  virtual ~IGridGame() = default;

  /// True once the level is won (or otherwise over): restart and pause are ignored from then
  /// on, for instance in the second between the win and the win screen.
  virtual bool IsGameEnd() const = 0;

  /// The hint button: hint props first, else `hintCoin` coins, else OpenCoinOffer (the screen
  /// then opens the coins-for-advert offer; nothing is spent). None when no hint is left. Game 1
  /// forwards to Game1Board::RequestHint, which shows its first hint as two steps.
  virtual HintRequestResult RequestHint(int hintCoin) = 0;

  /// True when at least one move can be taken back (Game 1 only; others answer false).
  virtual bool PD_IsWithdraw() const { return false; }
  /// Takes back the newest move, with everything that goes with it in the mode (the paced
  /// interstitial of Game 1); true when a move was taken back.
  virtual bool Withdraw() { return false; }

  /// The stars still held by the countdown: 2 at the start of a level, 1 once the upper star is
  /// lost, 0 once the lower one is. The win adds the star every solved level earns.
  virtual void SetTimeStarCount(int count) = 0;
};

}  // namespace Game
