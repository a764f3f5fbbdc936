#include "common/appface/app_face.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/appface/asset_files.h"
#include "engine/core/log.h"
#include "tests/engine/store/temp_dir.h"

namespace Common {
namespace {

using eng::test::TempDir;
using eng::test::WriteBytes;

// Answers every text request with where it was asked for, and nothing else.
class FakeFace : public IAppFace {
 public:
  AssetPtr<TextAsset> LoadAbText(std::string_view resPathObj, std::string_view abName) override {
    return std::make_shared<TextAsset>(TextAsset{std::string(abName), std::string(resPathObj)});
  }
  AssetPtr<eng::ObjectDesc> LoadAbTemplate(std::string_view, std::string_view) override { return nullptr; }
  AssetPtr<eng::AudioClip> LoadAbSound(std::string_view, std::string_view) override { return nullptr; }
  AssetPtr<eng::Texture> LoadAbTexture(std::string_view, std::string_view) override { return nullptr; }
  AssetPtr<eng::SpriteAtlas> LoadAbAtlas(std::string_view, std::string_view) override { return nullptr; }
};

class AppFaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_.Path() / "Table");
    WriteBytes(dir_.File("Table/TBL_Server.txt"), "rows");
    WriteBytes(dir_.File("Loose.txt"), "loose");
    AssetFiles::SetPackagedRoot(dir_.Path().string());
  }
  void TearDown() override {
    AppFace::AssembleAppFace(nullptr);
    AssetFiles::SetPackagedRoot("");
  }
  TempDir dir_;
};

TEST_F(AppFaceTest, BuiltInLoadsPackagedAssets) {
  EXPECT_EQ(&AppFace::Instance(), &AppFace::Self());
  eng::LogCapture log;
  auto table = AppFace::Instance().LoadAb<TextAsset>("Table", "TBL_Server");
  ASSERT_TRUE(table);
  EXPECT_EQ(table->text, "rows");
  auto loose = AppFace::Instance().LoadAb<TextAsset>("", "Loose");
  ASSERT_TRUE(loose);
  EXPECT_EQ(loose->text, "loose");
  EXPECT_EQ(log.Errors(), 0) << log.Text();
}

TEST_F(AppFaceTest, BuiltInReportsAMissingAssetByItsPath) {
  eng::LogCapture log;
  EXPECT_FALSE(AppFace::Instance().LoadAb<TextAsset>("Table", "TBL_Nothing"));
  EXPECT_TRUE(log.Contains("内部资源为空！ Table/TBL_Nothing")) << log.Text();
  EXPECT_FALSE(AppFace::Instance().LoadAb<eng::AudioClip>("Audio", "click"));
  EXPECT_TRUE(log.Contains("内部资源为空！ Audio/click")) << log.Text();
}

TEST_F(AppFaceTest, InstalledImplementationServesUntilRemoved) {
  FakeFace fake;
  AppFace::AssembleAppFace(&fake);
  EXPECT_EQ(&AppFace::Instance(), &fake);
  auto text = AppFace::Instance().LoadAb<TextAsset>("Table", "TBL_Missing");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text, "Table");
  EXPECT_EQ(text->name, "TBL_Missing");
  EXPECT_FALSE(AppFace::Instance().LoadAb<eng::Texture>("Image", "bg"));

  AppFace::AssembleAppFace(nullptr);
  EXPECT_EQ(&AppFace::Instance(), &AppFace::Self());
  EXPECT_EQ(AppFace::Instance().LoadAb<TextAsset>("Table", "TBL_Server")->text, "rows");
}

}  // namespace
}  // namespace Common
