// Connects the in-game screen to the pause screen and the coin offer of the result and economy
// libraries; the screen itself only knows its two opener hooks.
#include "framework/ui/ui_mgr.h"
#include "game/ui/economy/ui_goods_ad.h"
#include "game/ui/ingame/ui_game.h"
#include "game/ui/result/ui_pause.h"

namespace Game {

void InstallGameScreen() {
  UIGame::PauseOpener() = [](std::function<void()> action, std::function<void()> actionClose) {
    ZarResFrame::UIMgr::GetUI<UIPause>().Open(std::move(action), std::move(actionClose));
  };
  UIGame::GoodsAdOpener() = [] { ZarResFrame::UIMgr::GetUI<UIGoodsAd>().Open(GoodsType::Coin); };
}

}  // namespace Game
