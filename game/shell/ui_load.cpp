#include "game/shell/ui_load.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "build_settings.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/runtime/object_tweens.h"
#include "engine/ui/selectable.h"
#include "framework/ui/ui_mgr.h"
#include "framework/ui/ui_notice.h"
#include "game/core/game_model.h"
#include "game/platform/platform_to_game.h"
#include "game/prefs/game_prefs.h"
#include "game/scene/transition.h"
#include "game/ui/side/ui_privatcy.h"
#include "platform/bridge/game_to_platform.h"

namespace Game {

namespace {

std::function<void()>& PrivatcyOpener() {
  static std::function<void()> open;
  return open;
}

// The screen object, if the manager in charge has made one (never creates it).
UILoad* Existing() {
  const auto& all = ZarResFrame::UIMgr::AllUI();
  auto it = all.find(UILoad::kName);
  return it == all.end() ? nullptr : dynamic_cast<UILoad*>(it->second.get());
}

}  // namespace

// Covers destruction without a preceding OnClose; after one, the handles are already zero and
// nothing happens.
UILoad::~UILoad() { RemoveHooks(); }

bool UILoad::IsShown() {
  UILoad* ui = Existing();
  return ui && ui->IsShow();
}

void UILoad::SetPrivatcyOpener(std::function<void()> open) { PrivatcyOpener() = std::move(open); }

std::string UILoad::PercentText(float progress) {
  // Rounding down keeps 0.999 at 99%, so 100% appears only when the bar is full. The last frame
  // may overshoot, and the clamp turns 1.02 into 100%.
  float percent = std::clamp(std::floor(100.0f * progress), 0.0f, 100.0f);
  return std::to_string(static_cast<int>(percent)) + "%";
}

void UILoad::OnInit() {
  fillImg = Find<eng::Image>("Root/Fill/FillImg");
  fillText = Find<eng::Label>("Root/Fill/Text");
  nameText = Find<eng::Label>("Root/Text");
  if (eng::GameObject* o = Find("Root/Login")) loginBt = o->Ref();
  if (eng::GameObject* o = Find("Root/age")) age = o->Ref();
  if (auto* bt = Find<eng::Button>(game(), "Root/Login", true))
    bt->OnClick().AddListener([this] { LoginClick(); });
}

void UILoad::OnShow() {
  isLoadEnd = false;
  isPrivatcy = false;
  leaving_ = false;
  progress = 0;
  speed = kStartSpeed;
  // Solves 3 · speed + acc1 · 3² / 2 = 1 for acc1, so speed must be set first. With 0.2 it gives 2
  // · 0.4 / 9 ≈ 0.089, and the two parts of the distance are 0.6 and 0.4.
  acc1 = 2.0f * (1.0f - 3.0f * speed) / 9.0f;
  SetIsUpdate(true);
  PlayAnim(true);
  if (eng::GameObject* a = age.get()) a->SetActive(true);
  // One product name ships with the build; it stands for both the Chinese and the English one.
  if (eng::Label* t = nameText.get()) t->SetText(BuildSettings::kProductName);
  Refresh();

  GameModel::Instance().RegisterDataUpdate(this);
  // Drops subscriptions left by a showing that was not closed, so that one report isn't handled
  // twice.
  RemoveHooks();
  authHook_ = PlatformToGame::OnAuthenticationSuccessful().Add([] {
    if (UILoad* ui = Existing(); ui && ui->IsShow()) ui->AuthenticationSuccessful();
  });
  failHook_ = PlatformToGame::OnLoginFail().Add([] {
    if (UILoad* ui = Existing(); ui && ui->IsShow()) ui->RefreshLogin();
  });
  // A report that came before the screen: the button shows only after a failure.
  SetLoginShown(PlatformToGame::SignInState() == PlatformToGame::SignIn::NotSignedIn && !isAuthentication);

  // Must come after isPrivatcy is reset above, because Privatcy returns early while that flag is
  // still true.
  if (GamePrefs::Instance().IsPrivatcy()) {
    Privatcy(true);
  } else {
    OpenPrivatcy();
  }
}

void UILoad::OnClose() {
  GameModel::Instance().UnRegisterDataUpdate(this);
  RemoveHooks();
}

void UILoad::RemoveHooks() {
  if (authHook_) PlatformToGame::OnAuthenticationSuccessful().Remove(authHook_);
  if (failHook_) PlatformToGame::OnLoginFail().Remove(failHook_);
  // Zero stands for no subscription, which lets RemoveHooks be called any number of times.
  authHook_ = failHook_ = 0;
}

void UILoad::OnUpdate() {
  // The privacy screen stores the acceptance; that is enough even when it was opened without a
  // callback to this screen.
  if (!isPrivatcy && GamePrefs::Instance().IsPrivatcy()) Privatcy(true);
  // A shut gate freezes both progress and speed, so the bar resumes from where it stopped.
  // isLoadEnd keeps the end from being handled again on later frames.
  if (!isAuthentication || !isPrivatcy || isLoadEnd) return;
  if (progress < 1) {
    const float dt = eng::World::Current() ? eng::World::Current()->GetTime().deltaTime : 0.0f;
    // Progress uses the speed from before this frame's increase, so it lags slightly behind the
    // exact curve: with frames of 0.1 s it stands near 0.987 after 3 s and fills on the next
    // frame.
    progress += speed * dt;
    speed += acc1 * dt;
    Refresh();
  }
  // Tested apart from the block above, so the frame that fills the bar also starts the departure.
  if (progress >= 1) {
    isLoadEnd = true;
    LoadGameScene();
  }
}

void UILoad::Refresh() {
  if (eng::Label* t = fillText.get()) t->SetText(PercentText(progress));
  if (eng::Image* img = fillImg.get()) img->SetFillAmount(progress);
}

void UILoad::AuthenticationSuccessful() {
  isAuthentication = true;
  SetLoginShown(false);
  if (!isPrivatcy) OpenPrivatcy();
}

void UILoad::RefreshLogin() {
  isAuthentication = false;
  SetLoginShown(true);
  // Each failure says so: the button alone would look like the same screen as before the try.
  ZarResFrame::UIMgr::GetUI<ZarResFrame::UINotice>().Open(kLoginFailedKey);
}

void UILoad::LoginClick() {
  ZarPlatform::GameToPlatform::Instance().LoginAndAuthentication();
  SetLoginShown(false);
}

void UILoad::Privatcy(bool ok) {
  // Acceptance can arrive twice, from the privacy screen's callback and from the stored value read
  // in OnUpdate; the flag lets InitTapSDK run for the first only.
  if (!ok || isPrivatcy) return;
  isPrivatcy = true;
  ZarPlatform::GameToPlatform::Instance().InitTapSDK();
}

void UILoad::ReadyOpenAd() {
  eng::LogInfo("ReadyOpenAd");
  isGetOpenAd = true;
  // Progress and speed carry on from their current values. Set at the very start, the bar would
  // fill in about 1.23 s, since 0.2 · t + t² / 2 reaches 1 there.
  acc1 = 1;
}

void UILoad::UpdateData(int32_t code) {
  if (code == static_cast<int32_t>(GameModel::ENotice::Ready_OpenAd)) ReadyOpenAd();
}

void UILoad::LoadGameScene() {
  if (leaving_) return;
  leaving_ = true;
  ZarPlatform::GameToPlatform::Instance().EnterGame();
  eng::LogInfo("LoadGameScene");
  PlayAnim(false);
  Wait(kLeaveDelay, [] {
    Transition::LoadScene(SceneType::Main, [] {
      if (UILoad* ui = Existing()) ui->Close();
    });
  });
}

void UILoad::OpenPrivatcy() {
  // A replacement opener gets no callback from here; its acceptance is noticed through the stored
  // value in OnUpdate.
  if (const auto& open = PrivatcyOpener()) {
    open();
    return;
  }
  auto& privacy = ZarResFrame::UIMgr::GetUI<UIPrivatcy>();
  // Assigned before Open, so the callback is in place by the time the player can accept.
  privacy.onAccepted = [] {
    if (UILoad* ui = Existing()) ui->Privatcy(true);
  };
  privacy.Open();
}

void UILoad::SetLoginShown(bool shown) {
  if (eng::GameObject* bt = loginBt.get()) bt->SetActive(shown);
}

// "LoadStart": the title settles in and the bar grows from its centre; "LoadEnd": the bar and
// the login button shrink away, leaving the title for the fade.
void UILoad::PlayAnim(bool start) {
  eng::GameObject* title = Find(game(), "Root/Text", true);
  eng::GameObject* fill = Find(game(), "Root/Fill", true);
  if (start) {
    if (title) {
      title->SetLocalScale({0.85f, 0.85f, 1});
      eng::TweenScale(title, 1.0f, 0.35f);
    }
    if (fill) {
      // Sets the starting scale outright, because the end animation of an earlier showing leaves
      // the bar shrunk to 0.
      fill->SetLocalScale({0.6f, 1, 1});
      eng::TweenScale(fill, 1.0f, 0.35f);
    }
    return;
  }
  if (fill) eng::TweenScale(fill, 0.0f, 0.3f);
  if (eng::GameObject* bt = loginBt.get()) eng::TweenScale(bt, 0.0f, 0.3f);
}

}  // namespace Game
