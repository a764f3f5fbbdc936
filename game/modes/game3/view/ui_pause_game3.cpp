/*
 * Offers continue, home and restart over a Game 3 screen. Home and restart both go through Leave,
 * which starts the scene change and, in its callback, runs the opener's action and closes this
 * screen. leaving_ blocks further presses in between.
 */
#include "game/modes/game3/view/ui_pause_game3.h"

#include "common/components/ui_button.h"
#include "game/appface/app_face_mgr.h"
#include "game/prefs/game_prefs.h"
#include "game/scene/transition.h"
#include "platform/ads/ad_types.h"

namespace Game {

void UIPauseGame3::OnInit() {
  FindText<Common::UIText>("Root/TitleText");
  if (auto* bt = Find<eng::Button>("Root/HomeBt")) bt->OnClick().AddListener([this] { HomeBt(); });
  if (auto* bt = Find<eng::Button>("Root/ContinueBt")) bt->OnClick().AddListener([this] { ContinueBt(); });
  if (auto* bt = Find<eng::Button>("Root/RestartBt")) bt->OnClick().AddListener([this] { RestartClick(); });
}

void UIPauseGame3::Open(std::function<void()> onLeave) {
  action = std::move(onLeave);
  leaving_ = false;
  UIBase_Size::Open();
}

void UIPauseGame3::ContinueBt() {
  if (IsShow() && !leaving_) Close();
}

void UIPauseGame3::Leave(int sceneType) {
  // leaving_ takes the result of LoadScene, so the buttons keep working if the change was not
  // accepted.
  leaving_ = Transition::LoadScene(static_cast<SceneType>(sceneType), [this] {
    // The action is moved out and cleared before it runs, so it runs once and may itself set a new
    // one.
    auto onLeave = std::move(action);
    action = nullptr;
    if (onLeave) onLeave();
    leaving_ = false;
    Close();
  });
}

void UIPauseGame3::HomeBt() {
  // A second press while the fade runs would queue a second scene change.
  if (!IsShow() || leaving_) return;
  Leave(static_cast<int>(SceneType::Main));
}

void UIPauseGame3::RestartClick() {
  if (!IsShow() || leaving_) return;
  AppFaceMgr::Instance().PlayInterstitialAd(static_cast<int>(ZarPlatform::AdInterstitialType::Restart));
  GamePrefs& prefs = GamePrefs::Instance();
  // The stored board must be cleared before the scene change, or the new scene would restore it
  // instead of dealing afresh.
  prefs.SetGame3SaveData(nullptr);
  // GameGuide3 tells whether the tutorial is done; until then restart leads back to the tutorial.
  Leave(static_cast<int>(prefs.GameGuide3() ? SceneType::Game3 : SceneType::Game3Guide));
}

}  // namespace Game
