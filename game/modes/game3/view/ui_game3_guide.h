#pragma once
// The screen over Game 3's tutorial: the pause button (the Game 3 pause screen; home leaves the
// tutorial unfinished, restart plays it again) and the instruction of the current step.
#include "framework/ui/ui_base.h"

namespace Game {

class UIGame3Guide : public ZarResFrame::UIBase {
 public:
  ZAR_UI_CLASS(UIGame3Guide)
  ZarResFrame::UILayer UILayer() const override { return ZarResFrame::UILayer::Meun; }

  void PauseBt();
  /// Shows the instruction "Root/Tip/Step" + step (1 to 3); none once the tutorial is done.
  void ShowStep(int step);
  int Step() const { return step_; }

 protected:
  void OnInit() override;
  void OnShow() override;

 private:
  int step_ = 1;
};

}  // namespace Game
