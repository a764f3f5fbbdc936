#pragma once
// The pause screen of a level: continue, or leave for the home screen. It does not stop the
// level's clock; the star countdown runs on behind it.
//
//   UIMgr::GetUI<Game::UIPause>().Open([] { /* leaving */ }, [] { /* back to the level */ });
#include <functional>

#include "framework/ui/ui_base_anim.h"

namespace Game {

class UIPause : public ZarResFrame::UIBase_Size {
 public:
  ZAR_UI_CLASS(UIPause)
  ZarResFrame::UILayer UILayer() const override { return ZarResFrame::UILayer::Top; }
  void OnInit() override;

  /// Opens with `action` (run when the player has left for home) and `action_close` (run when
  /// the player continues); either may be empty.
  void Open(std::function<void()> action, std::function<void()> action_close);
  using UIBase_Size::Open;

  /// Closes, then runs action_close.
  void ContinueBt();
  /// GameMgr::toLevel = the chosen Game 1 level, then the home scene; once it is loaded:
  /// GameMgr::isWin cleared (nothing is paid out), action, and the screen closes.
  void HomeBt();

  std::function<void()> action;
  std::function<void()> action_close;
};

}  // namespace Game
