/*
 * Turns the requests of Game 5's rules and dialogs into calls on the application's audio,
 * preferences, adverts and screens. The object holds nothing but an optional preferences pointer,
 * so separate sessions without one work on the same stored coins and counter.
 */
#include "game/modes/game5/view/game5_shell_session.h"

#include "common/audio/audio_mgr.h"
#include "common/utils/random.h"
#include "framework/ui/ui_mgr.h"
#include "game/appface/app_face_mgr.h"
#include "game/core/game_model.h"
#include "game/modes/game5/view/game5_dialogs.h"
#include "game/prefs/game_prefs.h"
#include "platform/ads/ad_types.h"

namespace Game {

// A preferences object passed in is not owned and must outlive the session.
GamePrefs& Game5ShellSession::Prefs() const { return prefs_ ? *prefs_ : GamePrefs::Instance(); }

void Game5ShellSession::PlaySound(int id) { Common::AudioMgr::PlaySound(id); }

void Game5ShellSession::AddCoins(int count) {
  GamePrefs& prefs = Prefs();
  prefs.SetCoinCount(prefs.CoinCount() + count);
  // Sent after the new total is stored, so displays that read it on this notice see the sum.
  GameModel::Instance().DataUpdate(GameModel::ENotice::RefreshCoins);
}

int Game5ShellSession::InterstitialPlacement(Game5Interstitial type) {
  using T = ZarPlatform::AdInterstitialType;
  switch (type) {
    case Game5Interstitial::Game5_Num10:
      return static_cast<int>(T::Game5_Num10);
    case Game5Interstitial::UIGift5:
      return static_cast<int>(T::UIGift5);
    case Game5Interstitial::Restart:
      return static_cast<int>(T::Restart);
  }
  // Reached by a value outside the cases above.
  return static_cast<int>(T::None);
}

int Game5ShellSession::RewardedPlacement(Game5Rewarded /*type*/) {
  return static_cast<int>(ZarPlatform::AdRewardedType::GiftGame5);
}

void Game5ShellSession::PlayInterstitial(Game5Interstitial type) {
  AppFaceMgr::Instance().PlayInterstitialAd(InterstitialPlacement(type));
}

void Game5ShellSession::PlayRewardedAd(Game5Rewarded type, std::function<void()> onReward) {
  // The lambda owns the callback and captures nothing of the session, so a temporary session may
  // be gone when the advert answers.
  AppFaceMgr::Instance().PlayRewardedAd(RewardedPlacement(type), [onReward = std::move(onReward)](bool ok) {
    if (ok && onReward) onReward();
  });
}

void Game5ShellSession::OpenGift() { ZarResFrame::UIMgr::GetUI<UIGiftGame5>().Open(); }

int Game5ShellSession::AddRewardCount() {
  GamePrefs& prefs = Prefs();
  prefs.SetGame5RewardCount(prefs.Game5RewardCount() + 1);
  return prefs.Game5RewardCount();
}

float Game5ShellSession::RandomValue() { return Common::Utils::RandomValue(); }

}  // namespace Game
