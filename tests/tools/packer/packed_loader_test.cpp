/*
 * Packs fixture levels with the build's own key and version, then loads them through ResMgr in the
 * Resources, StreamingAssets and WebAB modes and compares the decrypted text with the sources. The
 * fixture lays out one folder per mode and points the loader's global paths at them, so the
 * packer's file names and the loader's lookups are tested against each other. Those paths are
 * process-wide and have to be cleared after each test.
 */
#include <gtest/gtest.h>

#include "build_settings.h"
#include "common/appface/asset_files.h"
#include "common/scramble/text_scramble.h"
#include "engine/core/log.h"
#include "framework/res/path_helper.h"
#include "framework/res/res_mgr.h"
#include "tests/tools/packer/pack_fixture.h"
#include "tests/tools/tool_run.h"
#include "tools/packer/pack.h"

namespace {

namespace fs = std::filesystem;
using packer_test::FixtureLevels;
using packer_test::ReadFile;
using ZarResFrame::LoadType;
using ZarResFrame::PathHelper;
using ZarResFrame::ResMgr;

class PackedForLoader : public ::testing::Test {
 protected:
  void SetUp() override {
    Packer::PackPlan plan;
    plan.key = BuildSettings::kDataKey;
    plan.appVersion = BuildSettings::kAppVersion;
    // Level_1 and Level_10 share a bundle so that a lookup by prefix would pick the wrong one, and
    // the slashed name exercises the different naming of each mode.
    plan.bundles = {{"Level1", true, {FixtureLevels() / "Level_1.json", FixtureLevels() / "Level_10.json"}},
                    {"Levels_Conquest/Encrypt", true, {FixtureLevels() / "Level_2.json"}}};
    // If this fails, SetUp stops before any path is set and the test body is skipped, but TearDown
    // still runs.
    ASSERT_TRUE(Packer::Pack(plan, dir_.Path() / "content"));
    // A finished resource update leaves the served files in the data folder's "Res".
    fs::create_directories(dir_.Path() / "data");
    // The recursive copy creates "Res" but not its parent, so "data" has to exist first.
    fs::copy(dir_.Path() / "content/WebAB/Android/Res", dir_.Path() / "data/Res",
             fs::copy_options::recursive);
    Common::AssetFiles::SetPackagedRoot((dir_.Path() / "content/Resources").string());
    // This is the root above "Android/res"; the packaged root set before it is the Resources
    // folder itself.
    PathHelper::SetStreamingAssetsPath((dir_.Path() / "content/StreamingAssets").string());
    PathHelper::SetPersistentDataPath((dir_.Path() / "data").string());
  }
  // Runs before dir_ is destroyed, so the global paths do not outlive the folders they name.
  void TearDown() override {
    ResMgr::Reset();
    Common::AssetFiles::SetPackagedRoot("");
    PathHelper::SetStreamingAssetsPath("");
    PathHelper::SetPersistentDataPath("");
  }

  tools_test::ScratchDir dir_;
};

TEST_F(PackedForLoader, EveryModeReadsTheSameLevels) {
  struct Want {
    const char* bundle;
    const char* asset;
    const char* source;
  };
  const Want wants[] = {{"Level1", "Level_1", "Level_1.json"},
                        {"Level1", "Level_10", "Level_10.json"},
                        {"Levels_Conquest/Encrypt", "Level_2", "Level_2.json"}};
  for (LoadType mode : {LoadType::Resources, LoadType::StreamingAssets, LoadType::WebAB}) {
    ResMgr::Reset();
    ResMgr::SetLoadType(mode);
    eng::LogCapture log;
    for (const Want& w : wants) {
      SCOPED_TRACE(ZarResFrame::ToString(mode) + " " + w.bundle + " " + w.asset);
      const auto text = ResMgr::LoadAb<Common::TextAsset>(w.bundle, w.asset);
      ASSERT_NE(text, nullptr) << log.Text();
      // LoadAb hands back the text still scrambled; decrypting it is up to the caller.
      EXPECT_EQ(Common::Utils::TextDecrypt_str(text->text, BuildSettings::kDataKey),
                ReadFile(FixtureLevels() / w.source));
    }
    // Checked before the lookup below, which is meant to fail, so an error logged there does not
    // count.
    EXPECT_EQ(log.Errors(), 0) << log.Text();
    // No asset that was not packed, and Level_1 is not taken for Level_10 or the reverse.
    EXPECT_EQ(ResMgr::LoadAb<Common::TextAsset>("Level1", "Level_3"), nullptr);
  }
}

}  // namespace
