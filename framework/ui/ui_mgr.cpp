/*
 * Supplies the settings of the persistent screen manager and registers the UI components by type
 * name; UIMgrBoot, on waking, brings in the manager through EnsureInstance.
 */
#include "framework/ui/ui_mgr.h"

#include "common/components/components.h"
#include "framework/ui/ui_game_mgr.h"

namespace ZarResFrame {

UIMgrCore& UIMgr::Core() {
  // Built on the first call and shared from then on, so screen state outlives any one manager
  // component.
  static UIMgrCore core({.name = "UIMgr",
                         .canvas = "UICanvas",
                         .keepAcrossScenes = true,
                         .rootTemplate = "UIMgrRoot",
                         .backKey = true});
  return core;
}

void UIMgrBoot::Awake() { UIMgr::EnsureInstance(); }

void RegisterUIComponents(eng::ComponentRegistry& registry) {
  Common::RegisterComponents(registry);
  registry.Register<UIMgr>("UIMgr");
  registry.Register<UIMgrBoot>("UIMgrBoot");
  registry.Register<UIGameMgr>("UIGameMgr");
}

}  // namespace ZarResFrame
