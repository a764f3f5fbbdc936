#pragma once
// The screen manager: one scene object that survives scene changes and owns the screen canvas
// ("UICanvas"), its camera ("UICamera") and six layer containers (authored in `layers`, paths
// of children in UILayer order). It creates screen objects on demand, makes their views from
// the "UI" bundle into the right layer, ticks shown Normal screens every frame and refills their
// texts when the language changes. It answers the back key (Esc, a phone's back key): the
// screen in front taps its way out (UIScreen::BackButton), as a finger on that button would. The
// static API (GetUI<T>, OpenUI<T>, CloseUI<T>, DestroyUI<T>,
// LoadView, RefreshLanguage, StartCor, GetUiScaleFactor, …) comes from BasicUIMgr
// (ui_mgr_core.h), which the in-game twin UIGameMgr shares.
//
// Screen objects are owned here. A reference from GetUI stays valid until the screen is
// destroyed (Destroy / DestroyUI<T>) and the next frame has begun.
#include "engine/core/registry.h"
#include "framework/ui/ui_base.h"
#include "framework/ui/ui_mgr_core.h"

namespace ZarResFrame {

class UIMgr : public BasicUIMgr<UIMgr, UIBase> {
 public:
  /// The manager's state: "UICanvas", kept across scenes, root template "UIMgrRoot".
  static UIMgrCore& Core();
};

/// Scene object that makes sure a screen manager exists (EnsureInstance when it wakes), so a
/// scene needs only { "type": "UIMgrBoot" } instead of the manager's whole tree.
class UIMgrBoot : public eng::Component {
 protected:
  void Awake() override;
};

/// Registers "UIMgr", "UIMgrBoot" and "UIGameMgr" (and the common screen components).
void RegisterUIComponents(eng::ComponentRegistry& registry);

}  // namespace ZarResFrame
