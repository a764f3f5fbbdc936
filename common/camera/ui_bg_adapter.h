#pragma once
// Screen backgrounds that cover their parent without distortion: the element grows by the larger
// of parent height / element height and parent width / element width, so it keeps its aspect and
// is cropped at two sides. UIBgAdapter changes the element's size, UIBgAdapter_Size its scale.
//
//   { "type": "UIBgAdapter" }   { "type": "UIBgAdapter_Size" }
//
// Both fit when their object starts and again every 0.1 s five more times (0.1 to 0.5 s after
// the start, game time), following a parent whose size settles during the first frames.
// Fitting again changes nothing once the element covers the parent.
#include "engine/core/routine.h"
#include "engine/ui/rect_transform.h"

namespace Common {

/// What both adapters share: the timing and the cover scale.
class UIBgAdapterBase : public eng::UiBehaviour {
 public:
  /// Fits now. Nothing (with an error) when the object has no UI parent; nothing while the
  /// parent or the element has no area yet.
  void Fit();
  /// The scale that makes the element cover its parent now; 0 when it cannot be told.
  float CoverScale() const;

  /// Refits after the start, and their spacing in seconds.
  static constexpr int kRefits = 5;
  static constexpr float kRefitInterval = 0.1f;

 protected:
  void Start() override;
  void OnDestroy() override;
  virtual void Apply(float s) = 0;

 private:
  eng::Routine RefitIE();
  eng::RoutineId refit_;
};

/// Sets the element's size to (w × s, h × s), keeping its anchors.
class UIBgAdapter final : public UIBgAdapterBase {
 protected:
  void Apply(float s) override;
};

/// Leaves the size and sets the object's scale to (s, s, s).
class UIBgAdapter_Size final : public UIBgAdapterBase {
 protected:
  void Apply(float s) override;
};

}  // namespace Common
