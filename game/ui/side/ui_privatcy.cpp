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
  if (auto* ok = Find<eng::Button>("Root/Image/okBt")) ok->OnClick().AddListener([this] { OkClick(); });
  if (auto* no = Find<eng::Button>("Root/Image/noBt")) no->OnClick().AddListener([this] { NoClick(); });
  if (auto* link = Find<eng::Button>("Root/Image/Toggle/Label/Bt")) link->OnClick().AddListener([this] { PolicyClick(); });
}

void UIPrivatcy::OnShow() {}

void UIPrivatcy::OkClick() {
  eng::LogInfo("OK");
  if (!toggle_ || !toggle_->IsOn()) {
    // A keyed form of the original message, so it reads in the player's language.
    ZarResFrame::UIMgr::GetUI<ZarResFrame::UINotice>().Open("UIPrivatcy_NeedTick");
    return;
  }
  GamePrefs::Instance().SetIsPrivatcy(1);
  if (onAccepted) onAccepted();
  Close();
}

void UIPrivatcy::NoClick() {
  eng::LogInfo("no");
  QuitApplication();
}

void UIPrivatcy::PolicyClick() { PageOpener::OpenServerRow(kPrivacyRowConsent); }

}  // namespace Game
