#pragma once
// The pause screen of Game 3 and its tutorial: continue (the board never stopped), home, or
// restart with a fresh board (the stored board is cleared; the tutorial again until it is done).
//
//   UIMgr::GetUI<Game::UIPauseGame3>().Open([] { UIMgr::CloseUI<Game::UIGame3>(); });
#include <functional>

#include "framework/ui/ui_base_anim.h"

namespace Game {

class UIPauseGame3 : public ZarResFrame::UIBase_Size {
 public:
  ZAR_UI_CLASS(UIPauseGame3)
  ZarResFrame::UILayer UILayer() const override { return ZarResFrame::UILayer::Top; }
  void OnInit() override;

  /// `action` runs once the next scene is loading (the opener closes its screen there).
  void Open(std::function<void()> action);
  using UIBase_Size::Open;

  void HomeBt();
  void ContinueBt();
  /// The Restart interstitial, the stored board cleared, then Game 3 (or its tutorial).
  void RestartClick();

  std::function<void()> action;

 private:
  void Leave(int sceneType);
  bool leaving_ = false;
};

}  // namespace Game
