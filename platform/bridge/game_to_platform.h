#pragma once
// The game's calls into the native host. Every operation is one eng::Host::Call with a method
// name and one text argument:
//
//   no argument      ""                 a text      as it is
//   an int           decimal text       a boolean   "1" / "0"
//   two ints         "512,512"          two texts   a JSON array ["log","http://…"]
//
// Boolean answers are "1" (true) and anything else (false). The host is the running engine's
// (eng::Engine::Current()->GetHost()) unless one is set with SetHost; with neither, a call is
// logged as an error and answers false or "".
//
//   ZarPlatform::GameToPlatform::Instance().PlayRewardedAd("Props_Hint");
//
// Diagnostic lines: the operations below write their lines through Log(), which honours the
// switch of SetLogEnabled. EnterGameView turns that switch off for the rest of the run (the
// game's own chatter is not wanted in a shipped build). Errors and warnings always go to the
// engine's log: they are never silenced by this switch.
//
// Main thread only.
#include <string>
#include <string_view>
#include <vector>

#include "engine/host/host.h"
#include "platform/bridge/ad_type.h"

namespace ZarPlatform {

class GameToPlatform {
 public:
  /// The bridge, created on first use; lives for the run.
  static GameToPlatform& Instance();

  GameToPlatform(const GameToPlatform&) = delete;
  GameToPlatform& operator=(const GameToPlatform&) = delete;

  // --- where calls go
  /// Sends every later call to `host` (not owned; it must outlive its use). nullptr returns to
  /// the running engine's host.
  void SetHost(eng::Host* host) { host_ = host; }
  /// The host in force, or nullptr when there is none (no host set and no engine running).
  eng::Host* GetHost() const;

  // --- diagnostic lines
  /// Switches the game's diagnostic lines on or off (on at start; off after EnterGameView).
  void SetLogEnabled(bool enabled) { logEnabled_ = enabled; }
  bool LogEnabled() const { return logEnabled_; }
  /// Writes `line` to the engine's log at information level while the switch is on. The advert
  /// and receiver code of the game write their diagnostic lines here too.
  void Log(std::string_view line) const;

  // --- start-up
  /// "EnterGameView": the game view is up. Afterwards the diagnostic lines are switched off.
  void EnterGameView();
  /// "EnterGame": the home scene starts loading.
  void EnterGame();
  /// "GameInitEnd": the game manager has started.
  void GameInitEnd();

  // --- adverts
  /// True when an advert of `adType` can be shown. A true answer is remembered for the run
  /// (`adTypes`) and the host is not asked again; a false one is asked again next time.
  bool PD_IsGetAdNetwork(AdType adType);
  /// "PlayInterstitialAd" with the placement name: true when an interstitial is being shown.
  bool PlayInterstitialAd(std::string_view placement);
  /// "PlayRewardedAd" with the placement name: true when a rewarded advert is starting (the
  /// reward itself comes back later as the message "RewardAdSuccess").
  bool PlayRewardedAd(std::string_view placement);
  /// "PlayBannerAd" with "1" for the top of the screen, "0" for the bottom; the answer is ignored.
  /// Logs "PlayBannerAd Click".
  void PlayBannerAd(bool IsTop);
  /// "ShowMediationDebugger" (developer panel).
  void ShowMediationDebugger();

  // --- device and analytics
  /// "Vibrate" with the milliseconds (50, 100). Logs "Vibrate <l>".
  void Vibrate(int l);
  /// "AFLog" with an analytics event name. Logs "AF:<str>".
  void AFLog(std::string_view str);
  /// A local line only; nothing reaches the host. `level` is the player's total star count.
  void MyLog(std::string_view type, std::string_view name, std::string_view value, int level);
  void MyLog(std::string_view type, std::string_view name, int value, int level);
  /// "SetPlatformUrl" with ["<value>","<url>"]. Logs "SetPlatformUrl = <url>".
  void SetPlatformUrl(std::string_view value, std::string_view url);
  /// "OpenReview": the store's review page. Logs "Zar ToGooleComment <package>".
  void ToGooleComment();
  /// "GetCameraImage" / "GetPhotoImage" with "<outputX>,<outputY>": the host takes or picks a
  /// picture of that size and sends it back as the message "PhotoImage".
  void GetCameraImage(int outputX, int outputY);
  void GetPhotoImage(int outputX, int outputY);
  /// "LoginAndAuthentication", "InitTapSDK": sign-in and the sign-in service's start.
  void LoginAndAuthentication();
  void InitTapSDK();
  /// "Log_Upload": a log entry; "LogOnly_Upload": a one-time event name.
  void Log_Upload(std::string_view str);
  void LogOnly_Upload(std::string_view str);

  // --- generic forms (developer panel)
  /// Calls `method` with no argument; the answer is dropped.
  void Call(std::string_view method);
  /// Calls `method` with `args`: none as "", one as it is, more as a JSON array of texts.
  void Call(std::string_view method, const std::vector<std::string>& args);
  /// Calls `method` with no argument and answers its boolean answer.
  bool CallBool(std::string_view method);

  /// Advert kinds the host has answered "available" for this run, in the order first answered.
  std::vector<AdType> adTypes;

  /// Back to the state at process start: cache empty, diagnostic lines on, engine's host. Tests
  /// call it between cases.
  void Reset();

 private:
  GameToPlatform() = default;
  /// One host call; "" with an error when there is no host.
  std::string Send(std::string_view method, const std::string& arg);

  eng::Host* host_ = nullptr;
  bool logEnabled_ = true;
};

}  // namespace ZarPlatform
