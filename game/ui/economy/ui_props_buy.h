#pragma once
// The hint pack: three hints for coins, 500 for the first pack of the day and 100 more for each
// further pack bought that day, or three hints for a rewarded advert (the price stays).
#include <memory>

#include "engine/ui/label.h"
#include "engine/ui/selectable.h"
#include "framework/ui/ui_base_anim.h"

namespace Game {

class UIPropsBuy : public ZarResFrame::UIBase_Size {
 public:
  ZAR_UI_CLASS(UIPropsBuy)
  ZarResFrame::UILayer UILayer() const override { return ZarResFrame::UILayer::Top; }
  void OnInit() override;

  static constexpr int kHintsPerPack = 3;
  static constexpr int kBasePrice = 500;
  static constexpr int kPriceStep = 100;
  /// Today's price: kPriceStep × packs bought today + kBasePrice.
  static int TodayPrice();

  /// With fewer coins than needCount: the notice "Not_enough_coins", the dialog stays. Otherwise
  /// the price is paid, one more pack counted today, three hints added, the in-game hint count
  /// redrawn and the dialog closed (no coin event).
  void CoinBt();
  /// Rewarded advert Props_Hint; when it pays: three hints, the hint count redrawn, close.
  void AdBt();

  /// The price shown (set when the dialog shows).
  int needCount = kBasePrice;
  eng::Label* needCoinText() const { return needCoinText_.get(); }
  eng::Label* coinText() const { return coinText_.get(); }

 protected:
  void OnShow() override;

 private:
  void Refresh();

  eng::CompRef<eng::Label> needCoinText_, coinText_;
  int showing_ = 0;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace Game
