#pragma once
// Interstitial pacing: at most one interstitial per gap of seconds on the game clock. The gap is
// 180 s until the remote setting (the text at the Url of row 15 of TBL_Server, fetched through
// the common façade's GetWeb) says otherwise; the first interstitial may come 131 s after the
// control is created, at the earliest.
//
// Created on first use (the game manager creates it once the start-up time attempt has ended;
// an earlier interstitial request creates it too). Main thread only.
#include <cstdint>
#include <memory>
#include <string_view>

namespace ZarPlatform {

class AB_Interstitial {
 public:
  /// The gap while no remote setting has arrived, and the fallback for a bad one.
  static constexpr int64_t kDefaultGap = 180;
  /// The head start at creation: the clock starts as if the last interstitial was this long ago.
  static constexpr int64_t kHeadStart = 50;
  /// The server table row whose Url gives the gap text.
  static constexpr int kGapRow = 15;

  /// The control; the first call creates it and starts the remote fetch.
  static AB_Interstitial& Instance();
  /// Drops the control: the next Instance() starts afresh (tests). A fetch still under way is
  /// ignored when it completes.
  static void Reset();

  /// True when more than gapTime seconds have passed since lastPlayTime. When false, logs the
  /// error line "InterAd leftTime:<elapsed> gapTime:<gap>".
  bool PD_IsInterstitialAd();
  /// Records that an interstitial was shown now.
  void PlayAdSuccess();

  /// The gap from a remote text: split at "," (empty pieces dropped); no piece keeps `current`;
  /// a first piece that is not a 64-bit integer gives 180; a result of 9 or less gives 180.
  static int64_t ParseGapText(std::string_view text, int64_t current);
  /// Applies a fetched text (ParseGapText) and logs "gapTime:<value>".
  void ApplyGapText(std::string_view text);

  /// Whole seconds since 1970 on the game clock (Common::TimeUtil::Now()).
  static int64_t NowSeconds();

  /// Minimum seconds between two interstitials.
  int64_t gapTime = kDefaultGap;
  /// Game-clock second of the last interstitial (creation time - 50 at first).
  int64_t lastPlayTime = 0;

  AB_Interstitial() = default;
  AB_Interstitial(const AB_Interstitial&) = delete;
  AB_Interstitial& operator=(const AB_Interstitial&) = delete;

 private:
  void Init(const std::weak_ptr<AB_Interstitial>& self);
};

}  // namespace ZarPlatform
