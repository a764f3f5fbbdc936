#include "app/game_setup.h"

#include "common/appface/asset_files.h"
#include "common/camera/camera_mgr.h"
#include "common/components/components.h"
#include "common/language/language_mgr.h"
#include "engine/runtime/host_card.h"
#include "framework/lua/lua_mgr.h"
#include "framework/res/path_helper.h"
#include "framework/res/res_mgr.h"
#include "framework/ui/ui_base.h"
#include "framework/ui/ui_mgr.h"
#include "game/appface/app_face_mgr.h"
#include "game/modes/game5/view/game5_dialogs.h"
#include "game/modes/mode_components.h"
#include "game/platform/platform_to_game.h"
#include "game/shell/main_control.h"
#include "game/ui/economy/economy_hooks.h"
#include "game/ui/home/ui_main.h"
#include "game/ui/ingame/ui_game.h"
#include "game/ui/result/screen_directory.h"
#include "game/ui/side/side_screens.h"
#include "game/ui/views/views.h"

namespace app {

void RegisterGameComponents(eng::ComponentRegistry& registry) {
  ZarResFrame::RegisterResComponents(registry);
  ZarResFrame::RegisterUIComponents(registry);
  Common::RegisterComponents(registry);
  Common::RegisterLanguageComponents(registry);
  Common::RegisterCameraComponents(registry);
  Game::RegisterPlatformComponents(registry);
  Game::RegisterShellComponents(registry);
  Game::RegisterViewComponents(registry);
  Game::RegisterModeComponents(registry);
}

void StartGameServices(eng::Engine& engine) {
  eng::InstallHostCards(engine);
  // The start-up scene's controller does this once the app shell exists; until then the program
  // does it before its first scene, so every scene runs with the game's façades.
  Game::AppFaceMgr::Init();
  // Screens that say they are scripted run their script in the shared, sandboxed environment.
  ZarResFrame::UIBase::LuaDoString() = [](const std::string& chunk, const std::string& chunkName) {
    ZarResFrame::LuaMgr::LuaEnv().DoString(chunk, chunkName);
  };
  // Messages from the host reach the game from the first frame on.
  Game::PlatformToGame::Instance();
  // The network error screen and the signed-out screen answer the game's reports.
  Game::InstallSideScreens();
  // The home scene opens the home screen.
  Game::InstallHomeScreen();
  // The win, pause and fail screens and the coin, gift and hint-pack dialogs, openable by name.
  Game::RegisterResultScreens();
  Game::RegisterEconomyScreens();
  Game::RegisterGame5Screens();
  // The in-game screen's pause and hint buttons reach the pause screen and the coin offer.
  Game::InstallGameScreen();
}

void StartGame(eng::Engine& engine) {
  RegisterGameComponents(engine.GetWorld().Registry());
  // What the build packed: the packaged-asset folder and the shipped bundles; downloads go to
  // the player's data folder.
  const std::string& packed = engine.Config().generatedDir;
  Common::AssetFiles::SetPackagedRoot(packed + "/Resources");
  ZarResFrame::PathHelper::SetDataPath(packed);
  ZarResFrame::PathHelper::SetStreamingAssetsPath(packed + "/StreamingAssets");
  ZarResFrame::PathHelper::SetPersistentDataPath(engine.Config().dataDir);
  StartGameServices(engine);
}

}  // namespace app
