#pragma once
// Game 5's pop-ups on the Top layer: game over, pause and the milestone gift.
//
//   UIMgr::GetUI<UIGameOver5>().Open(maxCount, [] { UIMgr::CloseUI<UIGame5>(); });
//   UIMgr::GetUI<UIPauseGame5>().Open([] { UIMgr::CloseUI<UIGame5>(); });
//   UIMgr::GetUI<UIGiftGame5>().Open();
//
// Each button acts once per showing: a second tap while the screen closes or a scene loads does
// nothing, so a reload is never started twice and a gift never paid twice.
#include <functional>
#include <memory>

#include "engine/ui/label.h"
#include "framework/ui/ui_base_anim.h"

namespace Game {

/// The end of a game: "x" + the milestone fruit of this game, and a new game.
class UIGameOver5 : public ZarResFrame::UIBase_Size {
 public:
  ZAR_UI_CLASS(UIGameOver5)
  ZarResFrame::UILayer UILayer() const override { return ZarResFrame::UILayer::Top; }
  void OnInit() override;

  /// Shows "x" + `count`; `action` runs once the new game's scene is in (it closes the Game 5
  /// screen of the game that ended).
  void Open(int count, std::function<void()> action);
  using UIBase_Size::Open;
  /// Loads the Game 5 scene again; then the action, and this screen closes.
  void RestartBt();

  int count = 0;
  eng::CompRef<eng::Label> text;
  std::function<void()> action;

 protected:
  void OnShow() override { leaving_ = false; }

 private:
  bool leaving_ = false;
};

/// Home, continue, or a new game. It does not stop the game: the fruit fall on behind it.
class UIPauseGame5 : public ZarResFrame::UIBase_Size {
 public:
  ZAR_UI_CLASS(UIPauseGame5)
  ZarResFrame::UILayer UILayer() const override { return ZarResFrame::UILayer::Top; }
  void OnInit() override;

  /// `action` runs once the home scene or the new game is in (it closes the Game 5 screen).
  void Open(std::function<void()> action);
  using UIBase_Size::Open;
  void HomeBt();
  void ContinueBt();
  /// A Restart interstitial (paced), then the Game 5 scene again.
  void RestartBt();

  std::function<void()> action;

 protected:
  void OnShow() override { leaving_ = false; }

 private:
  void Leave(bool restart);
  bool leaving_ = false;
};

/// A milestone's gift: 500 coins, or 1000 for a rewarded advert.
class UIGiftGame5 : public ZarResFrame::UIBase_Size {
 public:
  ZAR_UI_CLASS(UIGiftGame5)
  ZarResFrame::UILayer UILayer() const override { return ZarResFrame::UILayer::Top; }
  void OnInit() override;

  static constexpr int kCoinCount = 500;
  int coinCount = kCoinCount;

  /// 500 coins, close, a UIGift5 interstitial (paced).
  void GetBt();
  /// A GiftGame5 rewarded advert; when its reward is granted, 1000 coins and close. The reward
  /// is paid by this screen, so it is paid even when the game behind has ended or been left
  /// meanwhile; a reward for an earlier showing pays nothing.
  void AdBt();

 protected:
  void OnShow() override { ++showing_; }

 private:
  int showing_ = 0;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

/// Makes UIGame5, UIGameOver5, UIPauseGame5 and UIGiftGame5 openable by name (ScreenDirectory).
void RegisterGame5Screens();

}  // namespace Game
