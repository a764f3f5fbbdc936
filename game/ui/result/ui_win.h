#pragma once
// The win screen after a won level of Games 1, 2, 4 and Conquest: the level's stored stars and
// the coin reward, doubled by a rewarded advert or taken plain. Closing it always loads the home
// scene, which pays GameMgr::winCoinCount out.
//
//   GameMgr::isWin = true; GameMgr::toLevel = level; GameMgr::mainGameType = MainGameType::Game1;
//   Game::UIWin::NewOpen();
#include <memory>

#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "engine/ui/selectable.h"
#include "framework/ui/ui_base_anim.h"

namespace Game {

class UIWin : public ZarResFrame::UIBase_Size {
 public:
  ZAR_UI_CLASS(UIWin)
  ZarResFrame::UILayer UILayer() const override { return ZarResFrame::UILayer::Top; }
  /// The back key takes the plain reward, once its button has appeared.
  eng::GameObject* BackButton() const override { return Find(game(), "Root/Bts/Bt", true); }
  void OnInit() override;

  /// Opens the win screen for the level GameMgr names (mainGameType and its chosen level).
  static void NewOpen();

  /// Plain reward in coins; the advert doubles it.
  int coinCount = 50;
  /// Seconds before the plain-reward button appears, and its fade-in.
  static constexpr float kNoBtDelay = 0.8f;
  static constexpr float kNoBtFade = 0.3f;
  /// Every this many plain rewards in a row an interstitial is asked for.
  static constexpr int kPlainPerInterstitial = 5;

  /// Doubled reward by a rewarded advert (WinCoinDouble): only when the advert pays does
  /// winCoinCount become 2 × coinCount and the screen close; otherwise nothing changes.
  void AdBtClick();
  /// Plain reward: winCoinCount = coinCount, close; every fifth plain reward since the last
  /// doubled one asks for a WinNo interstitial.
  void NoBtClick();

  /// Stars shown (the stored value of the level, 0..3), and whether star image i shows.
  int ShownStars() const { return shownStars_; }
  bool StarShown(int i) const;
  /// The plain-reward button's object and group.
  eng::GameObject* noBtObject() const { return noBtObj_.get(); }
  eng::CanvasGroup* noBt() const { return noBt_.get(); }

  /// Run-long counters: doubled rewards taken, plain rewards since the last doubled one.
  inline static int click = 0;
  inline static int noClick = 0;
  /// The doubled-reward button asks for an advert; an interstitial is due with this close.
  bool isAd = true;
  bool isInterAd = false;
  /// Forgets the run-long counters (tests).
  static void ResetCounters();

  /// The stored stars of the level just played in `type`'s mode.
  static int StoredStars(int mainGameType);

 protected:
  void OnShow() override;
  void OnClose() override;

 private:
  void CloseToHome();
  void StopNoBtCor();
  void PopStars();

  eng::CompRef<eng::Label> coinText, adCoinText;
  eng::CompRef<eng::Button> adBt;
  eng::ObjectRef adImg;
  eng::ObjectRef noBtObj_;
  eng::CompRef<eng::CanvasGroup> noBt_;
  eng::ObjectRef stars[3];
  eng::ObjectRef starAnim;
  eng::RoutineId noBtCor;
  int shownStars_ = 0;
  // Each showing has its own number, so an advert reward that arrives for an earlier showing
  // (the screen closed by the plain reward meanwhile) pays nothing.
  int showing_ = 0;
  bool leaving_ = false;
  // Gone with the screen, so a late advert reward never reaches a freed screen.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace Game
