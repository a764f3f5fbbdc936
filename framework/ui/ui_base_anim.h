#pragma once
// The two animated screen bases. UIBase_Size: a pop-up whose "Root" grows from the centre
// (to 1.1 in 0.2 s, back to 1 in 0.05 s) while its "BG" backdrop fades in over 0.25 s, and
// shrinks to nothing in 0.2 s (backdrop fading out) before it is hidden. UIBase_BgAlpha: a screen
// whose "BG" fades in over 0.25 s when it opens and out over 0.2 s when it closes.
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "framework/ui/ui_base.h"

namespace ZarResFrame {

class UIBase_Size : public UIBase {
 public:
  /// Already showing: the plain Show (OnShow again, to the front), no animation.
  void Show() override;
  /// IsShow is false at once; the view is hidden when the shrink ends.
  void Close() override;
  void Destroy() override;
  void OnInit() override {}

 protected:
  void OnShow() override {}

  eng::Tween sq;
  eng::ObjectRef root;
  eng::ObjectRef bg;
  eng::CompRef<eng::Image> bgImg;

 private:
  void TakeParts();
};

class UIBase_BgAlpha : public UIBase {
 public:
  void Show() override;
  /// Starts the backdrop's fade and hides the view at once.
  void Close() override;
  void OnInit() override {}

 protected:
  void OnShow() override {}

  eng::CompRef<eng::Image> bgImg;
};

/// Fades `img`'s alpha to `to` over `seconds` (targeting its object, so KillTweens stops it).
eng::Tween FadeAlpha(eng::Image* img, float to, float seconds);

}  // namespace ZarResFrame
