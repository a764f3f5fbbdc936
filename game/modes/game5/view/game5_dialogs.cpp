/*
 * Wires the buttons of Game 5's pop-ups and carries out what they choose: load a scene, pay coins
 * or ask for an advert. Open stores the caller's action, and the scene buttons run it when the
 * load calls back, just before the screen closes. The leaving_ flag bars further taps from the
 * start of a load until OnShow clears it. The gift screen pays through short-lived sessions, with
 * showing_ and alive_ telling a late reward whether its showing still stands.
 */
#include "game/modes/game5/view/game5_dialogs.h"

#include <string>

#include "common/components/ui_button.h"
#include "framework/ui/ui_mgr.h"
#include "game/modes/game5/view/game5_shell_session.h"
#include "game/modes/game5/view/ui_game5.h"
#include "game/scene/transition.h"
#include "game/ui/result/screen_directory.h"

namespace Game {

namespace {

// A path without a button is passed over silently, so the screen still opens but that choice does
// nothing.
void Bind(ZarResFrame::UIScreen& ui, const char* path, std::function<void()> fn) {
  if (auto* bt = ui.Find<eng::Button>(path)) bt->OnClick().AddListener(std::move(fn));
}

// Taken before it runs: the action may open the screen again with a new one.
void RunOnce(std::function<void()>& action) {
  auto fn = std::move(action);
  action = nullptr;
  // Empty when the screen was opened by name or the action has already run.
  if (fn) fn();
}

}  // namespace

// ---- game over ---------------------------------------------------------------------------------

void UIGameOver5::OnInit() {
  FindText<Common::UIText>("Root/TitleText");
  FindText<Common::UIText>("Root/Content");
  FindText<Common::UIText>("Root/RestartBt/Label");
  text = Find<eng::Label>("Root/Text");
  Bind(*this, "Root/RestartBt", [this] { RestartBt(); });
}

void UIGameOver5::Open(int c, std::function<void()> a) {
  count = c;
  action = std::move(a);
  UIBase_Size::Open();
  if (eng::Label* l = text.get()) l->SetText("x" + std::to_string(count));
}

void UIGameOver5::RestartBt() {
  if (!IsShow() || leaving_) return;
  leaving_ = true;
  Transition::LoadScene(SceneType::Game5, [this] {
    RunOnce(action);
    Close();
  });
}

// ---- pause -------------------------------------------------------------------------------------

void UIPauseGame5::OnInit() {
  FindText<Common::UIText>("Root/TitleText");
  for (const char* label : {"Root/ContinueBt/Label", "Root/RestartBt/Label", "Root/HomeBt/Label"})
    FindText<Common::UIText>(label);
  Bind(*this, "Root/HomeBt", [this] { HomeBt(); });
  Bind(*this, "Root/ContinueBt", [this] { ContinueBt(); });
  Bind(*this, "Root/RestartBt", [this] { RestartBt(); });
}

void UIPauseGame5::Open(std::function<void()> a) {
  action = std::move(a);
  UIBase_Size::Open();
}

void UIPauseGame5::ContinueBt() {
  if (!IsShow() || leaving_) return;
  Close();
}

void UIPauseGame5::HomeBt() { Leave(false); }

void UIPauseGame5::RestartBt() {
  // The same guard in Leave comes too late here: without this one, a second tap during the load
  // would ask for another interstitial.
  if (!IsShow() || leaving_) return;
  Game5ShellSession().PlayInterstitial(Game5Interstitial::Restart);
  Leave(true);
}

void UIPauseGame5::Leave(bool restart) {
  if (!IsShow() || leaving_) return;
  leaving_ = true;
  Transition::LoadScene(restart ? SceneType::Game5 : SceneType::Main, [this] {
    RunOnce(action);
    Close();
  });
}

// ---- gift --------------------------------------------------------------------------------------

void UIGiftGame5::OnInit() {
  FindText<Common::UIText>("Root/TitleText");
  FindText<Common::UIText>("Root/Content");
  FindText<Common::UIText>("Root/GetBt/Label");
  FindText<Common::UIText>("Root/AdBt/Label");
  if (auto* l = Find<eng::Label>("Root/GetBt/CountText")) l->SetText("+" + std::to_string(coinCount));
  // Must match what AdBt pays: 500 for the plain gift gives "+1000" here.
  if (auto* l = Find<eng::Label>("Root/AdBt/CountText")) l->SetText("+" + std::to_string(2 * coinCount));
  Bind(*this, "Root/GetBt", [this] { GetBt(); });
  Bind(*this, "Root/AdBt", [this] { AdBt(); });
  Bind(*this, "Root/CloseBt", [this] {
    if (IsShow()) Close();
  });
}

void UIGiftGame5::GetBt() {
  if (!IsShow()) return;
  Game5ShellSession session;
  session.AddCoins(coinCount);
  Close();
  session.PlayInterstitial(Game5Interstitial::UIGift5);
}

void UIGiftGame5::AdBt() {
  if (!IsShow()) return;
  const int showing = showing_;
  // The screen holds the one strong pointer, so this one expires when the screen is destroyed
  // while the advert runs.
  std::weak_ptr<int> alive = alive_;
  Game5ShellSession().PlayRewardedAd(Game5Rewarded::GiftGame5, [this, showing, alive] {
    // The expiry test comes first because the others read this object's members. If showing 1
    // asked for the advert and the screen has since been reopened, showing_ is 2 and the reward is
    // dropped.
    if (alive.expired() || showing != showing_ || !IsShow()) return;
    Game5ShellSession().AddCoins(2 * coinCount);
    Close();
  });
}

void RegisterGame5Screens() {
  using ZarResFrame::UIMgr;
  ScreenDirectory::Add(UIGame5::kName, [] { UIMgr::OpenUI<UIGame5>(); });
  // Opened by name, the screens get empty actions, which RunOnce skips.
  ScreenDirectory::Add(UIGameOver5::kName, [] { UIMgr::GetUI<UIGameOver5>().Open(0, {}); });
  ScreenDirectory::Add(UIPauseGame5::kName, [] { UIMgr::GetUI<UIPauseGame5>().Open({}); });
  ScreenDirectory::Add(UIGiftGame5::kName, [] { UIMgr::GetUI<UIGiftGame5>().Open(); });
}

}  // namespace Game
