/*
 * Each button asks for its own interstitial and then starts a scene load, home or the mode's own
 * scene; the screen stays open behind the load and closes in its callback.
 */
#include "game/ui/result/ui_fail.h"

#include "common/components/ui_button.h"
#include "game/appface/app_face_mgr.h"
#include "game/modes/mode_table.h"
#include "game/scene/transition.h"
#include "game/shell/game_mgr.h"
#include "platform/ads/ad_types.h"

namespace Game {

void UIFail::OnInit() {
  FindText<Common::UIText>("Root/TitleText");
  if (auto* bt = Find<eng::Button>("Root/BackBt")) bt->OnClick().AddListener([this] { BackBt(); });
  if (auto* bt = Find<eng::Button>("Root/RestartBt")) bt->OnClick().AddListener([this] { RestartBt(); });
}

void UIFail::BackBt() {
  // A press that arrives when the screen no longer shows is dropped before it can ask for an
  // advert or start a load.
  if (!IsShow()) return;
  AppFaceMgr::Instance().PlayInterstitialAd(static_cast<int>(ZarPlatform::AdInterstitialType::Home));
  Transition::LoadScene(SceneType::Main, [this] { Close(); });
}

void UIFail::RestartBt() {
  if (!IsShow()) return;
  AppFaceMgr::Instance().PlayInterstitialAd(static_cast<int>(ZarPlatform::AdInterstitialType::Restart));
  // The level lost is of the mode its list started last (only conquest levels are lost today).
  Transition::LoadScene(SceneOf(GameMgr::mainGameType), [this] { Close(); });
}

}  // namespace Game
