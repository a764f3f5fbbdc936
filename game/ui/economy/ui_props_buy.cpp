/*
 * Sells a pack of hints for coins or for a rewarded advert. Refresh works out the coin price from
 * the packs bought today and writes it to both needCount and the label, so the amount charged is
 * the amount displayed. Both ways add the hints, redraw the in-game count and close, but only a
 * coin purchase raises the bought count. The advert's reward waits for its callback, which pays
 * only into the showing that started it.
 */
#include "game/ui/economy/ui_props_buy.h"

#include <string>

#include "common/components/ui_button.h"
#include "framework/ui/ui_mgr.h"
#include "framework/ui/ui_notice.h"
#include "game/appface/app_face_mgr.h"
#include "game/prefs/game_prefs.h"
#include "game/ui/economy/economy_hooks.h"
#include "platform/ads/ad_types.h"

namespace Game {

void UIPropsBuy::OnInit() {
  FindText<Common::UIText>("Root/TitleText");
  needCoinText_ = Find<eng::Label>("Root/CoinBt/CountText");
  coinText_ = Find<eng::Label>("Root/Coin/Text");
  if (auto* bt = Find<eng::Button>("Root/AdBt")) bt->OnClick().AddListener([this] { AdBt(); });
  if (auto* bt = Find<eng::Button>("Root/CoinBt")) bt->OnClick().AddListener([this] { CoinBt(); });
  if (auto* bt = Find<eng::Button>("Root/CloseBt")) bt->OnClick().AddListener([this] { Close(); });
}

// With no pack bought today this is 100 × 0 + 500 = 500; after two packs it is 100 × 2 + 500 =
// 700.
int UIPropsBuy::TodayPrice() { return kPriceStep * GamePrefs::Instance().PropsBuyCount_Hint() + kBasePrice; }

void UIPropsBuy::OnShow() {
  showing_++;
  Refresh();
}

void UIPropsBuy::Refresh() {
  needCount = TodayPrice();
  if (auto* t = needCoinText_.get()) t->SetText(std::to_string(needCount));
  if (auto* t = coinText_.get()) t->SetText(std::to_string(GamePrefs::Instance().CoinCount()));
}

void UIPropsBuy::CoinBt() {
  if (!IsShow()) return;
  GamePrefs& prefs = GamePrefs::Instance();
  // The price of the moment: the day may have turned since the dialog opened.
  Refresh();
  // An exact amount is enough: 500 coins at a price of 500 leave 0, so the payment below cannot
  // make the balance negative.
  if (prefs.CoinCount() < needCount) {
    ZarResFrame::UIMgr::GetUI<ZarResFrame::UINotice>().Open("Not_enough_coins");
    return;
  }
  prefs.SetCoinCount(prefs.CoinCount() - needCount);
  // needCount was fixed by the Refresh above, so the higher count affects only the next pack: 600
  // after one at 500.
  prefs.SetPropsBuyCount_Hint(prefs.PropsBuyCount_Hint() + 1);
  prefs.Props_Change(PropsType::Hint, kHintsPerPack);
  EconomyHooks::RefreshProps();
  Close();
}

void UIPropsBuy::AdBt() {
  if (!IsShow()) return;
  const int showing = showing_;
  std::weak_ptr<int> alive = alive_;
  AppFaceMgr::Instance().PlayRewardedAd(static_cast<int>(ZarPlatform::AdRewardedType::Props_Hint),
                                        [this, showing, alive](bool ok) {
                                          // A destroyed dialog is ruled out first, because the
                                          // other tests read its members.
                                          if (!ok || alive.expired() || showing != showing_ || !IsShow())
                                            return;
                                          GamePrefs::Instance().Props_Change(PropsType::Hint, kHintsPerPack);
                                          EconomyHooks::RefreshProps();
                                          Close();
                                        });
}

}  // namespace Game
