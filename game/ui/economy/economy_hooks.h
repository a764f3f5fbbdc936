#pragma once
// Where the economy dialogs reach screens that live elsewhere: the home screen's coin flight and
// gift button, and the in-game screen's hint count. The home and in-game screens set these when
// they exist; until then the coin flight just tells the coin labels to redraw and the other two
// do nothing.
#include <functional>

namespace Game {

struct EconomyHooks {
  /// Flies `count` coin icons into the home screen's coin counter. Default: GameModel's
  /// RefreshCoins event.
  static std::function<void(int count)>& FlyCoinHook();
  /// Redraws the home screen's gift button (hidden once today's gift is collected).
  static std::function<void()>& RefreshGiftHook();
  /// Redraws the in-game screen's hint count.
  static std::function<void()>& RefreshPropsHook();

  /// Each hook, or its default when unset.
  static void FlyCoin(int count);
  static void RefreshGift();
  static void RefreshProps();
  /// Puts the defaults back (tests).
  static void Reset();
};

/// Adds UIGoodsAd, UIGift and UIPropsBuy to the screen directory.
void RegisterEconomyScreens();

}  // namespace Game
