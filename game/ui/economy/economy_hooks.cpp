/*
 * Keeps three replaceable callbacks and calls them for the economy dialogs, so those dialogs can
 * reach other screens without including them. With an empty hook, FlyCoin falls back to the
 * RefreshCoins event, while the gift and hint calls do nothing. RegisterEconomyScreens stores an
 * opener for each dialog under its kName, and a dialog is fetched only when its opener runs.
 */
#include "game/ui/economy/economy_hooks.h"

#include "framework/ui/ui_mgr.h"
#include "game/core/game_model.h"
#include "game/ui/economy/ui_gift.h"
#include "game/ui/economy/ui_goods_ad.h"
#include "game/ui/economy/ui_props_buy.h"
#include "game/ui/result/screen_directory.h"

namespace Game {

namespace {
void DefaultFlyCoin(int) { GameModel::Instance().DataUpdate(GameModel::ENotice::RefreshCoins); }
}  // namespace

std::function<void(int)>& EconomyHooks::FlyCoinHook() {
  // Constructed on the first call, so a hook set during static initialisation of another file does
  // not depend on initialisation order.
  static std::function<void(int)> hook = DefaultFlyCoin;
  return hook;
}

std::function<void()>& EconomyHooks::RefreshGiftHook() {
  static std::function<void()> hook;
  return hook;
}

std::function<void()>& EconomyHooks::RefreshPropsHook() {
  static std::function<void()> hook;
  return hook;
}

void EconomyHooks::FlyCoin(int count) {
  if (auto& hook = FlyCoinHook()) {
    hook(count);
  } else {
    DefaultFlyCoin(count);
  }
}

void EconomyHooks::RefreshGift() {
  if (auto& hook = RefreshGiftHook()) hook();
}

void EconomyHooks::RefreshProps() {
  if (auto& hook = RefreshPropsHook()) hook();
}

void EconomyHooks::Reset() {
  FlyCoinHook() = DefaultFlyCoin;
  RefreshGiftHook() = nullptr;
  RefreshPropsHook() = nullptr;
}

void RegisterEconomyScreens() {
  ScreenDirectory::Add(UIGoodsAd::kName,
                       [] { ZarResFrame::UIMgr::GetUI<UIGoodsAd>().Open(GoodsType::Coin); });
  ScreenDirectory::Add(UIGift::kName, [] { ZarResFrame::UIMgr::OpenUI<UIGift>(); });
  ScreenDirectory::Add(UIPropsBuy::kName, [] { ZarResFrame::UIMgr::OpenUI<UIPropsBuy>(); });
}

}  // namespace Game
