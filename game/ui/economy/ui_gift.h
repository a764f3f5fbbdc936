#pragma once
// The home screen's daily gift: 200 coins free, or 5000 for a rewarded advert, once a day of the
// game clock (the collected mark is a daily preference).
#include <memory>

#include "engine/ui/selectable.h"
#include "framework/ui/ui_base_anim.h"

namespace Game {

class UIGift : public ZarResFrame::UIBase_Size {
 public:
  ZAR_UI_CLASS(UIGift)
  ZarResFrame::UILayer UILayer() const override { return ZarResFrame::UILayer::Top; }
  void OnInit() override;

  static constexpr int kFreeCoins = 200;
  static constexpr int kAdCoins = 5000;

  /// Free collect: today's gift marked, 200 coins, close, the gift button redrawn, a FreeGift
  /// interstitial for a player acquired through advertising, the coin event and the coin flight.
  /// Nothing when today's gift is already collected.
  void GetBt();
  /// Rewarded advert Gift; when it pays: marked, 5000 coins, close, the gift button redrawn,
  /// the coin event and the coin flight (no interstitial).
  void AdBt();

 protected:
  void OnShow() override { showing_++; }

 private:
  void Collect(int coins);

  int showing_ = 0;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace Game
