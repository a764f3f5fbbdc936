#pragma once
// Drives the screens lab scene: buttons open the notice, the UIMy pop-up, a new UIMany pop-up and
// the game's side dialogs, so the screens can be tried by hand or through the automation console.
#include "engine/core/object.h"
#include "engine/core/registry.h"

namespace app {

class ScreensLabDirector : public eng::Component {
 public:
  int Notices() const { return notices_; }

 protected:
  void Start() override;

 private:
  void OpenNotice();
  int notices_ = 0;
};

/// Registers the lab's director and the screen components it needs ("UIMgr", "UIText", …).
void RegisterScreensLab(eng::ComponentRegistry& registry);

}  // namespace app
