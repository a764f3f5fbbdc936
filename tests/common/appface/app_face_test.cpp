/*
 * Checks the process-wide AppFace: the built-in face that reads packaged files, a replacement that
 * serves until it is removed, and the defaults for ads, language, web and notices. The fixture
 * lays out a small asset folder, points AssetFiles at it and undoes both global settings
 * afterwards, because later tests in the same process would see them too. The tests outside the
 * fixture need no folder and run on the default face.
 */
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
class FakeFace : public BuiltInAppFace {
 public:
  // Handing the folder back as the text proves which face answered: Table/TBL_Missing yields the
  // text "Table", although SetUp writes no such file.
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
  // Assets are asked for without their extension, so Table/TBL_Server.txt answers to folder
  // "Table" and name "TBL_Server", and Loose.txt to an empty folder.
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
  // AppFace hands out this very object, not a copy, so the local fake has to be removed before it
  // goes out of scope.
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

TEST(AppFaceDefaults, RewardPaysAtOnceAndTheRestIsHarmless) {
  // The weights check calls and outcome at once: a single call with true gives 1, two would give
  // 2, a failure 100.
  int paid = 0;
  EXPECT_TRUE(AppFace::Instance().PlayRewardedAd(3, [&](bool ok) { paid += ok ? 1 : 100; }));
  EXPECT_EQ(paid, 1);
  EXPECT_TRUE(AppFace::Instance().PlayInterstitialAd(2));
  EXPECT_EQ(AppFace::Instance().GetLanguage("Notice_1"), "");
  EXPECT_EQ(AppFace::Instance().GetLanguageKey(), 0);
  bool answered = false;
  AppFace::Instance().GetWeb("http://127.0.0.1:1/").Then([&](bool, const std::string&) { answered = true; });
  EXPECT_FALSE(answered);
  eng::LogCapture log;
  AppFace::Instance().Notice("Notice_1");
  EXPECT_TRUE(log.Contains("Notice_1")) << log.Text();
}

// Arguments may be used twice or out of order. An index past the list, such as {2} with one
// argument, a name, empty braces and an unclosed brace are copied through unchanged.
TEST(FormatIndexed, FillsNumberedPlacesAndLeavesTheRest) {
  struct Case {
    const char* format;
    std::vector<std::string> args;
    const char* want;
  } cases[] = {
      {"{0}/{1}", {"3", "10"}, "3/10"},    {"{1} then {0} and {1}", {"a", "b"}, "b then a and b"},
      {"{2} stays", {"a"}, "{2} stays"},   {"{x} {} {0", {"a"}, "{x} {} {0"},
      {"Null{0}_key", {"7"}, "Null7_key"}, {"no places", {}, "no places"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatIndexed(c.format, c.args), c.want) << c.format;
}

}  // namespace
}  // namespace Common
