#include "game/ui/side/ui_privatcy.h"

#include "common/components/ui_button.h"
#include "engine/core/log.h"
#include "framework/ui/ui_mgr.h"
#include "framework/ui/ui_notice.h"
#include "game/prefs/game_prefs.h"
#include "game/ui/side/page_opener.h"
#include "game/ui/side/side_screens.h"

namespace Game {

namespace {
constexpr int kPrivacyRowConsent = 12;
}

void UIPrivatcy::OnInit() {
  FindText<Common::UIText>("Root/Image/TitleText");
  toggle_ = Find<eng::Toggle>("Root/Image/Toggle");
  eng::GameObject* needTick = Find(game(), "Root/Image/NeedTick", true);
  needTick_ = needTick ? needTick->Ref() : eng::ObjectRef{};
  if (eng::GameObject* hint = needTick_.get()) hint->SetActive(false);
  // The reminder goes once the box is ticked.
  if (toggle_)
    toggle_->OnValueChanged().AddListener([this](bool on) {
      if (eng::GameObject* hint = needTick_.get(); hint && on) hint->SetActive(false);
    });
  if (auto* ok = Find<eng::Button>("Root/Image/okBt")) ok->OnClick().AddListener([this] { OkClick(); });
  if (auto* no = Find<eng::Button>("Root/Image/noBt")) no->OnClick().AddListener([this] { NoClick(); });
  if (auto* link = Find<eng::Button>("Root/Image/Toggle/Label/Bt"))
    link->OnClick().AddListener([this] { PolicyClick(); });
}

void UIPrivatcy::OnShow() {}

void UIPrivatcy::OkClick() {
  eng::LogInfo("OK");
  if (!toggle_ || !toggle_->IsOn()) {
    // A keyed form of the original message, so it reads in the player's language. The notice's
    // layer lies below this dialog's, so the card repeats it where the player looks.
    ZarResFrame::UIMgr::GetUI<ZarResFrame::UINotice>().Open("UIPrivatcy_NeedTick");
    if (eng::GameObject* hint = needTick_.get()) hint->SetActive(true);
    return;
  }
  GamePrefs::Instance().SetIsPrivatcy(1);
  ZarResFrame::UINotice::Dismiss();  // the reminder to tick the box has had its moment
  if (onAccepted) onAccepted();
  Close();
}

void UIPrivatcy::NoClick() {
  eng::LogInfo("no");
  QuitApplication();
}

void UIPrivatcy::PolicyClick() { PageOpener::OpenServerRow(kPrivacyRowConsent); }

}  // namespace Game
