/*
 * Binds the widgets of the Game 5 screen once in OnInit, then keeps the counter and the banner in
 * step with the game. Showing the screen rereads the stored counter and hides the banner, while a
 * milestone during play writes the number it is handed. The label and the banner are held as
 * references and tested before use, so a layout without one of them loses only that part.
 */
#include "game/modes/game5/view/ui_game5.h"

#include <string>

#include "common/components/ui_button.h"
#include "engine/runtime/object_tweens.h"
#include "framework/ui/ui_mgr.h"
#include "game/modes/game5/view/game5_dialogs.h"
#include "game/prefs/game_prefs.h"

namespace Game {

namespace {
constexpr float kPopScale = 1.25f;
constexpr float kPopSeconds = 0.15f;
}  // namespace

void UIGame5::OnInit() {
  FindText<Common::UIText>("Root/Top/TitleText");
  if (auto* bt = Find<eng::Button>("Root/PauseBt")) bt->OnClick().AddListener([this] { PauseBt(); });
  text = Find<eng::Label>("Root/Image/UIText");
  FindText<Common::UIText>("Root/Warning/Text");
  if (eng::GameObject* o = Find("Root/Warning")) warning = o->Ref();
}

void UIGame5::OnShow() {
  RefreshText();
  SetWarning(false);
}

void UIGame5::RefreshText() {
  if (eng::Label* l = text.get()) l->SetText("x" + std::to_string(GamePrefs::Instance().Game5RewardCount()));
}

void UIGame5::MergerNewNum(int num, int rewardCount) {
  if (num <= 10) return;
  isGetGift = true;
  eng::Label* l = text.get();
  if (!l) return;
  l->SetText("x" + std::to_string(rewardCount));
  eng::GameObject* o = &l->Owner();
  // A second milestone within 0.15 s would leave the older tween working on the same scale, so it
  // is stopped before the pop restarts from 1.25.
  eng::KillTweens(o);
  o->SetLocalScale({kPopScale, kPopScale, 1});
  eng::TweenScale(o, 1.0f, kPopSeconds);
}

void UIGame5::SetWarning(bool o) {
  if (eng::GameObject* w = warning.get()) w->SetActive(o);
}

void UIGame5::PauseBt() {
  if (!IsShow()) return;
  // Opening the dialog leaves this screen shown; closing it is left to the callback handed over
  // here.
  ZarResFrame::UIMgr::GetUI<UIPauseGame5>().Open([] { ZarResFrame::UIMgr::CloseUI<UIGame5>(); });
}

}  // namespace Game
