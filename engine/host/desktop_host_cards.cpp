// The advert cards of the desktop host: their clocks, what they say and when they pay.
#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/host/desktop_host.h"

namespace eng {
namespace {

// Frame times add up to a whole second only within rounding.
constexpr double kSlack = 1e-6;

}  // namespace

// Swaps presenters without disturbing the card's clock. The old one hides the card before it is
// destroyed, and the new one shows it in its present state.
void DesktopHost::SetCardPresenter(std::unique_ptr<HostCardPresenter> presenter) {
  if (card_.up && presenter_) presenter_->Hide();
  presenter_ = std::move(presenter);
  if (card_.up && presenter_) presenter_->Show(card_.view, [this] { CloseCard(); });
}

std::optional<HostCardKind> DesktopHost::ShowingCard() const {
  if (!card_.up) return std::nullopt;
  return card_.view.kind;
}

std::string DesktopHost::PlayAd(HostCardKind kind, const std::string& placement) {
  const char* what = kind == HostCardKind::Rewarded ? "rewarded advert" : "interstitial";
  if (card_.up) {
    LogInfo(std::string("host: no ") + what + " for \"" + placement + "\": another advert card is up");
    return kHostFalse;
  }
  card_ = Card{};
  card_.up = true;
  card_.view.kind = kind;
  card_.view.title = kind == HostCardKind::Rewarded ? "Rewarded advert" : "Advert";
  card_.view.placement = placement;
  // Fills the view before it is first shown: "Reward in 5 s" with closing enabled, or "Close in 1
  // s" with it disabled.
  UpdateCardView();
  LogInfo(std::string("host: showing a ") + what + " card for \"" + placement + "\"");
  if (presenter_) presenter_->Show(card_.view, [this] { CloseCard(); });
  return kHostTrue;
}

void DesktopHost::AdvanceCard(float seconds) {
  if (!card_.up) return;
  card_.elapsed += seconds;
  if (card_.view.kind == HostCardKind::Rewarded) {
    // The flag makes the reward go out once per card, however many frames follow during the
    // linger.
    if (!card_.rewardPosted && card_.elapsed + kSlack >= kRewardedSeconds) {
      card_.rewardPosted = true;
      LogInfo("host: rewarded advert \"" + card_.view.placement + "\" watched to the end");
      messages_.Post("RewardAdSuccess", card_.view.placement);
    }
    // Due at 6.5 s. A single step of 7 s passes both tests, so the reward is still posted before
    // the card goes.
    if (card_.rewardPosted && card_.elapsed + kSlack >= kRewardedSeconds + kRewardedLingerSeconds) {
      TakeCardDown();
      return;
    }
  }
  const HostCardView before = card_.view;
  UpdateCardView();
  // During the linger nothing in the view changes after the first update, so the presenter is left
  // alone.
  if (presenter_ && !(before == card_.view)) presenter_->Refresh(card_.view);
}

void DesktopHost::UpdateCardView() {
  HostCardView& v = card_.view;
  const double t = card_.elapsed;
  if (v.kind == HostCardKind::Rewarded) {
    v.progress = static_cast<float>(std::clamp(t / kRewardedSeconds, 0.0, 1.0));
    v.rewardEarned = card_.rewardPosted;
    v.closeEnabled = true;  // closing early is allowed; it only forfeits the reward
    if (card_.rewardPosted) {
      v.message = "Reward earned!";
    } else {
      // Rounds up, so the count reads 5 at the start, 4 from 1 s on and 1 for the last second. The
      // slack keeps a sum just short of a whole second from showing the old number.
      int left = static_cast<int>(std::ceil(kRewardedSeconds - t - kSlack));
      v.message = "Reward in " + std::to_string(std::max(left, 1)) + " s";
    }
    v.closeText = "Close";
  } else {
    v.progress = static_cast<float>(std::clamp(t / kInterstitialCloseSeconds, 0.0, 1.0));
    v.closeEnabled = t + kSlack >= kInterstitialCloseSeconds;
    v.rewardEarned = false;
    if (v.closeEnabled) {
      v.message = "Thanks for watching";
    } else {
      int left = static_cast<int>(std::ceil(kInterstitialCloseSeconds - t - kSlack));
      v.message = "Close in " + std::to_string(std::max(left, 1)) + " s";
    }
    v.closeText = "Close";
  }
}

// Goes by the flag from the last UpdateCardView, so the button and this check agree.
bool DesktopHost::CloseCard() {
  if (!card_.up || !card_.view.closeEnabled) return false;
  if (card_.view.kind == HostCardKind::Rewarded && !card_.rewardPosted) {
    LogInfo("host: rewarded advert \"" + card_.view.placement + "\" closed early: no reward");
  }
  TakeCardDown();
  return true;
}

// Returns true even when the card stays up: at 0.4 s an interstitial refuses to close but still
// takes the key.
bool DesktopHost::Back() {
  if (!card_.up) return false;
  CloseCard();
  return true;
}

void DesktopHost::TakeCardDown() {
  // Cleared before Hide, so a close request arriving from the presenter meanwhile finds no card.
  card_.up = false;
  if (presenter_) presenter_->Hide();
}

}  // namespace eng
