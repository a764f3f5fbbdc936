/*
 * Shows the coin offer and pays for rewarded adverts while the day's count is below the limit.
 * Opening with a type stores it before the base class opens the dialog, because Refresh, run from
 * OnShow, builds the language keys from it. AdClick only starts the advert; the count and the
 * coins change in its callback, and only if the same showing of the dialog is still up.
 */
#include "game/ui/economy/ui_goods_ad.h"

#include <string>
#include <vector>

#include "common/components/ui_button.h"
#include "game/appface/app_face_mgr.h"
#include "game/core/game_model.h"
#include "game/prefs/game_prefs.h"
#include "game/ui/economy/economy_hooks.h"
#include "platform/ads/ad_types.h"

namespace Game {

namespace {
constexpr int kFlyCoins = 15;
}

std::string_view GoodsTypeName(GoodsType type) {
  switch (type) {
    case GoodsType::Coin:
      return "Coin";
  }
  return {};
}

void UIGoodsAd::OnInit() {
  titleText_ = Find<eng::Label>("Root/Bg/Title/TitleText");
  contentText1_ = Find<eng::Label>("Root/Bg/ContentText1");
  contentText2_ = Find<eng::Label>("Root/Bg/ContentText2");
  adBt = Find<eng::Button>("Root/Bg/AdBt");
  if (adBt) adBt->OnClick().AddListener([this] { AdClick(); });
  if (auto* close = Find<eng::Button>("Root/Bg/CloseBt")) close->OnClick().AddListener([this] { Close(); });
}

void UIGoodsAd::Open(GoodsType type) {
  goodsType = type;
  UIBase_Size::Open();
}

void UIGoodsAd::OnShow() {
  showing_++;
  Refresh();
}

void UIGoodsAd::OnLanguage() {
  UIBase_Size::OnLanguage();
  // Without a view there is nothing to write to; OnShow fills the texts later in the language then
  // in force.
  if (game()) Refresh();
}

void UIGoodsAd::Refresh() {
  const GameModel& model = GameModel::Instance();
  const int watched = GamePrefs::Instance().AdCoinCount();
  const std::string name(GoodsTypeName(goodsType));
  AppFaceMgr& face = AppFaceMgr::Instance();
  // For GoodsType::Coin the title key is "UIGoodsAd_Title_Coin" and the first content key
  // "UIGoodsAd_Coin".
  if (auto* t = titleText_.get()) t->SetText(face.GetLanguage("UIGoodsAd_Title_" + name));
  if (auto* t = contentText1_.get())
    t->SetText(face.GetLanguage("UIGoodsAd_" + name, {std::to_string(model.EveryAdCoinReward)}));
  if (auto* t = contentText2_.get())
    t->SetText(
        face.GetLanguage("UIGoodsAd_2", {std::to_string(model.EveryDayAdGoodsMax), std::to_string(watched)}));
  // With a limit of 5, for example, the button shows at 0 to 4 adverts watched and is hidden from
  // 5 on.
  if (auto* bt = adBt.get()) bt->Owner().SetActive(watched < model.EveryDayAdGoodsMax);
}

bool UIGoodsAd::AdShown() const {
  eng::Button* bt = adBt.get();
  return bt && bt->Owner().ActiveSelf();
}

void UIGoodsAd::AdClick() {
  // The stored count is tested as well as the showing, since the button reflects only the count at
  // the last Refresh.
  if (!IsShow() || GamePrefs::Instance().AdCoinCount() >= GameModel::Instance().EveryDayAdGoodsMax) return;
  const int showing = showing_;
  std::weak_ptr<int> alive = alive_;
  AppFaceMgr::Instance().PlayRewardedAd(
      static_cast<int>(ZarPlatform::AdRewardedType::Goods_Coin), [this, showing, alive](bool ok) {
        // The expiry test must stay ahead of showing_ and IsShow(), which may not be touched once
        // the dialog is gone.
        if (!ok || alive.expired() || showing != showing_ || !IsShow()) return;
        GamePrefs& prefs = GamePrefs::Instance();
        prefs.SetAdCoinCount(prefs.AdCoinCount() + 1);
        prefs.SetCoinCount(prefs.CoinCount() + GameModel::Instance().EveryAdCoinReward);
        GameModel::Instance().DataUpdate(GameModel::ENotice::RefreshCoins);
        Close();
        EconomyHooks::FlyCoin(kFlyCoins);
      });
}

}  // namespace Game
