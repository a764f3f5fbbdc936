#pragma once
// Cam_BoundsAnchors: pins its object to a point of the camera manager's play area, chosen by
// fractions of the area (0, 0) = lower-left corner, (1, 1) = upper-right, and follows every
// refit (BaseGameModel code 1000).
//
//   { "type": "Cam_BoundsAnchors", "anchors": [1, 1], "cameraMgr": "../CameraRoot" }
//
// "cameraMgr" is an object path (relative to this object, then from a scene root); without it
// the anchor follows CameraMgr::Instance() at the time of each refit.
#include <string>

#include "common/core/base_model_event.h"
#include "engine/core/object.h"

namespace Common {

class CameraMgr;

class Cam_BoundsAnchors : public eng::Component, public BaseModelEvent {
 public:
  /// The anchor inside the area; default (0, 0), the lower-left corner.
  eng::Vec2 anchors{0, 0};

  /// The manager followed: the authored or set one, else CameraMgr::Instance(); nullptr if none.
  CameraMgr* GetCameraMgr();
  void SetCameraMgr(CameraMgr* mgr);
  /// centre.xy + size.xy × (anchors − (0.5, 0.5)) of the followed area, z = 0. The origin, with
  /// an error, when there is no camera manager.
  eng::Vec3 GetLDAnchorsPos();

  /// Moves the object to GetLDAnchorsPos() on RefreshCamMgrBounds; other codes are ignored.
  void UpdateData(int32_t code) override;
  using BaseModelEvent::UpdateData;

  /// Keys: anchors, cameraMgr.
  void Load(const eng::DescReader& r) override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  eng::CompRef<CameraMgr> cameraMgr_;
  std::string cameraMgrPath_;
  bool looked_ = false;
};

}  // namespace Common
