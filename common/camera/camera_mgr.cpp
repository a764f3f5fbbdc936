/*
 * Turns a play area and the current screen size into one orthographic size, gives it to the main
 * and further cameras, and then announces the change to the model's listeners. Load only stores
 * camera paths; they are looked up at the first GetCamera call, normally through Start and
 * Refresh, when the other objects of the scene can be found. The bounds setters end in Refresh, so
 * each call refits and broadcasts again. A static handle, claimed in Awake, lets other code find
 * the manager.
 */
#include "common/camera/camera_mgr.h"

#include <algorithm>

#include "common/camera/cam_bounds_anchors.h"
#include "common/camera/ui_bg_adapter.h"
#include "common/core/base_game_model.h"
#include "engine/core/desc.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/runtime/engine.h"
#include "engine/ui/rect_transform.h"

namespace Common {

eng::CompRef<CameraMgr> CameraMgr::instance_;

CameraMgr* CameraMgr::Instance() { return instance_.get(); }

eng::Vec2 ScreenPixels() {
  if (eng::Engine* e = eng::Engine::Current()) return e->RenderSize();
  if (eng::World* w = eng::World::Current())
    if (const eng::RenderSystem* rs = w->Service<eng::RenderSystem>()) return rs->RenderSize();
  eng::LogError("CameraMgr: no engine runs, so the screen size is unknown");
  return {0, 0};
}

void CameraMgr::Load(const eng::DescReader& r) {
  if (r.Has("bounds")) {
    eng::DescReader b = r.Child("bounds");
    bounds.center = b.GetVec3("center", bounds.center);
    // Size() supplies the default, so a description without "size" keeps the current extents:
    // SetSize halves what Size() doubled.
    bounds.SetSize(b.GetVec3("size", bounds.Size()));
    b.CheckUnknown();
  }
  camPath_ = r.String("cam", "");
  camsPaths_ = r.Strings("cams");
  isY = r.Bool("isY", isY);
  isIn = r.Bool("isIn", isIn);
  dis = r.Float("dis", dis);
  isUpDateTest = r.Bool("isUpDateTest", isUpDateTest);
}

void CameraMgr::Awake() { instance_ = this; }

void CameraMgr::Start() { Refresh(); }

void CameraMgr::OnDestroy() {
  // A manager woken later may already have taken the handle; clearing it unconditionally would
  // drop that live one.
  if (instance_.get() == this) instance_ = {};
}

eng::Camera* CameraMgr::FindCamera(const std::string& path) const {
  eng::GameObject* o = eng::FindRelative(Owner(), path);
  if (!o) o = GetWorld().FindByPath(path);
  eng::Camera* c = o ? o->GetComponent<eng::Camera>() : nullptr;
  if (!c) eng::LogError("CameraMgr '" + Owner().FullPath() + "': no camera at '" + path + "'");
  return c;
}

void CameraMgr::ResolvePaths() {
  if (camResolved_) return;
  // Set before the lookups and never reset, so a path that finds nothing is reported once and not
  // tried again on later calls.
  camResolved_ = true;
  // An explicit SetCamera, even with nullptr, suppresses this fallback chain, but the paths in
  // "cams" are still resolved below.
  if (!camSet_) {
    if (!camPath_.empty())
      cam_ = FindCamera(camPath_);
    else if (eng::Camera* own = Owner().GetComponent<eng::Camera>())
      cam_ = own;
    else
      cam_ = eng::Camera::Main(GetWorld());
  }
  for (const std::string& p : camsPaths_) AddCamera(FindCamera(p));
}

eng::Camera* CameraMgr::GetCamera() {
  ResolvePaths();
  return cam_.get();
}

void CameraMgr::SetCamera(eng::Camera* camera) {
  camSet_ = true;  // an explicit camera wins over the authored path
  cam_ = camera;
}

float CameraMgr::GetOrthographicSize() {
  eng::Camera* c = GetCamera();
  return c ? c->OrthographicSize() : 0;
}

void CameraMgr::AddCamera(eng::Camera* camera) {
  if (!camera) return;
  eng::CompRef<eng::Camera> ref(camera);
  // Comparing handles keeps a camera listed twice from being stored twice. Handles of destroyed
  // cameras stay in the list and are skipped by Cameras().
  if (std::find(cams_.begin(), cams_.end(), ref) == cams_.end()) cams_.push_back(ref);
}

std::vector<eng::Camera*> CameraMgr::Cameras() const {
  std::vector<eng::Camera*> out;
  for (const auto& c : cams_)
    if (eng::Camera* cam = c.get()) out.push_back(cam);
  return out;
}

void CameraMgr::Refresh() {
  eng::Camera* c = GetCamera();
  if (!c) {
    eng::LogError("CameraMgr '" + Owner().FullPath() + "': no camera to fit");
  } else {
    eng::Vec2 px = ScreenPixels();
    float slope = ScreenCornerSlope(px.x, px.y, isY);
    float size = FitOrthographicSize(bounds.extents, slope, px.x, px.y, isY, isIn);
    // Zero is the fit's answer to degenerate input; passing it on would collapse the view, so the
    // cameras keep their previous size.
    if (size > 0) {
      c->SetOrthographicSize(size);
      for (eng::Camera* other : Cameras()) other->SetOrthographicSize(size);
    } else {
      eng::LogError("CameraMgr '" + Owner().FullPath() +
                    "': the bounds or the screen have no size; camera left as is");
    }
  }
  // Listeners run inside this call, so the sizes must be set first for them to read the new value.
  // A listener that answers by calling SetBounds or Refresh unconditionally would recurse without
  // end.
  BaseGameModel::Instance().DataUpdate(BaseModelEventType::RefreshCamMgrBounds);
}

void CameraMgr::SetBounds(eng::Vec3 v) {
  bounds.SetSize(v);
  Refresh();
}

void CameraMgr::SetBounds_x(float x) {
  // Works on the full size, not the extents: x = 30 ends up as extents.x = 15, with y and z
  // unchanged.
  eng::Vec3 s = bounds.Size();
  s.x = x;
  SetBounds(s);
}

void CameraMgr::SetBounds_y(float y) {
  eng::Vec3 s = bounds.Size();
  s.y = y;
  SetBounds(s);
}

void CameraMgr::SetBounds_z(float z) {
  eng::Vec3 s = bounds.Size();
  s.z = z;
  SetBounds(s);
}

void RegisterCameraComponents(eng::ComponentRegistry& registry) {
  registry.Register<CameraMgr>("CameraMgr");
  registry.Register<Cam_BoundsAnchors>("Cam_BoundsAnchors");
  registry.Register<UIBgAdapter>("UIBgAdapter");
  registry.Register<UIBgAdapter_Size>("UIBgAdapter_Size");
}

}  // namespace Common
