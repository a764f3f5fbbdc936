#pragma once
// Anything whose colour an animation clip can drive ("alpha", "color.r" … curves): world
// renderers implement it, and so can screen images or labels.
#include "engine/core/math.h"

namespace eng {

class IColorTarget {
 public:
  virtual ~IColorTarget() = default;
  /// The colour clips read and write (white for a plain sprite).
  virtual eng::Color Color() const = 0;
  virtual void SetColor(eng::Color color) = 0;
};

}  // namespace eng
