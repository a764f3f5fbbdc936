#pragma once
// An invisible touch area: a screen graphic that draws nothing but still takes hits.
#include "engine/ui/graphic.h"

namespace Common {

class UIImage : public eng::Graphic {
 public:
  void Draw(eng::UiDrawContext&) override {}
};

}  // namespace Common
