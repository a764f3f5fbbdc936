/*
 * Offers a coin gift, either as it is or doubled for watching an advert. Both ways end alike: the
 * new total is stored, the screen closes and a notice makes the coin displays redraw. The advert's
 * answer comes later, so it is checked against the showing that asked for it before anything is
 * paid.
 */
#include "game/modes/game3/view/ui_gift_game3.h"

#include "common/components/ui_button.h"
#include "engine/ui/label.h"
#include "game/appface/app_face_mgr.h"
#include "game/core/game_model.h"
#include "game/prefs/game_prefs.h"
#include "platform/ads/ad_types.h"

namespace Game {

void UIGiftGame3::OnInit() {
  FindText<Common::UIText>("Root/TitleText");
  if (auto* bt = Find<eng::Button>("Root/AdBt")) bt->OnClick().AddListener([this] { AdBt(); });
  if (auto* bt = Find<eng::Button>("Root/GetBt")) bt->OnClick().AddListener([this] { GetBt(); });
  if (auto* bt = Find<eng::Button>("Root/CloseBt")) bt->OnClick().AddListener([this] { Close(); });
}

void UIGiftGame3::OnShow() {
  // Numbers the showings, so that an advert's answer can be matched to the one it was started
  // from.
  ++showing_;
  if (auto* t = Find<eng::Label>("Root/Coin/CoinText")) t->SetText("+" + std::to_string(coinCount));
  if (auto* t = Find<eng::Label>("Root/AdBt/CountText")) t->SetText("+" + std::to_string(2 * coinCount));
}

// The IsShow test keeps a press on a closed screen from paying. The total is stored before the
// notice goes out, because the displays read it again from the preferences when notified.
void UIGiftGame3::GetBt() {
  if (!IsShow()) return;
  GamePrefs& prefs = GamePrefs::Instance();
  prefs.SetCoinCount(prefs.CoinCount() + coinCount);
  Close();
  AppFaceMgr::Instance().PlayInterstitialAd(static_cast<int>(ZarPlatform::AdInterstitialType::UIGift3));
  // Every coin display (the Game 3 screen's among them) follows the event.
  GameModel::Instance().DataUpdate(GameModel::ENotice::RefreshCoins);
}

void UIGiftGame3::AdBt() {
  if (!IsShow()) return;
  const int showing = showing_;
  // The callback may outlive this object. It holds a weak pointer to alive_, which expires with
  // the screen, and tests it before reading any member through `this`. The showing number covers
  // reopening: an advert started in showing 3 pays nothing once showing_ is 4.
  std::weak_ptr<int> alive = alive_;
  AppFaceMgr::Instance().PlayRewardedAd(static_cast<int>(ZarPlatform::AdRewardedType::GiftGame3),
                                        [this, showing, alive](bool ok) {
                                          // Only this showing's reward pays, and only once.
                                          if (!ok || alive.expired() || showing != showing_ || !IsShow())
                                            return;
                                          GamePrefs& prefs = GamePrefs::Instance();
                                          // With the default coinCount of 5000 this adds 10000,
                                          // matching the doubled figure OnShow put on the button.
                                          prefs.SetCoinCount(prefs.CoinCount() + 2 * coinCount);
                                          Close();
                                          GameModel::Instance().DataUpdate(GameModel::ENotice::RefreshCoins);
                                        });
}

}  // namespace Game
