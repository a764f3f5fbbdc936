/*
 * Supplies the in-game manager's settings and its extra authored key, and ties its screens to the
 * same core that the static API acts on.
 */
#include "framework/ui/ui_game_mgr.h"

#include "engine/core/desc.h"

namespace ZarResFrame {

UIGameBase::UIGameBase() : UIScreen(UIGameMgr::Core(), true) {}

UIMgrCore& UIGameMgr::Core() {
  static UIMgrCore core({.name = "UIGameMgr",
                         .canvas = "UIGameCanvas",
                         .keepAcrossScenes = false,
                         .rootTemplate = "UIGameMgrRoot"});
  return core;
}

void UIGameMgr::Load(const eng::DescReader& r) {
  BasicUIMgr::Load(r);
  // Without the key the default path stays; Awake hands the path to Bind.
  if (r.Has("worldCamera")) cameraPath_ = r.String("worldCamera");
}

}  // namespace ZarResFrame
