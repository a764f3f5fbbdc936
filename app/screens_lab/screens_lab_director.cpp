/*
 * When the lab scene starts, the director looks up its buttons by hierarchy path and gives each a
 * callback that opens one screen. Most callbacks go straight to the UI manager or to a screen's
 * own opening function; the notice button goes through OpenNotice, which counts its presses and
 * picks the text.
 */
#include "app/screens_lab/screens_lab_director.h"

#include <string>

#include "common/appface/app_face.h"
#include "common/components/ui_button.h"
#include "engine/core/world.h"
#include "framework/ui/ui_mgr.h"
#include "framework/ui/ui_notice.h"
#include "framework/ui/ui_samples.h"
#include "game/ui/side/side_screens.h"
#include "game/ui/side/ui_privatcy.h"

namespace app {

namespace {
// A missing object, or one without a UIButton, is skipped silently. A renamed button in the scene
// therefore shows up as a click that does nothing, not as an error.
void OnClickAt(eng::World& w, const char* path, std::function<void()> call) {
  if (eng::GameObject* o = w.FindByPath(path))
    if (auto* b = o->GetComponent<Common::UIButton>()) b->OnClick(std::move(call));
}
}  // namespace

void ScreensLabDirector::Start() {
  eng::World& w = GetWorld();
  // This callback captures the director, so it may run only while the component is alive; the
  // others capture nothing.
  OnClickAt(w, "Canvas/Buttons/NoticeBt", [this] { OpenNotice(); });
  OnClickAt(w, "Canvas/Buttons/MyBt", [] { ZarResFrame::UIMgr::OpenUI<ZarResFrame::UIMy>(); });
  OnClickAt(w, "Canvas/Buttons/ManyBt", [] { ZarResFrame::UIMgr::OpenUI<ZarResFrame::UIMany>(); });
  // The game's side dialogs, to try them without the flows that open them.
  OnClickAt(w, "Canvas/Buttons/SettingBt", [] { ZarResFrame::UIMgr::OpenUI<Game::UISetting>(); });
  OnClickAt(w, "Canvas/Buttons/RateBt", [] { Game::UIRateUs::NewOpen(); });
  OnClickAt(w, "Canvas/Buttons/PrivacyBt", [] { ZarResFrame::UIMgr::OpenUI<Game::UIPrivatcy>(); });
  OnClickAt(w, "Canvas/Buttons/MoreGameBt", [] { ZarResFrame::UIMgr::OpenUI<Game::UIMoreGame>(); });
  OnClickAt(w, "Canvas/Buttons/NoGameBt", [] { ZarResFrame::UIMgr::OpenUI<Game::UINoGame>(); });
  OnClickAt(w, "Canvas/Buttons/NetErrorBt", [] { Game::UINetError::TryOpen(); });
}

void ScreensLabDirector::OpenNotice() {
  // Counted before the text is chosen, so the first fallback message says "Notice 1", and presses
  // that show the game's own text count too.
  notices_++;
  // The façade's text for the game's first notice when the language table has one.
  std::string text = Common::AppFace::Instance().GetLanguage("Notice_1");
  auto& notice = ZarResFrame::UIMgr::GetUI<ZarResFrame::UINotice>();
  // An empty result or one starting with "Null_" is taken as having no translation. Otherwise Open
  // is given the key, not the text fetched here.
  if (text.empty() || text.rfind("Null_", 0) == 0)
    notice.OpenMsg("Notice " + std::to_string(notices_) + ": saved!");
  else
    notice.Open("Notice_1");
}

void RegisterScreensLab(eng::ComponentRegistry& registry) {
  registry.Register<ScreensLabDirector>("ScreensLabDirector");
}

}  // namespace app
