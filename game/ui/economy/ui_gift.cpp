/*
 * Pays the daily gift along two paths that meet in Collect, which marks the gift as taken before
 * it adds the coins. The free button pays at once, while the advert button pays later, in the
 * callback given to PlayRewardedAd. By then the dialog may be closed, shown again or destroyed, so
 * the callback compares what it captured at the tap with the present state before paying.
 */
#include "game/ui/economy/ui_gift.h"

#include "common/components/ui_button.h"
#include "engine/core/log.h"
#include "game/appface/app_face_mgr.h"
#include "game/core/game_model.h"
#include "game/platform/user_type_mgr.h"
#include "game/prefs/game_prefs.h"
#include "game/ui/economy/economy_hooks.h"
#include "platform/ads/ad_types.h"

namespace Game {

namespace {
constexpr int kFlyCoins = 15;
}

void UIGift::OnInit() {
  FindText<Common::UIText>("Root/TitleText");
  if (auto* bt = Find<eng::Button>("Root/AdBt")) bt->OnClick().AddListener([this] { AdBt(); });
  if (auto* bt = Find<eng::Button>("Root/GetBt")) bt->OnClick().AddListener([this] { GetBt(); });
  if (auto* bt = Find<eng::Button>("Root/CloseBt")) bt->OnClick().AddListener([this] { Close(); });
}

// Pays without looking at the mark, so the caller must have checked DB_IsGetGift first.
void UIGift::Collect(int coins) {
  GamePrefs& prefs = GamePrefs::Instance();
  prefs.SetDB_IsGetGift(1);
  prefs.SetCoinCount(prefs.CoinCount() + coins);
  Close();
  EconomyHooks::RefreshGift();
}

void UIGift::GetBt() {
  if (!IsShow()) return;
  // One gift a day: a second tap (or a stale dialog) pays nothing.
  if (GamePrefs::Instance().DB_IsGetGift()) {
    eng::LogWarning("UIGift: today's gift is already collected");
    Close();
    return;
  }
  Collect(kFreeCoins);
  if (UserTypeMgr::Instance().bSwitch())
    AppFaceMgr::Instance().PlayInterstitialAd(static_cast<int>(ZarPlatform::AdInterstitialType::FreeGift));
  GameModel::Instance().DataUpdate(GameModel::ENotice::RefreshCoins);
  EconomyHooks::FlyCoin(kFlyCoins);
}

void UIGift::AdBt() {
  if (!IsShow()) return;
  // No advert is played for a reward that would then be refused.
  if (GamePrefs::Instance().DB_IsGetGift()) {
    eng::LogWarning("UIGift: today's gift is already collected");
    Close();
    EconomyHooks::RefreshGift();
    return;
  }
  // OnShow raises showing_, so an advert started in showing 1 pays nothing once the dialog has
  // been closed and opened again as showing 2.
  const int showing = showing_;
  std::weak_ptr<int> alive = alive_;
  AppFaceMgr::Instance().PlayRewardedAd(static_cast<int>(ZarPlatform::AdRewardedType::Gift),
                                        [this, showing, alive](bool ok) {
                                          // alive.expired() has to be tested before the members:
                                          // once the dialog is destroyed, `this` dangles and
                                          // reading showing_ would be undefined behaviour.
                                          if (!ok || alive.expired() || showing != showing_ || !IsShow())
                                            return;
                                          // Asked again because the mark may have changed between
                                          // the tap and the result.
                                          if (GamePrefs::Instance().DB_IsGetGift()) return;
                                          Collect(kAdCoins);
                                          GameModel::Instance().DataUpdate(GameModel::ENotice::RefreshCoins);
                                          EconomyHooks::FlyCoin(kFlyCoins);
                                        });
}

}  // namespace Game
