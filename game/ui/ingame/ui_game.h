#pragma once
// UIGame: the screen over the board of the grid modes (those whose record in the mode table says
// usesUIGame). It shows the level, the coins, the star countdown with its two hanging star
// markers, and the restart, hint, undo (where the record asks for it) and pause buttons. Built once and kept
// for the run: every level opens the same object again, and its per-level state is reset when it is shown and
// by Refresh2Star.
//
//   // the mode's controller, when its scene starts:
//   Game::UIGame::SetActiveGame(this);
//   Game::UIGame::Open(level, Game::MainGameType::Game1);
//   // once the board is set up:
//   ZarResFrame::UIMgr::GetUI<Game::UIGame>().Refresh2Star(pointCount);
//
// The board is reached only through IGridGame (grid_game.h). The pause screen and the coin
// offer live in their own libraries; they are reached through the two opener hooks below, which
// InstallGameScreen fills in at start-up.
#include <functional>
#include <utility>
#include <vector>

#include "common/core/base_model_event.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "framework/ui/ui_base.h"
#include "game/modes/grid/grid_game.h"
#include "game/modes/grid/star_countdown.h"
#include "game/scene/scene_type.h"

namespace Game {

struct ModeInfo;

class UIGame : public ZarResFrame::UIBase, public Common::BaseModelEvent {
 public:
  ZAR_UI_CLASS(UIGame)
  ZarResFrame::UILayer UILayer() const override { return ZarResFrame::UILayer::Meun; }
  /// The back key pauses, as the pause button in the top bar does.
  eng::GameObject* BackButton() const override { return Find(game(), "Root/GameTop/PauseBt", true); }

  UIGame();

  /// Coins a hint costs when no hint prop is left.
  static constexpr int hintCoin = 100;

  // --- the active board
  /// Registers the board of the running level (nullptr clears it). A board that is a scene
  /// component is forgotten by itself once it is destroyed, so a scene change never leaves the
  /// screen talking to a gone board.
  static void SetActiveGame(IGridGame* game);
  /// The registered board, or nullptr.
  static IGridGame* ActiveGame();

  // --- screens of other libraries
  /// Opens the pause screen with `action` (run when the player leaves for the home screen)
  /// and `actionClose` (run when the player continues). Filled in by InstallGameScreen; empty: the
  /// press is logged and nothing opens.
  using PauseOpenerFn = std::function<void(std::function<void()> action, std::function<void()> actionClose)>;
  static PauseOpenerFn& PauseOpener();
  /// Opens the screen that offers coins or hint props for an advert. Same rules.
  static std::function<void()>& GoodsAdOpener();

  // --- opening and refreshing
  /// Stores the level and the mode, then opens the screen (on the screen manager's UIGame).
  static void Open(int level, MainGameType mainGameType);
  using ZarResFrame::UIBase::Open;
  /// Starts the star countdown for a level of `count` points: 40 s per point, both stars full.
  /// Until then (and again once the screen closes) the countdown stands still.
  void Refresh2Star(int count);
  /// Adds 5 to the stored puzzle progress (capped at 100 by the preference).
  void AddPuzzleValue();
  /// The hint count from the props: the count shows only above 0, the coin price only at 0
  /// or less.
  void RefreshProps();
  /// The coin text from the stored coins.
  void RefreshCoin();
  /// Called by the jigsaw's reward screen; nothing on this screen shows the progress.
  void RefreshPuzzleFill(bool anim);

  // --- buttons (wired to the template's controls; public for the scene and tests)
  /// Reloads the mode's scene through the fade; nothing once the level has ended.
  void RestartBt();
  /// Hint props first, else hintCoin coins, else the coin offer; nothing when no hint is left.
  void HintBt();
  /// Takes back a move (Game 1); nothing without one.
  void WithdrawBt();
  /// Opens the pause screen, whose home button closes this screen; nothing once the level has
  /// ended.
  void PauseBt();

  /// Coins changed (GameModel's RefreshCoins): the coin text follows. Other codes are ignored.
  void UpdateData(int32_t code) override;
  using Common::BaseModelEvent::UpdateData;

  /// Every frame while shown: the cords follow their hanging stars, the countdown runs.
  void OnUpdate() override;

  // --- state
  int level = 0;
  MainGameType mainGameType = MainGameType::Game1;
  /// The countdown of the level being played (its fields totalTime, timeDown, star1Off,
  /// star2Off and timeStarCount).
  const StarCountdown& Countdown() const { return countdown_; }

 protected:
  void OnInit() override;
  void OnShow() override;
  void OnClose() override;

 private:
  void Wire(std::string_view path, void (UIGame::*call)());
  void RunCountdown(float deltaTime);
  void EmptyStar(eng::Image* star);
  void PlaceStarMarkers();
  void CentreBottomRow(bool withUndo);

  StarCountdown countdown_;
  bool countdownRunning_ = false;  // Refresh2Star has started the level's countdown
  bool rowPlaced_ = false;         // the authored x of the restart and hint buttons is read
  float restartX_ = 0, hintX_ = 0;

  eng::CompRef<eng::Label> lvText, hintText, hintCoinText, coinText;
  eng::CompRef<eng::Image> star1, star2, fill2;
  eng::ObjectRef starMarker1, starMarker2;
  eng::ObjectRef starLine1, starLine2, starLineStar1, starLineStar2;
  eng::ObjectRef withdrawBt, hintCountBadge, hintCoinBadge;
  /// Each grid mode's group of decorations ("Root/Game1" …), by the mode table.
  std::vector<std::pair<const ModeInfo*, eng::ObjectRef>> modeGroups_;
};

/// Fills UIGame's opener hooks with the pause screen (UIPause) and the coin offer (UIGoodsAd);
/// called once at start-up.
void InstallGameScreen();

}  // namespace Game
