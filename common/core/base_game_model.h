#pragma once
// The common library's own model. The camera manager sends
// BaseModelEventType::RefreshCamMgrBounds (1000) on it after fitting the camera to the screen;
// game controllers and camera anchors listen.
#include "common/core/base_model.h"

namespace Common {

class BaseGameModel : public BaseModel<BaseGameModel> {
 public:
  BaseGameModel();
};

}  // namespace Common
