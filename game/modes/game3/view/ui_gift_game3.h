#pragma once
// The gift for first reaching the number 10 on a Game 3 board: 5000 coins, or 10000 for a
// rewarded advert. Opened once per board by the board's rules (the flag is in the stored board).
#include <memory>

#include "framework/ui/ui_base_anim.h"

namespace Game {

class UIGiftGame3 : public ZarResFrame::UIBase_Size {
 public:
  ZAR_UI_CLASS(UIGiftGame3)
  ZarResFrame::UILayer UILayer() const override { return ZarResFrame::UILayer::Top; }
  void OnInit() override;

  int coinCount = 5000;

  /// 5000 coins, close, the UIGift3 interstitial, the coin count redrawn.
  void GetBt();
  /// The GiftGame3 advert; when it pays, 10000 coins and close.
  void AdBt();

 protected:
  void OnShow() override;

 private:
  int showing_ = 0;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace Game
