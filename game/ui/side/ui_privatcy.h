#pragma once
// The privacy consent, shown by the loading screen until the player has agreed. The player must
// tick "Root/Image/Toggle" before "Root/Image/okBt" accepts; "Root/Image/Toggle/Label/Bt" opens
// the policy page and "Root/Image/noBt" quits.
//
//   auto& ui = ZarResFrame::UIMgr::GetUI<Game::UIPrivatcy>();
//   ui.onAccepted = [] { loading.Privatcy(true); };
//   ZarResFrame::UIMgr::OpenUI<Game::UIPrivatcy>();
#include <functional>

#include "engine/ui/selectable.h"
#include "framework/ui/ui_base_anim.h"

namespace Game {

class UIPrivatcy : public ZarResFrame::UIBase_Size {
 public:
  ZAR_UI_CLASS(UIPrivatcy)
  ZarResFrame::UILayer UILayer() const override { return ZarResFrame::UILayer::Other; }
  /// The terms must be answered: the back key neither accepts nor declines them.
  eng::GameObject* BackButton() const override { return nullptr; }
  void OnInit() override;

  /// Runs when the player accepts with the box ticked, after "IsPrivatcy" = 1 is stored and
  /// before the dialog closes. Empty: nothing else happens.
  std::function<void()> onAccepted;

  /// okBt: ticked → store "IsPrivatcy" = 1, onAccepted, close; not ticked → a message, stays.
  void OkClick();
  /// noBt: asks the engine to quit.
  void NoClick();
  /// The policy link: the page of row 12 of TBL_Server.
  void PolicyClick();

  /// The consent box (nullptr before the first Open).
  eng::Toggle* toggle() const { return toggle_.get(); }
  /// Whether the card's reminder to tick the box shows.
  bool NeedTickShown() const { return needTick_ && needTick_->ActiveSelf(); }

 protected:
  void OnShow() override;

 private:
  eng::CompRef<eng::Toggle> toggle_;
  eng::ObjectRef needTick_;
};

}  // namespace Game
