#pragma once
// The small dialogs around the games: settings, rating, more games, and the two blocking ones
// (signed out, no network time). Each finds its controls by path below its template's root; the
// consent dialog is in ui_privatcy.h.
#include <functional>
#include <string>

#include "engine/ui/canvas.h"
#include "engine/ui/selectable.h"
#include "framework/ui/ui_base_anim.h"

namespace eng {
class ComponentRegistry;
}

namespace Game {

/// Music, sound and vibration switches, the switch for the colour symbols on Game 4's dots, and
/// the privacy policy link. Each icon is fully opaque while its switch is on and at alpha 0.3
/// while it is off.
class UISetting : public ZarResFrame::UIBase_Size {
 public:
  ZAR_UI_CLASS(UISetting)
  ZarResFrame::UILayer UILayer() const override { return ZarResFrame::UILayer::Top; }
  void OnInit() override;

  /// Flips "orMusic"; on resumes the current background music, off pauses all of it.
  void MusicClick();
  /// Flip "orSound" / "orVibrate".
  void SoundClick();
  void VibrateClick();
  /// Flips GamePrefs' ColorBlindMarks, stored at once.
  void ColorBlindClick();
  /// The page of row 16 of TBL_Server.
  void PrivacyClick();

  /// Icon alpha of the switches (1 on, 0.3 off); -1 before the first Open.
  float MusicIconAlpha() const;
  float SoundIconAlpha() const;
  float VibrateIconAlpha() const;
  float ColorBlindIconAlpha() const;

 protected:
  void OnShow() override;

 private:
  void Refresh();
  eng::CompRef<eng::Button> musicBt, soundBt, vibrateBt, colorBlindBt;
  eng::CompRef<eng::Image> musicImage, soundImage, vibrateImage, colorBlindImage;
};

/// One to five stars; four or five lead to the store review, fewer to a thank-you notice.
class UIRateUs : public ZarResFrame::UIBase_Size {
 public:
  ZAR_UI_CLASS(UIRateUs)
  ZarResFrame::UILayer UILayer() const override { return ZarResFrame::UILayer::Top; }
  void OnInit() override;

  /// Opens the dialog with no star chosen.
  static void NewOpen();

  /// Star k (0 … 4): rating k + 1, star images 0 … k shown, submit enabled.
  void StarClick(int k);
  /// 1–3: notice "Thanks_your_feedback"; 4–5: store review and "UIRateIsOk" = 1. Then the
  /// event ("RateUs", "SubmitBt", star) and close. Nothing before a star is chosen.
  void SubmitBt();
  /// The event ("RateUs", "CloseBt", star) and close.
  void CloseBt();

  /// The chosen rating, 0 before a star is chosen.
  int star = 0;
  /// Whether star image k is showing.
  bool StarShown(int k) const;
  /// The submit button's group (alpha 0.3 and no input until a star is chosen).
  eng::CanvasGroup* btC() const { return btC_.get(); }

 protected:
  void OnShow() override;

 private:
  eng::CompRef<eng::Image> stars[5];
  eng::CompRef<eng::CanvasGroup> btC_;
};

/// Shortcuts to the jigsaw puzzle, the number-merge game and the fruit game.
class UIMoreGame : public ZarResFrame::UIBase_Size {
 public:
  ZAR_UI_CLASS(UIMoreGame)
  ZarResFrame::UILayer UILayer() const override { return ZarResFrame::UILayer::Top; }
  eng::GameObject* BackButton() const override { return Find(game(), "Root/Image/CloseBt", true); }
  void OnInit() override;

  /// Refreshes the façade's coins, opens the jigsaw screen (OpenPolygon) and closes.
  void PolygonClick();
  /// Game3 once its tutorial is done, else Game3Guide; the home screen closes with the fade.
  /// A scene this build does not have shows the notice kComingSoonKey and changes nothing.
  void LayeStackingClick();
  /// Game5, the same way.
  void FruitClick();

  /// Seams for screens that arrive with later work: the jigsaw screen's opener and the home
  /// screen's close. Empty: logged and skipped.
  static std::function<void()>& OpenPolygon();
  /// The home screen's notice for a mode this build does not have (UIMain::kComingSoonKey).
  static constexpr const char* kComingSoonKey = "Home_ComingSoon";
  static std::function<void()>& CloseHome();
};

/// The player signed out or changed accounts: the only button quits.
class UINoGame : public ZarResFrame::UIBase_Size {
 public:
  ZAR_UI_CLASS(UINoGame)
  ZarResFrame::UILayer UILayer() const override { return ZarResFrame::UILayer::Other; }
  void OnInit() override;
};

/// The network time could not be fetched: retry. Shown at most twice in a run.
class UINetError : public ZarResFrame::UIBase_Size {
 public:
  ZAR_UI_CLASS(UINetError)
  ZarResFrame::UILayer UILayer() const override { return ZarResFrame::UILayer::Other; }
  void OnInit() override;

  /// Opens the dialog while it is not showing and has been shown fewer than 2 times; each
  /// showing raises Count() and uploads "UINetError_Show" + the new count.
  static void TryOpen();
  /// Whether the dialog is showing (without making one).
  static bool Showing();
  /// Closes and asks for the network time again (ServerMgr::WaitSyncNewTime).
  void Retry();

  /// Showings in this run; ResetCount for tests.
  static int Count();
  static void ResetCount();
};

/// Asks the running engine to quit (logged when there is none).
void QuitApplication();

/// Connects the side screens to the game: UINetError behind AppFaceMgr::SetNetErrorScreen and
/// UINoGame on the host's "OutOrChangeAccounts".
void InstallSideScreens();

}  // namespace Game
