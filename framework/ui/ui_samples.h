#pragma once
// Two sample pop-ups: UIMy (one per run, shows its class name) and UIMany (several at once,
// pooled). Both close with their "Root/CloseBt" button.
#include "framework/ui/ui_base_anim.h"

namespace ZarResFrame {

class UIMy : public UIBase_Size {
 public:
  ZAR_UI_CLASS(UIMy)
  ZarResFrame::UILayer UILayer() const override { return ZarResFrame::UILayer::Middle; }
  void OnInit() override;
};

class UIMany : public UIBase_Size, public IUI_Many {
 public:
  ZAR_UI_CLASS(UIMany)
  ZarResFrame::UILayer UILayer() const override { return ZarResFrame::UILayer::Middle; }
  ZarResFrame::UIType UIType() const override { return ZarResFrame::UIType::Many; }
  void OnInit() override;
};

}  // namespace ZarResFrame
