#pragma once
// UILoad: the loading screen between the app's start and the home scene (layer Meun). It waits
// for the privacy terms to be accepted and the host's sign-in report, then runs its progress bar
// ("Root/Fill/FillImg", percentage in "Root/Fill/Text") and leaves for the home scene.
//
// The bar: progress += speed · Δt, then speed += acc1 · Δt, every frame while both gates are
// open. speed starts at 0.2 per second and acc1 = 2 · (1 − 3 · speed) / 9, which brings the bar
// to the end after 3 s; an opening advert that is ready (GameModel 102) sets acc1 to 1.
//
// Sign-in reports arrive through PlatformToGame's hooks; the privacy screen (UIPrivatcy) calls
// Privatcy(true) when the player accepts (its stored acceptance, "IsPrivatcy" = 1, counts too:
// the screen notices it on its next frame). SetPrivatcyOpener replaces how it is opened (tests).
#include <functional>
#include <string>

#include "common/core/base_model_event.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "framework/ui/ui_base.h"

namespace Game {

class UILoad : public ZarResFrame::UIBase, public Common::BaseModelEvent {
 public:
  ZAR_UI_CLASS(UILoad)
  ZarResFrame::UILayer UILayer() const override { return ZarResFrame::UILayer::Meun; }

  /// Progress per second when the screen shows.
  static constexpr float kStartSpeed = 0.2f;
  /// Seconds from the end of the bar to the start of the fade to the home scene.
  static constexpr float kLeaveDelay = 1.0f;
  /// Language key of the notice each failed sign-in shows.
  static constexpr const char* kLoginFailedKey = "UILoad_LoginFailed";

  UILoad() = default;
  ~UILoad() override;

  /// True while the loading screen shows (the app façade's start-up window).
  static bool IsShown();

  // --- the host's sign-in reports and the privacy screen
  /// The host signed the player in: the bar may run; hides the login button; opens the privacy
  /// screen when the terms are still not accepted.
  void AuthenticationSuccessful();
  /// The sign-in failed: the bar stops where it is and the login button shows.
  void RefreshLogin();
  /// `ok`: the player accepted the privacy terms; the bar may run and the host starts its store
  /// and sign-in services (once per showing). false changes nothing.
  void Privatcy(bool ok);
  /// The opening advert is ready: logs "ReadyOpenAd" and speeds the bar up (acc1 = 1).
  void ReadyOpenAd();
  /// Leaves for the home scene: tells the host, plays the end animation, fades to "Main" after
  /// kLeaveDelay seconds and closes this screen just before the switch.
  void LoadGameScene();

  /// The login button: asks the host to sign in again and hides itself.
  void LoginClick();

  /// Opens the privacy screen instead of UIPrivatcy. Empty (usual): UIPrivatcy.
  static void SetPrivatcyOpener(std::function<void()> open);

  void UpdateData(int32_t code) override;
  using Common::BaseModelEvent::UpdateData;

  // --- state (read by tests and the automation console)
  float progress = 0;
  float speed = kStartSpeed;
  float acc1 = 0;
  bool isLoadEnd = false;
  bool isGetOpenAd = false;
  bool isPrivatcy = false;
  /// The host reported a successful sign-in (kept across showings).
  inline static bool isAuthentication = false;

  /// The percentage text for `progress`: whole 100 · progress, limited to 0…100, then "%".
  static std::string PercentText(float progress);

 protected:
  void OnInit() override;
  void OnShow() override;
  void OnClose() override;
  void OnUpdate() override;

 private:
  void OpenPrivatcy();
  void SetLoginShown(bool shown);
  void Refresh();
  void RemoveHooks();
  void PlayAnim(bool start);

  eng::CompRef<eng::Image> fillImg;
  eng::CompRef<eng::Label> fillText;
  eng::CompRef<eng::Label> nameText;
  eng::ObjectRef loginBt;
  eng::ObjectRef age;
  int authHook_ = 0;
  int failHook_ = 0;
  bool leaving_ = false;
};

}  // namespace Game
