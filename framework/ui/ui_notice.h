#pragma once
// The toast: a banner near the top that unfolds (0.3 s), stays 2 s and folds away (0.2 s). A
// new notice while one shows replaces the text, unfolds again and restarts the 2 s.
//
//   ZarResFrame::UIMgr::GetUI<ZarResFrame::UINotice>().Open("Notice_1");   // a language key
//   ZarResFrame::UIMgr::GetUI<ZarResFrame::UINotice>().OpenMsg("Saved");   // a text as is
#include <string>
#include <string_view>

#include "framework/ui/ui_base.h"

namespace ZarResFrame {

class UINotice : public UIBase {
 public:
  ZAR_UI_CLASS(UINotice)
  ZarResFrame::UILayer UILayer() const override { return ZarResFrame::UILayer::Top; }
  /// The banner takes no touches, nor the back key: both reach the screen behind it.
  bool TakesBack() const override { return false; }

  using UIBase::Open;
  /// Shows the language text of `key` (through the façade).
  void Open(std::string_view key);
  /// Shows `str` itself.
  void OpenMsg(std::string_view str);
  /// Folds the banner, then hides the view 0.2 s later.
  void Close() override;
  /// Folds the notice away if one shows: a notice belongs to the moment that raised it, and a
  /// screen that ends that moment (the pause screen, a restart, the accepted terms) dismisses it.
  /// Builds nothing when no notice was ever shown.
  static void Dismiss();
  void Destroy() override;

  /// The text shown (or about to be).
  const std::string& Text() const { return text_; }

  void OnInit() override;

 protected:
  void OnShow() override;

 private:
  eng::ObjectRef banner_;
  eng::CompRef<Common::UIText> label_;
  eng::RoutineId closeCor_;
  std::string text_;
};

}  // namespace ZarResFrame
