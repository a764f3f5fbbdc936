#pragma once
// A button that plays its click sound (through the common façade) on every click.
#include <functional>
#include <string>

#include "engine/ui/selectable.h"

namespace Common {

class UIButton : public eng::Button {
 public:
  /// Audio-table id played on every click (the façade decides what 0 or an unknown id means).
  int clickAudioId = 0;
  /// A free label for authors; no effect at run time.
  std::string tag;

  using eng::Button::OnClick;
  /// Adds `call` as a click listener; returns the button so calls chain.
  UIButton& OnClick(std::function<void()> call);
  /// Adds a click listener that receives the button.
  UIButton& OnClick(std::function<void(UIButton&)> call);

  /// The button's click listeners, then Common::AppFace::Instance().PlayClickAuio(clickAudioId).
  /// A click on a non-interactable button does nothing, sound included.
  void OnPointerClick(eng::PointerEventData& e) override;

  /// Keys: clickAudioId, tag, and Button's (Selectable's).
  void Load(const eng::DescReader& r) override;
};

}  // namespace Common
