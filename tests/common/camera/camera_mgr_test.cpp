/*
 * Loads small JSON scenes into a headless engine and checks how CameraMgr sizes orthographic
 * cameras to an area and how Cam_BoundsAnchors objects follow that area. A test sets sceneText,
 * loads the scene named Fit and then runs a frame, because the fitting happens at the scene start
 * and not during the load. After that a size setter refits the cameras and sends code 1000 through
 * BaseGameModel, which is the message that moves the anchors. Expected camera sizes are half
 * heights: half the area's height, or half its width times 1920 / 1080.
 */
#include "common/camera/camera_mgr.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/camera/cam_bounds_anchors.h"
#include "common/core/base_game_model.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/runtime/engine.h"

namespace Common {
namespace {

// Keeps the codes in arrival order, so a test can check both which broadcasts came and how many.
// The using line keeps the base's other UpdateData overloads visible, which the override would
// otherwise hide.
struct CodeLog : BaseModelEvent {
  std::vector<int32_t> codes;
  void UpdateData(int32_t code) override { codes.push_back(code); }
  using BaseModelEvent::UpdateData;
};

// A headless portrait engine (1080 x 1920) with the camera components registered; scenes come
// from texts set per test.
struct CameraScene : ::testing::Test {
  std::unique_ptr<eng::Engine> engine;
  // The scene source reads this at load time, so it has to be set before LoadSceneNow.
  std::string sceneText;
  void SetUp() override {
    eng::EngineConfig config;
    config.headless = true;
    engine = std::make_unique<eng::Engine>(config);
    ASSERT_TRUE(engine->Init());
    RegisterCameraComponents(W().Registry());
    engine->Scenes().SetSource(
        [this](const std::string& name, std::string& file) -> std::optional<std::string> {
          file = name + ".json";
          if (name != "Fit") return std::nullopt;
          return sceneText;
        });
  }
  eng::World& W() { return engine->GetWorld(); }
  // Gives null both for a missing object and for an object without a camera.
  eng::Camera* CameraAt(const std::string& path) {
    eng::GameObject* o = W().FindByPath(path);
    return o ? o->GetComponent<eng::Camera>() : nullptr;
  }
};

TEST_F(CameraScene, AnAuthoredManagerFitsItsCamerasWhenTheSceneStartsAndTellsTheModel) {
  // The manager sits before the cameras in the scene: paths resolve at start, not at wake.
  sceneText = R"({ "name": "Fit", "objects": [
      { "name": "Mgr", "components": [ { "type": "CameraMgr",
          "bounds": { "center": [0, 0, 0], "size": [20, 20, 10] },
          "cam": "Main Camera", "cams": ["Rig/Second"] } ] },
      { "name": "Main Camera", "position": [0, 0, -10], "components": [ { "type": "Camera" } ] },
      { "name": "Rig", "children": [
          { "name": "Second", "components": [ { "type": "Camera", "orthographicSize": 1 } ] } ] } ] })";
  CodeLog listener;
  // Registered before the load, so that a broadcast sent too early, while the scene is still
  // loading, would be recorded.
  BaseGameModel::Instance().RegisterDataUpdate(&listener);
  ASSERT_TRUE(engine->Scenes().LoadSceneNow("Fit"));
  CameraMgr* mgr = CameraMgr::Instance();
  ASSERT_NE(mgr, nullptr);
  EXPECT_EQ(mgr->GetCamera(), CameraAt("Main Camera"));
  EXPECT_TRUE(listener.codes.empty()) << "nothing is fitted before the scene starts";

  engine->Frame();
  // Width 20 needs a half height of 10 * 1920 / 1080 = 17.78, while height 20 needs only 10. The
  // larger need wins, so the whole area is in view.
  const float portrait = 10.0f * 1920 / 1080;
  EXPECT_NEAR(mgr->GetOrthographicSize(), portrait, 1e-3f);
  EXPECT_NEAR(CameraAt("Rig/Second")->OrthographicSize(), portrait, 1e-3f);
  EXPECT_EQ(listener.codes, std::vector<int32_t>{1000});

  // Width 40 asks for 20 * 1920 / 1080 = 35.56 and height 20 for 10.
  mgr->SetBounds({40, 20, 10});
  EXPECT_NEAR(mgr->GetOrthographicSize(), 20.0f * 1920 / 1080, 1e-3f);
  // Half of 100 is 50, now above the 35.56 that the width asks for.
  mgr->SetBounds_y(100);
  EXPECT_NEAR(mgr->GetOrthographicSize(), 50, 1e-3f) << "a tall area: its height decides";
  EXPECT_EQ(mgr->GetSize(), (eng::Vec3{40, 100, 10}));
  // A plain field: writing it neither refits nor broadcasts, so it takes effect with the next
  // setter. The smaller need then wins, here 17.78 for width 20 against 50 for height 100.
  mgr->isIn = false;
  mgr->SetBounds_x(20);
  EXPECT_NEAR(mgr->GetOrthographicSize(), portrait, 1e-3f) << "covering: the width decides";
  mgr->SetBounds_z(4);
  EXPECT_EQ(mgr->GetSize(), (eng::Vec3{20, 100, 4}));
  EXPECT_EQ(mgr->bounds.center, (eng::Vec3{0, 0, 0})) << "resizing keeps the centre";
  // One code from the scene start and one from each of the four setter calls.
  EXPECT_EQ(listener.codes.size(), 5u) << "every change refits and broadcasts";
  BaseGameModel::Instance().UnRegisterDataUpdate(&listener);
}

