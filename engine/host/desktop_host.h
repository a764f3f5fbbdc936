#pragma once
// The host of the desktop build. It answers every call the game makes of a phone's host with
// what a desktop can do: advert cards in place of adverts, a sign-in that succeeds (or fails when
// told to), analytics in a local file, the store page in the browser, pictures from a file the
// player picks. docs/host.md describes each call and the settings.
#include <sys/types.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/host/desktop_host_settings.h"
#include "engine/host/host.h"
#include "engine/host/host_card_presenter.h"
#include "engine/host/host_messages.h"
#include "engine/host/host_picture.h"

namespace eng {

class DesktopHost : public Host {
 public:
  /// `dataFolder` is the game's writable folder (created when first written); `messages` is
  /// where this host's messages to the game go, and must outlive the host. Settings come from
  /// the environment (DesktopHostSettings::FromEnvironment).
  DesktopHost(std::filesystem::path dataFolder, HostMessages& messages);
  DesktopHost(std::filesystem::path dataFolder, HostMessages& messages, DesktopHostSettings settings);
  /// Ends a file dialog still open, waits for its worker and collects exited browser launchers.
  ~DesktopHost() override;
  DesktopHost(const DesktopHost&) = delete;
  DesktopHost& operator=(const DesktopHost&) = delete;

  /// The calls of the game's host bridge:
  ///  - "PlayRewardedAd" (placement): a rewarded card; "1", or "0" while a card is up.
  ///  - "PlayInterstitialAd" (placement): a closable card; "1", or "0" while a card is up.
  ///  - "PlayBannerAd": "0" (no banners here). "PD_IsGetAdNetwork" (an integer): "1".
  ///  - "InitTapSDK", "LoginAndAuthentication": sign-in, answered by a message kSignInSeconds later.
  ///  - "OpenReview": the store page of the settings in the browser.
  ///  - "GetCameraImage", "GetPhotoImage" ("x,y"): a picture, answered by the message "PhotoImage".
  ///  - "OpenUrl" (an http or https address): "1" when the browser was started (or would have
  ///    been, under PUZZLES_NO_BROWSER), "0" when refused or the launch failed.
  ///  - "LogEvent", the analytics calls and every other method: one analytics line; "".
  std::string Call(const std::string& method, const std::string& arg) override;

  /// Advances the host's clock by the real frame time: the advert cards and the delayed
  /// messages run on it. Also collects exited browser launchers.
  void Update(float realDeltaSeconds) override;

  /// Where advert cards are drawn (the engine's runtime installs one, see host_card.h). Without
  /// a presenter the cards still run their clocks and send their messages, unseen.
  void SetCardPresenter(std::unique_ptr<HostCardPresenter> presenter);
  HostCardPresenter* CardPresenter() const { return presenter_.get(); }

  /// Opens `address` in the system browser with `xdg-open`, the address passed as a single
  /// argument and no shell involved. Only http and https addresses, without spaces or control
  /// characters, are accepted; nothing starts while PUZZLES_NO_BROWSER is set (tests, CI).
  bool OpenUrl(const std::string& address);

  /// Appends {"t": <unix ms>, "method": method, "arg": arg} as one line of AnalyticsPath(). An
  /// `arg` that parses as JSON is stored as that value, anything else as a string (invalid UTF-8
  /// replaced; JSON nested deeper than kMaxEventDepth is kept as text too). Arguments over
  /// kMaxEventBytes are refused. Returns false on failure (logged).
  bool LogEvent(const std::string& method, const std::string& arg);

  /// The card that is up, if any.
  std::optional<HostCardKind> ShowingCard() const;
  /// What the card shows now (meaningful while one is up).
  const HostCardView& CardView() const { return card_.view; }
  /// What the card's close button does: closes the card when its close button is enabled.
  /// False when no card is up or the button is not enabled yet.
  bool CloseCard();
  /// A card that is up takes the back key: it does what the close button does.
  bool Back() override;

  /// Seconds on the host's clock since it was made.
  double Time() const { return clock_; }
  /// True while a file dialog is open for a picture request.
  bool PickingPicture() const { return picking_; }

  /// True for "http://host..." and "https://host..." (scheme in any case) with no whitespace or
  /// control characters, at most kMaxAddressBytes long.
  static bool IsWebAddress(const std::string& address);
  /// Why `address` is refused ("the address has no host"), or null when IsWebAddress holds.
  static const char* RefusalReason(const std::string& address);

  static constexpr size_t kMaxAddressBytes = 8192;
  static constexpr size_t kMaxEventBytes = 16 * 1024;
  static constexpr int kMaxEventDepth = 64;

  /// Length of a rewarded advert's countdown, and how long the card stays after it.
  static constexpr float kRewardedSeconds = 5.0f;
  static constexpr float kRewardedLingerSeconds = 1.5f;
  /// How long an interstitial's close button waits.
  static constexpr float kInterstitialCloseSeconds = 1.0f;
  /// Delays of the sign-in answer and of the messages sent after start.
  static constexpr float kSignInSeconds = 0.5f;
  static constexpr float kUserTypeSeconds = 0.5f;
  static constexpr float kReadyOpenAdSeconds = 1.0f;

  const DesktopHostSettings& Settings() const { return settings_; }
  void SetSettings(DesktopHostSettings settings) { settings_ = std::move(settings); }
  const std::filesystem::path& DataFolder() const { return dataFolder_; }
  /// `<data>/analytics.jsonl`.
  std::filesystem::path AnalyticsPath() const { return dataFolder_ / "analytics.jsonl"; }
  /// `<data>/host_pictures`: where the pictures for the game are written (pick-<n>.png).
  std::filesystem::path PictureFolder() const { return dataFolder_ / "host_pictures"; }
  HostMessages& Messages() { return messages_; }

 private:
  struct Card {
    bool up = false;
    double elapsed = 0;
    bool rewardPosted = false;
    HostCardView view;
  };
  struct Delayed {
    double due = 0;
    HostMessage message;
  };

  void Reap();
  void PostLater(std::string method, std::string arg, float delaySeconds);
  void RunDelayed();

  std::string PlayAd(HostCardKind kind, const std::string& placement);
  void AdvanceCard(float seconds);
  void UpdateCardView();
  void TakeCardDown();

  void SignIn(const std::string& method);
  void OpenReview();
  void RequestPicture(const std::string& method, const std::string& arg);
  /// Scales `source` into the next free pick-<n>.png and posts "PhotoImage"; logs failures.
  void DeliverPicture(const std::filesystem::path& source, PictureSize size);
  void JoinPicker();

  std::filesystem::path dataFolder_;
  HostMessages& messages_;
  DesktopHostSettings settings_;
  std::vector<pid_t> children_;
  double clock_ = 0;
  std::vector<Delayed> delayed_;
  bool signInPending_ = false;
  Card card_;
  std::unique_ptr<HostCardPresenter> presenter_;
  // Picture requests answered by a dialog run on `picker_`; `dialogChild_` is its process.
  std::thread picker_;
  std::atomic<bool> picking_{false};
  std::atomic<pid_t> dialogChild_{0};
  std::mutex pictureMutex_;  // numbering and writing of pick-<n>.png
};

}  // namespace eng
