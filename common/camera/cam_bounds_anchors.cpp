/*
 * Keeps its object at a fixed fraction of the camera bounds. Awake registers for data updates, and
 * each RefreshCamMgrBounds event then moves the object to the point that anchors picks, until
 * OnDestroy unregisters it.
 */
#include "common/camera/cam_bounds_anchors.h"

#include "common/camera/camera_mgr.h"
#include "common/core/base_game_model.h"
#include "engine/core/desc.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"

namespace Common {

void Cam_BoundsAnchors::Load(const eng::DescReader& r) {
  anchors = r.GetVec2("anchors", anchors);
  cameraMgrPath_ = r.String("cameraMgr", "");
}

void Cam_BoundsAnchors::Awake() { BaseGameModel::Instance().RegisterDataUpdate(this); }

void Cam_BoundsAnchors::OnDestroy() { BaseGameModel::Instance().UnRegisterDataUpdate(this); }

void Cam_BoundsAnchors::SetCameraMgr(CameraMgr* mgr) {
  cameraMgr_ = mgr;
  looked_ = true;
}

CameraMgr* Cam_BoundsAnchors::GetCameraMgr() {
  // A failed lookup is not retried: looked_ stays true, so later calls return null without falling
  // back to CameraMgr::Instance(), which serves only an empty path.
  if (!looked_ && !cameraMgrPath_.empty()) {
    // Looked up at the first refit, when every object of the scene exists.
    looked_ = true;
    eng::GameObject* o = eng::FindRelative(Owner(), cameraMgrPath_);
    if (!o) o = GetWorld().FindByPath(cameraMgrPath_);
    cameraMgr_ = o ? o->GetComponent<CameraMgr>() : nullptr;
    if (!cameraMgr_)
      eng::LogError("Cam_BoundsAnchors '" + Owner().FullPath() + "': no CameraMgr at '" + cameraMgrPath_ +
                    "'");
  }
  if (looked_) return cameraMgr_.get();
  return CameraMgr::Instance();
}

eng::Vec3 Cam_BoundsAnchors::GetLDAnchorsPos() {
  CameraMgr* mgr = GetCameraMgr();
  if (!mgr) {
    eng::LogError("Cam_BoundsAnchors '" + Owner().FullPath() + "': no CameraMgr to follow");
    return {};
  }
  eng::Vec3 c = mgr->bounds.center;
  eng::Vec3 s = mgr->GetSize();
  // Anchor 0.5 is the centre: with centre x 2 and width 10, anchors.x 0 gives -3 and 1 gives 7.
  return {c.x + s.x * (anchors.x - 0.5f), c.y + s.y * (anchors.y - 0.5f), 0};
}

void Cam_BoundsAnchors::UpdateData(int32_t code) {
  if (code != static_cast<int32_t>(BaseModelEventType::RefreshCamMgrBounds)) return;
  // Without a manager the object stays put; GetLDAnchorsPos would return the origin.
  if (GetCameraMgr()) Owner().SetPosition(GetLDAnchorsPos());
}

}  // namespace Common
