/*
 * Carries the rules' requests out in the running app. Coins, the saved board, the gift count and
 * the finished-guide flag go through Prefs(), adverts through AppFaceMgr, and windows and scene
 * changes through the UI manager and Transition. Rewards and the end of the guide complete later
 * in callbacks, so a caller can't rely on their effect when the call returns.
 */
#include "game/modes/game3/view/game3_shell_session.h"

#include "common/audio/audio_mgr.h"
#include "common/utils/random.h"
#include "framework/ui/ui_mgr.h"
#include "game/appface/app_face_mgr.h"
#include "game/core/game_model.h"
#include "game/modes/game3/view/ui_game3_guide.h"
#include "game/modes/game3/view/ui_gift_game3.h"
#include "game/prefs/game_prefs.h"
#include "game/scene/transition.h"
#include "platform/ads/ad_types.h"

namespace Game {

namespace {

constexpr float kGuideEndDelay = 1.f;

ZarPlatform::AdInterstitialType ToPlacement(Game3Interstitial type) {
  using T = ZarPlatform::AdInterstitialType;
  // There is no default case, so a compiler that checks enum switches can point out a new
  // enumerator. A value matching no case falls through to None.
  switch (type) {
    case Game3Interstitial::Game3Generate:
      return T::Game3Generate;
    case Game3Interstitial::Game3Merge:
      return T::Game3Merge;
    case Game3Interstitial::Game3Withdraw:
      return T::Game3Withdraw;
    case Game3Interstitial::UIGift3:
      return T::UIGift3;
    case Game3Interstitial::Restart:
      return T::Restart;
  }
  return T::None;
}

}  // namespace

// Uses the preferences given to this session, or the shared instance when there are none. Going
// through here keeps every read and write on the same store.
GamePrefs& Game3ShellSession::Prefs() const { return prefs_ ? *prefs_ : GamePrefs::Instance(); }

void Game3ShellSession::PlaySound(int id) { Common::AudioMgr::PlaySound(id); }

int Game3ShellSession::Coins() { return Prefs().CoinCount(); }

// Goes through AddCoins so that spending also sends the refresh notice. Whether the player can
// afford it is for the caller to settle first.
void Game3ShellSession::SpendCoins(int count) { AddCoins(-count); }

void Game3ShellSession::AddCoins(int count) {
  GamePrefs& prefs = Prefs();
  prefs.SetCoinCount(prefs.CoinCount() + count);
  // Sent after the new balance is stored, so whoever redraws on it reads the updated count.
  GameModel::Instance().DataUpdate(GameModel::ENotice::RefreshCoins);
}

void Game3ShellSession::PlayInterstitial(Game3Interstitial type) {
  AppFaceMgr::Instance().PlayInterstitialAd(static_cast<int>(ToPlacement(type)));
}

void Game3ShellSession::PlayRewardedAd(Game3Rewarded type, std::function<void()> onReward) {
  // Everything except VolumeUnlock maps to the gift placement, so a new rewarded type needs its
  // own branch here.
  const auto placement = type == Game3Rewarded::VolumeUnlock ? ZarPlatform::AdRewardedType::VolumeUnlock
                                                             : ZarPlatform::AdRewardedType::GiftGame3;
  AppFaceMgr::Instance().PlayRewardedAd(static_cast<int>(placement),
                                        [onReward = std::move(onReward)](bool ok) {
                                          // The reward runs only when the advert reports success;
                                          // an empty callback is skipped, as calling an empty
                                          // std::function throws.
                                          if (ok && onReward) onReward();
                                        });
}

std::optional<nlohmann::ordered_json> Game3ShellSession::LoadRecord() { return Prefs().Game3SaveData(); }

void Game3ShellSession::StoreRecord(const nlohmann::ordered_json& record) {
  Prefs().SetGame3SaveData(record);
}

void Game3ShellSession::OpenGift() {
  ZarResFrame::UIMgr::GetUI<UIGiftGame3>().Open();
  GamePrefs& prefs = Prefs();
  // Counts the gift when its window is opened, not when it is collected. Open runs first, so
  // anything it reads at once still sees the old count.
  prefs.SetGame3RewardCount(prefs.Game3RewardCount() + 1);
}

// The flag is stored before the wait, so it does not depend on the scene change. The guide window
// itself runs the delay and is closed only from LoadScene's callback.
void Game3ShellSession::FinishGuide() {
  Prefs().SetGameGuide3(true);
  ZarResFrame::UIMgr::GetUI<UIGame3Guide>().Wait(kGuideEndDelay, [] {
    Transition::LoadScene(SceneType::Game3, [] { ZarResFrame::UIMgr::CloseUI<UIGame3Guide>(); });
  });
}

float Game3ShellSession::RandomValue() { return Common::Utils::RandomValue(); }

int Game3ShellSession::RandomRange(int minInclusive, int maxExclusive) {
  return Common::Utils::RandomRange(minInclusive, maxExclusive);
}

}  // namespace Game
