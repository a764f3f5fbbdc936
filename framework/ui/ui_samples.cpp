/*
 * Sets up the sample pop-ups' controls when their views are initialised; animation and hiding come
 * from UIBase_Size.
 */
#include "framework/ui/ui_samples.h"

#include "engine/ui/selectable.h"

namespace ZarResFrame {

namespace {
// "Root/CloseBt" closes; so does an optional "Root/OkBt".
void WireClose(UIBase_Size& ui) {
  // The listener keeps a reference to the screen, so it must not fire after the screen is freed.
  if (auto* close = ui.Find<eng::Button>("Root/CloseBt")) close->OnClick().AddListener([&ui] { ui.Close(); });
  if (auto* ok = ui.Find<eng::Button>(ui.game(), "Root/OkBt", true))
    ok->OnClick().AddListener([&ui] { ui.Close(); });
}
}  // namespace

void UIMy::OnInit() {
  if (auto* title = FindText<Common::UIText>("Root/TitleText")) title->SetText(std::string(kName));
  WireClose(*this);
}

void UIMany::OnInit() { WireClose(*this); }

}  // namespace ZarResFrame