TEST_F(CameraScene, WithoutAPathTheCameraOnTheObjectOrTheMainCameraIsFitted) {
  sceneText = R"({ "name": "Fit", "objects": [
      { "name": "Other", "components": [ { "type": "Camera" } ] },
      { "name": "Own", "components": [ { "type": "Camera" }, { "type": "CameraMgr", "isIn": false } ] } ] })";
  ASSERT_TRUE(engine->Scenes().LoadSceneNow("Fit"));
  engine->Frame();
  EXPECT_EQ(CameraMgr::Instance()->GetCamera(), CameraAt("Own"));
  // With isIn off, the default 20 x 20 area gives the smaller of 17.78 and 10.
  EXPECT_NEAR(CameraAt("Own")->OrthographicSize(), 10, 1e-3f);
  EXPECT_FLOAT_EQ(CameraAt("Other")->OrthographicSize(), 5) << "only the chosen camera changes";

  // This manager has neither a path nor a camera beside it, so the choice falls to the camera
  // tagged MainCamera.
  sceneText = R"({ "name": "Fit", "objects": [
      { "name": "Mgr", "components": [ { "type": "CameraMgr" } ] },
      { "name": "Main Camera", "tag": "MainCamera", "components": [ { "type": "Camera" } ] } ] })";
  ASSERT_TRUE(engine->Scenes().LoadSceneNow("Fit"));
  engine->Frame();
  EXPECT_EQ(CameraMgr::Instance()->GetCamera(), CameraAt("Main Camera"))
      << "the last manager woken is the instance";
  EXPECT_NEAR(CameraAt("Main Camera")->OrthographicSize(), 10.0f * 1920 / 1080, 1e-3f);
}

TEST_F(CameraScene, FaultsAreLoggedAndLeaveTheCameraAlone) {
  sceneText = R"({ "name": "Fit", "objects": [
      { "name": "Mgr", "components": [ { "type": "CameraMgr", "bounds": { "centre": [0, 0, 0] } } ] } ] })";
  {
    // The capture has a block of its own, so this load's messages stay apart from those checked
    // further down.
    eng::LogCapture cap;
    EXPECT_FALSE(engine->Scenes().LoadSceneNow("Fit")) << "a misspelt bounds key stops the scene";
    EXPECT_TRUE(cap.Contains("centre"));
  }
  sceneText = R"({ "name": "Fit", "objects": [
      { "name": "Main Camera", "components": [ { "type": "Camera" } ] },
      { "name": "Mgr", "components": [ { "type": "CameraMgr", "cam": "Nowhere" } ] } ] })";
  // A camera path that leads nowhere does not fail the load; it is reported when the scene starts,
  // in the frame below.
  ASSERT_TRUE(engine->Scenes().LoadSceneNow("Fit"));
  CodeLog listener;
  BaseGameModel::Instance().RegisterDataUpdate(&listener);
  eng::LogCapture cap;
  engine->Frame();
  EXPECT_TRUE(cap.Contains("no camera at 'Nowhere'"));
  EXPECT_FLOAT_EQ(CameraAt("Main Camera")->OrthographicSize(), 5);
  EXPECT_EQ(CameraMgr::Instance()->GetOrthographicSize(), 0);
  EXPECT_EQ(listener.codes, std::vector<int32_t>{1000}) << "anchors still follow the bounds";

  CameraMgr* mgr = CameraMgr::Instance();
  // SetCamera does not fit by itself: the default area would have made the size 17.78, yet the
  // camera is still at 5 after the zero area is refused.
  mgr->SetCamera(CameraAt("Main Camera"));
  mgr->SetBounds({0, 0, 0});
  EXPECT_TRUE(cap.Contains("no size"));
  EXPECT_FLOAT_EQ(CameraAt("Main Camera")->OrthographicSize(), 5)
      << "a zero area leaves the camera as it was";
  BaseGameModel::Instance().UnRegisterDataUpdate(&listener);

  W().Destroy(&mgr->Owner());
  engine->Frame();
  EXPECT_EQ(CameraMgr::Instance(), nullptr);
}

