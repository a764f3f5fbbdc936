#pragma once
// CameraMgr: fits a scene's camera to the scene's play area (its bounds) on every screen shape,
// then tells the game through BaseGameModel code 1000 (RefreshCamMgrBounds) that the camera
// changed; controllers copy the new orthographic size, anchors move to the area's corners.
//
//   { "type": "CameraMgr", "bounds": { "center": [0, 0, 0], "size": [20, 20, 10] },
//     "cam": "Main Camera", "cams": ["UICamera"], "isY": true, "isIn": true, "dis": 10 }
//
// "cam" and every entry of "cams" are object paths: first relative to this object ("" is the
// object itself, ".." its parent, "A/B" below it), then from a scene root ("Main Camera"). With
// no "cam" the camera on this object is used, else the scene's main camera. Paths are resolved
// when the scene starts, so the camera may be authored anywhere in the scene.
//
// The engine's cameras are orthographic only, so `dis` (the fitting distance of a perspective
// camera) is kept for authored scenes but has no effect.
#include <string>
#include <vector>

#include "common/camera/camera_fit.h"
#include "engine/core/object.h"

namespace eng {
class Camera;
class ComponentRegistry;
}  // namespace eng

namespace Common {

class CameraMgr : public eng::Component {
 public:
  /// The manager of the current scene: the last one woken; nullptr when none is alive.
  static CameraMgr* Instance();

  /// The play area that must be shown; default centre (0, 0, 0), size (20, 20, 10).
  CamBounds bounds;
  /// True (default): the area lies in the x–y plane; false: in the x–z plane seen from above.
  bool isY = true;
  /// True (default): show the whole area (letter-box); false: fill the screen with it (crop).
  bool isIn = true;
  /// Perspective fitting distance (default 10); unused, the engine has no perspective camera.
  float dis = 10;
  /// Authoring aid (default false); no effect at run time.
  bool isUpDateTest = false;

  /// Fits `cam` and every camera of `cams` to the bounds for the engine's render size, then
  /// broadcasts BaseModelEventType::RefreshCamMgrBounds (1000) on BaseGameModel. Without a camera
  /// the fit is skipped with an error; the broadcast still goes out (anchors follow the bounds).
  void Refresh();
  /// Sets the area's size to `v` (the centre stays) and refreshes.
  void SetBounds(eng::Vec3 v);
  /// Change one component of the size and refresh.
  void SetBounds_x(float x);
  void SetBounds_y(float y);
  void SetBounds_z(float z);
  /// The area's size (twice the half-extents); (20, 20, 10) by default.
  eng::Vec3 GetSize() const { return bounds.Size(); }

  /// The fitted camera (resolving the authored path on first use); nullptr when there is none.
  eng::Camera* GetCamera();
  /// Sets the fitted camera directly (scenes built in code); nullptr clears it.
  void SetCamera(eng::Camera* camera);
  /// Half the visible height of `cam` in world units; 0 without a camera.
  float GetOrthographicSize();
  /// Adds a camera that receives the same size, unless it is null or already there.
  void AddCamera(eng::Camera* camera);
  /// The further cameras still alive.
  std::vector<eng::Camera*> Cameras() const;

  /// Keys: bounds {center, size}, cam, cams, isY, isIn, dis, isUpDateTest.
  void Load(const eng::DescReader& r) override;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void ResolvePaths();
  eng::Camera* FindCamera(const std::string& path) const;

  eng::CompRef<eng::Camera> cam_;
  std::vector<eng::CompRef<eng::Camera>> cams_;
  std::string camPath_;
  std::vector<std::string> camsPaths_;
  bool camResolved_ = false;  // paths looked up
  bool camSet_ = false;       // SetCamera was called

  static eng::CompRef<CameraMgr> instance_;
};

/// The render size in pixels of the running engine (or of the world's render system); (0, 0),
/// with an error, when neither is there.
eng::Vec2 ScreenPixels();

/// Registers the scene components of this library: CameraMgr, Cam_BoundsAnchors, UIBgAdapter,
/// UIBgAdapter_Size.
void RegisterCameraComponents(eng::ComponentRegistry& registry);

}  // namespace Common
