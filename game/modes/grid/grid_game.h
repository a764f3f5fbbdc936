#pragma once
// The seam between the in-game screen (UIGame) and the board of the mode being played. Every
// board answers whether its game has ended (IGameBoard: restart and pause do nothing then); the
// grid modes (Game 1, Game 2, Game 4) add hints, undo and the countdown's stars (IGridGame). The
// mode's scene controller implements one of them and registers itself when its scene starts:
//
//   class GameControl : public eng::Component, public Game::IGridGame {
//     void Awake() override { Game::UIGame::SetActiveGame(this); ... }
//     void OnDestroy() override { Game::UIGame::SetActiveGame(nullptr); }
//     ...
//   };
//
// Nothing here belongs to one mode: the rules of every grid mode may include this header.

#include <algorithm>
#include <cmath>

#include "engine/core/math.h"

namespace Game {

/// One frame of the finger (the mouse on the desktop), as every grid board reads it.
struct GridInput {
  bool pressBegan = false;   ///< the press starts on this frame
  bool pressed = false;      ///< held on this frame (true on the frame it begins too)
  bool released = false;     ///< the press ends on this frame
  bool overControl = false;  ///< the pointer is over a screen control (asked when a press begins)
  eng::Vec2 worldPos;        ///< the finger in world space
  float dt = 0.f;            ///< frame time in seconds
};

/// A fast finger is followed in steps of this share of a cell, so no cell it crosses is missed.
inline constexpr float kGridFollowStep = 0.2f;

/// The finger's way from `from` to `to` in one frame, as every grid board follows it: `visit(p)`
/// at even steps of at most kGridFollowStep x `cell` (at least one step), from the first step
/// after `from` to `to` itself, until `visit` answers false (the level is won).
template <typename Visit>
void FollowFinger(eng::Vec2 from, eng::Vec2 to, float cell, Visit visit) {
  const eng::Vec2 d = to - from;
  const float length = std::sqrt(d.x * d.x + d.y * d.y);
  const int steps = std::max(1, static_cast<int>(std::ceil(length / (kGridFollowStep * cell))));
  for (int i = 1; i <= steps; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    if (!visit(eng::Vec2{from.x + d.x * t, from.y + d.y * t})) return;
  }
}

/// What a press on the hint button did.
enum class HintRequestResult {
  None,          ///< no hint left: nothing spent
  Revealed,      ///< one step of the solution shown (Game 1 shows two on the first hint)
  OpenCoinOffer  ///< no prop and too few coins: open the coins-for-advert offer; nothing spent
};

/// What every board tells the screen around it.
class IGameBoard {
 public:
  virtual ~IGameBoard() = default;

  /// True once the level is won (or otherwise over): restart and pause are ignored from then
  /// on, for instance in the second between the win and the win screen.
  virtual bool IsGameEnd() const = 0;
};

/// The board of a grid mode: the in-game screen's hint and undo buttons and its star countdown.
class IGridGame : public IGameBoard {
 public:
  /// The hint button: hint props first, else `hintCoin` coins, else OpenCoinOffer (the screen
  /// then opens the coins-for-advert offer; nothing is spent). None when no hint is left.
  virtual HintRequestResult RequestHint(int hintCoin) = 0;

  /// True when at least one move can be taken back (modes without undo answer false).
  virtual bool PD_IsWithdraw() const { return false; }
  /// Takes back the newest move, with everything that goes with it in the mode (Game 1's paced
  /// interstitial); true when a move was taken back.
  virtual bool Withdraw() { return false; }

  /// The stars still held by the countdown: 2 at the start of a level, 1 once the upper star is
  /// lost, 0 once the lower one is. The win adds the star every solved level earns.
  virtual void SetTimeStarCount(int count) = 0;
};

}  // namespace Game
