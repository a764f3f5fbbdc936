/*
 * Brings up one engine and one screen manager per test from JSON held in strings. The template
 * builders return text, Put writes it as a prefab under the temp folder, and the asset loader,
 * pointed at that folder, serves it when a screen is opened. Tests then move time with Run and
 * read the results from the views and from FakeFace. A template has to be written before the first
 * screen that needs it is opened. The asset root, the loader's state and the assembled face are
 * shared by the whole process, so TearDown puts them back.
 */
#pragma once
// A headless engine with a screen manager made from fixture templates in a temp "UI" folder
// (packaged-assets mode), and a façade that records click sounds and answers language keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/appface/app_face.h"
#include "common/appface/asset_files.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/runtime/engine.h"
#include "framework/res/res_mgr.h"
#include "framework/ui/ui_mgr.h"
#include "tests/engine/store/temp_dir.h"

namespace ZarResFrame::test {

// Tests edit the two fields directly: texts is read at each lookup, so a change shows at the next
// refresh, and clicks grows by one id for each sound asked for, in order.
class FakeFace : public Common::BuiltInAppFace {
 public:
  // The transparent comparison lets find take a string_view without building a string first.
  std::map<std::string, std::string, std::less<>> texts;
  std::vector<int> clicks;
  // A key without an entry comes back marked: "Title" gives "Null_Title", so a forgotten text is
  // visible on the label instead of blank.
  std::string GetLanguage(std::string_view key) override {
    auto it = texts.find(key);
    return it == texts.end() ? "Null_" + std::string(key) : it->second;
  }
  using Common::BuiltInAppFace::GetLanguage;
  void PlayClickAuio(int id) override { clicks.push_back(id); }
};

// The manager's tree: a canvas with six layers and a camera.
inline const char* kMgrRoot = R"({ "name": "UIMgr",
  "components": [ { "type": "UIMgr", "layers": ["UICanvas/L0", "UICanvas/L1", "UICanvas/L2",
                                                "UICanvas/L3", "UICanvas/L4", "UICanvas/L5"] } ],
  "children": [
    { "name": "UICamera", "components": [ { "type": "Camera", "clearFlags": "nothing", "cullingMask": 0 } ] },
    { "name": "UICanvas", "components": [ { "type": "RectTransform" }, { "type": "Canvas" } ],
      "children": [
        { "name": "L0", "components": [ { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1] } ] },
        { "name": "L1", "components": [ { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1] } ] },
        { "name": "L2", "components": [ { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1] } ] },
        { "name": "L3", "components": [ { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1] } ] },
        { "name": "L4", "components": [ { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1] } ] },
        { "name": "L5", "components": [ { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1] } ] } ] } ] })";

// A pop-up's frame: a backdrop and a root holding `rootChildren` (objects, comma-separated).
inline std::string PopupFrame(const std::string& name, const std::string& rootChildren) {
  // The pieces are joined as they are, without escaping, so the name must not contain quotes and
  // rootChildren must be valid JSON objects. An empty rootChildren gives a root with no children.
  return R"({ "name": ")" + name +
         R"(", "components": [ { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1] } ],
  "children": [
    { "name": "BG", "components": [ { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1] },
                                    { "type": "Image", "color": "#000000" } ] },
    { "name": "Root", "components": [ { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1] } ],
      "children": [ )" +
         rootChildren + " ] } ] }";
}

// A pop-up: backdrop, root with a keyed label, a plain label and a close button.
inline std::string PopupTemplate(const std::string& name) {
  // The labels cover three cases: TitleText has a key, Plain has fixed text and no key, and Hidden
  // has a key but is inactive. The close button's sound id, 7, is the number tests expect to find
  // in FakeFace's clicks.
  return PopupFrame(name, R"(
        { "name": "TitleText", "components": [ { "type": "RectTransform", "sizeDelta": [400, 80] },
                                               { "type": "UIText", "key": "Title" } ] },
        { "name": "Plain", "components": [ { "type": "RectTransform", "sizeDelta": [400, 80] },
                                           { "type": "UITextPro", "text": "as set" } ] },
        { "name": "Hidden", "active": false,
          "components": [ { "type": "RectTransform" }, { "type": "UITextPro", "key": "Hint" } ] },
        { "name": "CloseBt", "components": [ { "type": "RectTransform", "sizeDelta": [100, 100] },
                                             { "type": "Image" }, { "type": "UIButton", "clickAudioId": 7 } ] })");
}

// NoticeTest looks up Root/BackGround and Root/BackGround/ContentText by path, so renaming a node
// here breaks those lookups. The label has no key; its text is set when a notice is opened.
inline const char* kNotice =
    R"({ "name": "UINotice", "components": [ { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1] } ],
  "children": [ { "name": "Root", "components": [ { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1] } ],
    "children": [ { "name": "BackGround", "components": [ { "type": "RectTransform", "sizeDelta": [800, 140] }, { "type": "Image" } ],
      "children": [ { "name": "ContentText", "components": [ { "type": "RectTransform" }, { "type": "UIText" } ] } ] } ] } ] })";

class UiMgrTest : public ::testing::Test {
 protected:
  // The order matters: the engine must exist before its registry can take the UI components, the
  // folder before Put can write into it, and the templates and the face must be in place before
  // the manager is asked for.
  void SetUp() override {
    eng::EngineConfig config;
    config.headless = true;
    // In this picture one pixel stands for ten canvas units, which the safe-area test relies on.
    config.renderWidth = 108;
    config.renderHeight = 192;
    engine_ = std::make_unique<eng::Engine>(config);
    ASSERT_TRUE(engine_->Init());
    RegisterUIComponents(engine_->GetWorld().Registry());
    ResMgr::Reset();
    Common::AssetFiles::SetComponents(nullptr);
    Common::AssetFiles::SetPackagedRoot(dir_.Path().string());
    std::filesystem::create_directories(dir_.Path() / "UI");
    Put("UIMgrRoot", kMgrRoot);
    Put("UINotice", kNotice);
    Common::AppFace::AssembleAppFace(&face_);
    ASSERT_NE(UIMgr::EnsureInstance(), nullptr);
  }
  // Runs even when SetUp failed part-way. The engine goes first, while the face and the asset
  // folder its screens use are still there; then the global pointer to face_ is cleared, since
  // face_ dies with the fixture.
  void TearDown() override {
    engine_.reset();
    Common::AppFace::AssembleAppFace(nullptr);
    Common::AssetFiles::SetPackagedRoot("");
    ResMgr::Reset();
  }
  // Replaces an earlier template of that name. A test that rewrites one calls ResMgr::Reset first,
  // so that the new text is what gets loaded.
  void Put(const std::string& name, const std::string& json) {
    eng::test::WriteBytes((dir_.Path() / "UI" / (name + ".prefab")).string(), json);
  }
  /// Runs `seconds` of deterministic 1/60 s frames.
  void Run(float seconds) {
    // Rounds to the nearest frame, since a product just under a whole number would otherwise lose
    // one: 0.3 s gives 18 frames and 0.05 s gives 3.
    int frames = static_cast<int>(seconds * 60 + 0.5f);
    for (int i = 0; i < frames; i++) engine_->Frame();
  }
  eng::World& W() { return engine_->GetWorld(); }

  // Declared before the engine so that the folder is destroyed after it.
  eng::test::TempDir dir_;
  std::unique_ptr<eng::Engine> engine_;
  FakeFace face_;
};

}  // namespace ZarResFrame::test
