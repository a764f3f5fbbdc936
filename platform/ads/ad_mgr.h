#pragma once
// Every advert request of the game. Rewarded requests keep their callback under the placement
// name until the host reports the reward (the message "RewardAdSuccess", handed on to
// RewardAdSuccess); interstitials pass the pacing of AB_Interstitial first and are never waited
// for. Each request is reported to analytics ("rewarded_show_<placement>" and the like).
//
//   AdMgr::Instance().PlayRewardedAd(AdRewardedType::Props_Hint, [](bool ok) { /* pay */ });
//
// Main thread only.
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/ads/ad_types.h"

namespace ZarPlatform {

class AdMgr {
 public:
  using RewardAction = std::function<void(bool)>;

  /// The advert manager, created on first use; lives for the run.
  static AdMgr& Instance();

  AdMgr(const AdMgr&) = delete;
  AdMgr& operator=(const AdMgr&) = delete;

  /// Asks the host for a rewarded advert of `placementName`; `action(true)` runs once, when the
  /// host reports the reward for this request. Callers pay only inside `action`. On a refusal
  /// the notice "Notice_1" is shown and nothing is paid (the callback stays kept, uncalled).
  /// Answers whether an advert started.
  bool PlayRewardedAd(std::string_view placementName, RewardAction action);
  /// The same, named by the placement's member name ("Props_Hint").
  bool PlayRewardedAd(AdRewardedType placement, RewardAction action);
  /// The same for a plain number (the polygon magnet's 1), named by its decimal text ("1").
  bool PlayRewardedAd(int placement, RewardAction action);

  /// The host reports that the latest rewarded request was watched: its callback runs once
  /// with true. Nothing without a pending callback (no request, or already paid).
  void RewardAdSuccess();

  /// Asks for an interstitial when the pacing allows one. Answers whether one was shown.
  bool PlayInterstitialAd(std::string_view placementName);
  bool PlayInterstitialAd(AdInterstitialType placement);

  /// Asks the host for a banner at the top (true) or bottom.
  void PlayBannerAd(bool IsTop);

  /// The callback of the latest rewarded request of each placement; empty once paid.
  std::map<std::string, RewardAction, std::less<>> rewardedDic;
  /// The placement name of the most recent rewarded request.
  std::string m_adT;

  /// Back to the state at process start (tests).
  void Reset();

 private:
  AdMgr() = default;
};

}  // namespace ZarPlatform