TEST_F(CameraScene, AddCameraKeepsEachCameraOnce) {
  sceneText = R"({ "name": "Fit", "objects": [
      { "name": "Main Camera", "components": [ { "type": "Camera" }, { "type": "CameraMgr" } ] },
      { "name": "B", "components": [ { "type": "Camera" } ] } ] })";
  ASSERT_TRUE(engine->Scenes().LoadSceneNow("Fit"));
  CameraMgr* mgr = CameraMgr::Instance();
  // Added between the load and the first frame, so the fit at the start already covers B. The
  // repeat and the null leave the list as it is, and the manager's own camera is not counted in
  // it.
  mgr->AddCamera(CameraAt("B"));
  mgr->AddCamera(CameraAt("B"));
  mgr->AddCamera(nullptr);
  EXPECT_EQ(mgr->Cameras().size(), 1u);
  engine->Frame();
  EXPECT_NEAR(CameraAt("B")->OrthographicSize(), 10.0f * 1920 / 1080, 1e-3f);
  W().Destroy(&CameraAt("B")->Owner());
  engine->Frame();
  EXPECT_TRUE(mgr->Cameras().empty()) << "a destroyed camera drops out";
  // A refit must still work once the destroyed camera has left the list empty.
  mgr->Refresh();
}

TEST_F(CameraScene, AnchorsSitOnTheAreaAndFollowEveryRefit) {
  sceneText = R"({ "name": "Fit", "objects": [
      { "name": "Main Camera", "components": [ { "type": "Camera" }, { "type": "CameraMgr" } ] },
      { "name": "LowerLeft", "position": [3, 3, 7], "components": [ { "type": "Cam_BoundsAnchors" } ] },
      { "name": "UpperRight", "components": [ { "type": "Cam_BoundsAnchors", "anchors": [1, 1] } ] },
      { "name": "Holder", "children": [
          { "name": "Middle", "components": [
              { "type": "Cam_BoundsAnchors", "anchors": [0.5, 0.25], "cameraMgr": "Main Camera" } ] } ] } ] })";
  ASSERT_TRUE(engine->Scenes().LoadSceneNow("Fit"));
  // The parent is moved away before the first fit, so an anchor placed in local coordinates would
  // end at (100, 95) instead of (0, -5).
  W().FindByPath("Holder")->SetLocalPosition({100, 100, 0});
  engine->Frame();
  auto at = [this](const char* path) { return W().FindByPath(path)->Position(); };
  // In x and y the position is centre + (anchors - 0.5) * size, and z becomes 0 whatever was
  // authored. The default anchors 0, 0 give -10, -10, and the authored z of 7 is lost.
  EXPECT_EQ(at("LowerLeft"), (eng::Vec3{-10, -10, 0}));
  EXPECT_EQ(at("UpperRight"), (eng::Vec3{10, 10, 0}));
  EXPECT_EQ(at("Holder/Middle"), (eng::Vec3{0, -5, 0})) << "placed in the world, whatever its parent";

  CameraMgr* mgr = CameraMgr::Instance();
  // The new centre takes effect with the setter below: the left edge is 1 - 20 = -19, the lower
  // edge 2 - 10 = -8, and the centre's z of 3 is not used.
  mgr->bounds.center = {1, 2, 3};
  mgr->SetBounds({40, 20, 10});
  EXPECT_EQ(at("LowerLeft"), (eng::Vec3{-19, -8, 0}));
  EXPECT_EQ(at("UpperRight"), (eng::Vec3{21, 12, 0}));
  EXPECT_EQ(at("Holder/Middle"), (eng::Vec3{1, -3, 0}));

  auto* anchor = W().FindByPath("UpperRight")->GetComponent<Cam_BoundsAnchors>();
  EXPECT_TRUE(BaseGameModel::Instance().IsRegistered(anchor));
  // A destroyed anchor has to leave the model's list, or the next SetBounds would broadcast to a
  // dead object.
  W().Destroy(&anchor->Owner());
  engine->Frame();
  EXPECT_FALSE(BaseGameModel::Instance().IsRegistered(anchor));
  mgr->SetBounds({20, 20, 10});
  EXPECT_EQ(at("LowerLeft"), (eng::Vec3{-9, -8, 0}));
}

TEST_F(CameraScene, AnAnchorWithoutAManagerStaysAndSaysWhy) {
  sceneText = R"({ "name": "Fit", "objects": [
      { "name": "Lost", "position": [1, 2, 3], "components": [
          { "type": "Cam_BoundsAnchors", "cameraMgr": "Nobody" } ] } ] })";
  ASSERT_TRUE(engine->Scenes().LoadSceneNow("Fit"));
  eng::LogCapture cap;
  // Sent by hand without running a frame: the anchor already listens once the scene is loaded.
  BaseGameModel::Instance().DataUpdate(BaseModelEventType::RefreshCamMgrBounds);
  EXPECT_EQ(W().FindByPath("Lost")->Position(), (eng::Vec3{1, 2, 3}));
  EXPECT_TRUE(cap.Contains("no CameraMgr at 'Nobody'"));
  BaseGameModel::Instance().DataUpdate(7);
  // The count spans both broadcasts, so the single error belongs to the first.
  EXPECT_EQ(cap.Errors(), 1) << "other codes are ignored";
}

}  // namespace
}  // namespace Common
