#pragma once
// The in-game twin of the screen manager: the same machinery as UIMgr / UIBase, for a canvas
// that belongs to one scene. UIGameMgr differs from UIMgr in that
//   - it does not survive scene changes: its screens and their views go with the scene;
//   - its canvas is the child "UIGameCanvas", its camera the canvas's world camera, the object
//     at the authored path `worldCamera` (default the child "UICamera");
//   - its root template in the "UI" bundle is "UIGameMgrRoot".
// UIGameBase differs from UIBase only in starting a new routine list with every view it makes.
//
//   class UIHint : public ZarResFrame::UIGameBase {
//    public:
//     ZAR_UI_CLASS(UIHint)
//     void OnInit() override {}
//    protected:
//     void OnShow() override {}
//   };
//   ZarResFrame::UIGameMgr::OpenUI<UIHint>();   // template "UIHint" from the "UI" bundle
#include <string>

#include "framework/ui/ui_base.h"
#include "framework/ui/ui_mgr_core.h"

namespace ZarResFrame {

class UIGameMgr;

/// The base of the screens of UIGameMgr.
class UIGameBase : public UIScreen {
 public:
  using Manager = UIGameMgr;

 protected:
  UIGameBase();
};

class UIGameMgr : public BasicUIMgr<UIGameMgr, UIGameBase> {
 public:
  /// The manager's state: "UIGameCanvas", one scene only, root template "UIGameMgrRoot".
  static UIMgrCore& Core();

  /// Path (from this object) of the canvas's world camera.
  const std::string& WorldCamera() const { return cameraPath_; }

  /// Keys: layers (list of paths), worldCamera (path, default "UICamera").
  void Load(const eng::DescReader& r) override;
};

}  // namespace ZarResFrame
