#pragma once
// The fail screen after a lost conquest level: back to the home screen, or the level again.
// Each way asks for its interstitial first (paced; never waited for).
#include "framework/ui/ui_base_anim.h"

namespace Game {

class UIFail : public ZarResFrame::UIBase_Size {
 public:
  ZAR_UI_CLASS(UIFail)
  ZarResFrame::UILayer UILayer() const override { return ZarResFrame::UILayer::Top; }
  void OnInit() override;

  /// Interstitial Home, then the home scene; the screen closes once it is loaded.
  void BackBt();
  /// Interstitial Restart, then the conquest scene; the screen closes once it is loaded.
  void RestartBt();
};

}  // namespace Game
