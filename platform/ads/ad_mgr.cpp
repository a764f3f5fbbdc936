/*
 * Passes advert requests to the host bridge and settles what follows. A rewarded request stores
 * its callback under the placement name and remembers that name in m_adT; RewardAdSuccess receives
 * no name, so it pays the callback of the remembered one. An interstitial goes through the pacing
 * check, then to the host, and restarts the pacing only when the host accepted it.
 */
#include "platform/ads/ad_mgr.h"

#include <exception>

#include "engine/core/log.h"
#include "engine/core/process_resets.h"
#include "platform/ads/ab_interstitial.h"
#include "platform/appface/app_face.h"
#include "platform/bridge/game_to_platform.h"

namespace ZarPlatform {

AdMgr& AdMgr::Instance() {
  static AdMgr mgr;
  return mgr;
}

bool AdMgr::PlayRewardedAd(std::string_view placementName, RewardAction action) {
  GameToPlatform& bridge = GameToPlatform::Instance();
  bridge.Log("Zar PlayRewardedAd");
  const std::string name(placementName);
  // Name and callback are stored before the host is called, so a reward reported during that call
  // would already find them.
  m_adT = name;
  rewardedDic[name] = std::move(action);

  const bool started = bridge.PlayRewardedAd(name);
  if (!started) {
    AppFace::Instance().Notice("Notice_1");
    bridge.AFLog("rewarded_show_failed_" + name);
  } else {
    bridge.AFLog("rewarded_show_" + name);
  }
  return started;
}

bool AdMgr::PlayRewardedAd(AdRewardedType placement, RewardAction action) {
  return PlayRewardedAd(ToString(placement), std::move(action));
}

bool AdMgr::PlayRewardedAd(int placement, RewardAction action) {
  return PlayRewardedAd(std::to_string(placement), std::move(action));
}

void AdMgr::RewardAdSuccess() {
  auto it = rewardedDic.find(m_adT);
  if (it == rewardedDic.end()) return;
  // Emptied before the call: a second report pays nothing, and a callback that asks for a new
  // advert of the same placement keeps its new callback.
  RewardAction action = std::move(it->second);
  // A moved-from std::function has unspecified content, so it is emptied explicitly; the check
  // below relies on that at the next report.
  it->second = nullptr;
  if (!action) return;
  try {
    action(true);
  } catch (const std::exception& e) {
    eng::LogError("AdMgr: the reward callback of " + m_adT + " failed: " + e.what());
  } catch (...) {
    eng::LogError("AdMgr: the reward callback of " + m_adT + " failed");
  }
}

bool AdMgr::PlayInterstitialAd(std::string_view placementName) {
  GameToPlatform& bridge = GameToPlatform::Instance();
  bridge.Log("Zar  PlayInterstitialAd1");
  AB_Interstitial& pacing = AB_Interstitial::Instance();
  if (!pacing.PD_IsInterstitialAd()) return false;
  bridge.Log("Zar  PlayInterstitialAd2");

  const std::string name(placementName);
  // A refusal leaves the pacing clock alone, so a later request need not wait out a new gap before
  // trying the host again.
  if (!bridge.PlayInterstitialAd(name)) {
    bridge.AFLog("inter_show_failed_" + name);
    return false;
  }
  pacing.PlayAdSuccess();
  bridge.AFLog("inter_show_" + name);
  return true;
}

bool AdMgr::PlayInterstitialAd(AdInterstitialType placement) {
  return PlayInterstitialAd(ToString(placement));
}

void AdMgr::PlayBannerAd(bool IsTop) {
  GameToPlatform::Instance().Log("Zar ShowBannerAd");
  GameToPlatform::Instance().PlayBannerAd(IsTop);
}

void AdMgr::Reset() {
  // Callbacks still waiting are dropped without being called.
  rewardedDic.clear();
  m_adT.clear();
}

namespace {
[[maybe_unused]] const bool kReset = eng::RegisterProcessReset("AdMgr", [] { AdMgr::Instance().Reset(); });
}  // namespace

}  // namespace ZarPlatform
