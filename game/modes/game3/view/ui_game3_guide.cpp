/*
 * Shows the tutorial's current instruction and opens the pause screen. The step is kept in step_,
 * so OnShow can draw it again after the screen was closed.
 */
#include "game/modes/game3/view/ui_game3_guide.h"

#include "common/components/ui_button.h"
#include "framework/ui/ui_mgr.h"
#include "game/modes/game3/view/ui_pause_game3.h"

namespace Game {

void UIGame3Guide::OnInit() {
  if (auto* bt = Find<eng::Button>("Root/PauseBt")) bt->OnClick().AddListener([this] { PauseBt(); });
  for (int i = 1; i <= 3; ++i) FindText<Common::UIText>("Root/Tip/Step" + std::to_string(i));
}

void UIGame3Guide::OnShow() { ShowStep(step_); }

void UIGame3Guide::PauseBt() {
  ZarResFrame::UIMgr::GetUI<UIPauseGame3>().Open([] { ZarResFrame::UIMgr::CloseUI<UIGame3Guide>(); });
}

// The step is stored even if the layout lacks a child. Step 4 matches no instruction and also
// hides the "Tip" parent.
void UIGame3Guide::ShowStep(int step) {
  step_ = step;
  if (eng::GameObject* tip = Find("Root/Tip")) tip->SetActive(step >= 1 && step <= 3);
  for (int i = 1; i <= 3; ++i)
    if (eng::GameObject* o = Find("Root/Tip/Step" + std::to_string(i))) o->SetActive(i == step);
}

}  // namespace Game
