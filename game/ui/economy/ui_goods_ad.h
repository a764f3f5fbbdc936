#pragma once
// The coin offer: watch a rewarded advert for EveryAdCoinReward coins, at most
// EveryDayAdGoodsMax times a day (the count is a daily preference, so it starts again each day
// of the game clock). Without adverts left today only the texts and the close button remain.
//
//   UIMgr::GetUI<Game::UIGoodsAd>().Open(Game::GoodsType::Coin);
#include <memory>
#include <string_view>

#include "engine/ui/label.h"
#include "engine/ui/selectable.h"
#include "framework/ui/ui_base_anim.h"

namespace Game {

/// The goods of the coin offer; the name forms its language keys.
enum class GoodsType { Coin = 0 };
/// "Coin"; empty for a value outside the enumeration.
std::string_view GoodsTypeName(GoodsType type);

class UIGoodsAd : public ZarResFrame::UIBase_Size {
 public:
  ZAR_UI_CLASS(UIGoodsAd)
  ZarResFrame::UILayer UILayer() const override { return ZarResFrame::UILayer::Top; }
  eng::GameObject* BackButton() const override { return Find(game(), "Root/Bg/CloseBt", true); }
  void OnInit() override;

  /// Opens offering `type`; the plain Open offers what was offered last (Coin at first).
  void Open(GoodsType type);
  using UIBase_Size::Open;

  /// Rewarded advert Goods_Coin; when it pays: one more advert today, EveryAdCoinReward coins,
  /// the coin event, close, and the home screen's coin flight of 15. Nothing with no adverts
  /// left today.
  void AdClick();

  /// Texts in the language in force (also on a language change).
  void OnLanguage() override;

  GoodsType goodsType = GoodsType::Coin;
  /// Whether the advert button shows.
  bool AdShown() const;
  eng::Label* titleText() const { return titleText_.get(); }
  eng::Label* contentText1() const { return contentText1_.get(); }
  eng::Label* contentText2() const { return contentText2_.get(); }

 protected:
  void OnShow() override;

 private:
  void Refresh();

  eng::CompRef<eng::Label> titleText_, contentText1_, contentText2_;
  eng::CompRef<eng::Button> adBt;
  int showing_ = 0;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace Game
