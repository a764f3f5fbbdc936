#pragma once
// What the desktop host shows in place of a phone's advert: a full-screen card. The host keeps
// the card's clock and decides what it says; a presenter only draws it and reports the close
// button. The engine's runtime provides the presenter that builds the card out of screen
// controls (engine/runtime/host_card.h), which keeps this library free of the world.
#include <functional>
#include <string>

namespace eng {

enum class HostCardKind {
  Rewarded,      ///< a countdown; the reward is earned when it reaches 0
  Interstitial,  ///< a plain card the player closes
};

/// Everything a card shows at one moment.
struct HostCardView {
  HostCardKind kind = HostCardKind::Rewarded;
  std::string title;      ///< "Rewarded advert", "Advert"
  std::string placement;  ///< the placement name the game asked for, shown small
  std::string message;    ///< "Reward in 5 s", "Reward earned!", …
  float progress = 0;     ///< 0..1: how much of the countdown has passed
  bool closeEnabled = true;
  std::string closeText = "Close";
  bool rewardEarned = false;
  bool operator==(const HostCardView&) const = default;
};

class HostCardPresenter {
 public:
  virtual ~HostCardPresenter() = default;
  /// Puts the card up (above every screen, taking every touch). `onClose` is called, on the main
  /// loop, each time the player presses the enabled close button; it may call Hide.
  virtual void Show(const HostCardView& view, std::function<void()> onClose) = 0;
  /// Shows what `view` says now. Only called while the card is up.
  virtual void Refresh(const HostCardView& view) = 0;
  /// Takes the card down; onClose is not called again. Harmless when nothing is up.
  virtual void Hide() = 0;
};

}  // namespace eng
