#pragma once
// UIGame5: the Game 5 screen over the container: the pause button, the milestone counter (every
// fruit above 10 made in any game, "Game5RewardCount") and the warning banner. It shows what the
// controller tells it and decides nothing about the rules.
//
//   "Root/PauseBt"       opens UIPauseGame5 (the game runs on behind it)
//   "Root/Image/UIText"  "x" + the counter
//   "Root/Warning"       shown while the pile stays above the warning line
#include "engine/core/object.h"
#include "engine/ui/label.h"
#include "framework/ui/ui_base.h"

namespace Game {

class UIGame5 : public ZarResFrame::UIBase {
 public:
  ZAR_UI_CLASS(UIGame5)
  ZarResFrame::UILayer UILayer() const override { return ZarResFrame::UILayer::Meun; }
  void OnInit() override;

  /// A milestone fruit came into play: the counter shows `rewardCount` (already raised by the
  /// rules) and grows for a moment. Numbers of 10 or less change nothing.
  void MergerNewNum(int num, int rewardCount);
  /// "x" + the stored counter.
  void RefreshText();
  void SetWarning(bool o);
  void PauseBt();

  bool isGetGift = false;
  eng::CompRef<eng::Label> text;
  eng::ObjectRef warning;

 protected:
  void OnShow() override;
};

}  // namespace Game
