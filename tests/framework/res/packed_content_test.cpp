// What the packer writes is what the loader reads, in each of its three modes.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/scramble/text_scramble.h"
#include "engine/core/log.h"
#include "tests/framework/res/res_fixture.h"
#include "tools/packer/pack.h"

namespace ZarResFrame::test {
namespace {

namespace fs = std::filesystem;

// Takes the temp folders and renderer from ResTest and the load type from the parameter.
class PackedContentTest : public ResTest, public ::testing::WithParamInterface<LoadType> {};

// One packing run fills the places of all three modes, and only the load type differs between the
// runs.
TEST_P(PackedContentTest, PackedLevelsLoadAndUnscramble) {
  const fs::path sources = dir_.Path() / "sources";
  fs::create_directories(sources);
  const std::string level = R"([{"x": 1, "y": 2}, {"x": 3, "y": 4}])";
  const std::string conquest = R"({"cells": [], "name": "\u9ede"})";
  eng::test::WriteBytes((sources / "Level_1.json").string(), level);
  eng::test::WriteBytes((sources / "Level_12.json").string(), conquest);
  eng::test::WriteBytes((sources / "Photo.png").string(), PngBytes(3, 5, dir_.File("scratch.png")));

  const std::string key = "Kq3Zp";
  Packer::PackPlan plan;
  plan.key = key;
  plan.appVersion = "1.0.0";
  // The flag asks for scrambled texts: both level bundles are stored under the key, the picture as
  // it is.
  plan.bundles = {{"Level1", true, {sources / "Level_1.json"}},
                  {"Levels_Conquest/Encrypt", true, {sources / "Level_12.json"}},
                  {"Image", false, {sources / "Photo.png"}}};
  const fs::path out = dir_.Path() / "packed";
  ASSERT_TRUE(Packer::Pack(plan, out));

  // Replaces the fixture's empty folders with the packer's output. For WebAB, the packed Android
  // folder stands in for the persistent data folder.
  Common::AssetFiles::SetPackagedRoot((out / "Resources").string());
  PathHelper::SetStreamingAssetsPath((out / "StreamingAssets").string());
  PathHelper::SetPersistentDataPath((out / "WebAB" / "Android").string());
  ResMgr::SetLoadType(GetParam());

  eng::LogCapture log;
  auto first = ResMgr::LoadAb<Common::TextAsset>("Level1", "Level_1");
  ASSERT_TRUE(first) << log.Text();
  EXPECT_NE(first->text, level);  // stored scrambled
  EXPECT_EQ(Common::Utils::TextDecrypt_str(first->text, key), level);
  // The slash in this bundle name must be turned into a file name in the same way by packer and
  // loader.
  auto twelfth = ResMgr::LoadAb<Common::TextAsset>("Levels_Conquest/Encrypt", "Level_12");
  ASSERT_TRUE(twelfth) << log.Text();
  EXPECT_EQ(Common::Utils::TextDecrypt_str(twelfth->text, key), conquest);
  auto photo = ResMgr::LoadAb<eng::Texture>("Image", "Photo");
  ASSERT_TRUE(photo) << log.Text();
  // The picture is 3 by 5, so swapped sides would show.
  EXPECT_EQ(photo->Height(), 5);
  EXPECT_EQ(log.Errors(), 0) << log.Text();
}

// The mode becomes the test name's suffix, which must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Modes, PackedContentTest,
                         ::testing::Values(LoadType::Resources, LoadType::StreamingAssets, LoadType::WebAB),
                         [](const auto& info) { return ToString(info.param); });

}  // namespace
}  // namespace ZarResFrame::test
