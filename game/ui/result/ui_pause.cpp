/*
 * Runs the pause screen's two exits. Open stores one callback for each, and the button that is
 * pressed uses up its own: continuing closes at once and then calls back, while leaving starts a
 * scene load and finishes inside its callback.
 */
#include "game/ui/result/ui_pause.h"

#include <memory>

#include "common/components/ui_button.h"
#include "game/prefs/game_prefs.h"
#include "game/scene/transition.h"
#include "game/shell/game_mgr.h"

namespace Game {

void UIPause::OnInit() {
  FindText<Common::UIText>("Root/TitleText");
  if (auto* bt = Find<eng::Button>("Root/ContinueBt")) bt->OnClick().AddListener([this] { ContinueBt(); });
  if (auto* bt = Find<eng::Button>("Root/HomeBt")) bt->OnClick().AddListener([this] { HomeBt(); });
}

void UIPause::Open(std::function<void()> onHome, std::function<void()> onContinue) {
  // Stored before the base Open, so both are in place when the screen appears.
  action = std::move(onHome);
  action_close = std::move(onContinue);
  UIBase_Size::Open();
}

void UIPause::ContinueBt() {
  if (!IsShow()) return;
  Close();
  // Taken first: the callback may open the screen again with new ones.
  auto onContinue = std::move(action_close);
  // A moved-from std::function has an unspecified value, so it is emptied explicitly.
  action_close = nullptr;
  if (onContinue) onContinue();
}

void UIPause::HomeBt() {
  if (!IsShow()) return;
  GameMgr::toLevel = GamePrefs::Instance().chooseLevel;
  Transition::LoadScene(SceneType::Main, [this] {
    GameMgr::isWin = false;
    auto onHome = std::move(action);
    action = nullptr;
    if (onHome) onHome();
    Close();
  });
}

}  // namespace Game
