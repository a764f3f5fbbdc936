/*
 * Checks how the asset façades of Common and ZarPlatform choose who answers a load. With nothing
 * installed, ZarPlatform's façade reads text from the packaged root, which the fixture fills with
 * one file in a temporary folder. Once a GameFace is assembled into both façades, loads through
 * either reach that one object, until a null pointer brings the built-in loading back. The façades
 * and the packaged root are process-wide, so the fixture resets them after each test.
 */
#include "platform/appface/app_face.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "common/appface/app_face.h"
#include "engine/core/log.h"

namespace {

// What the game's app manager does: one implementation installed into both façades.
struct GameFace : Common::BuiltInAppFace, ZarPlatform::BuiltInAppFace {
  // What both interfaces declare needs one final implementation here.
  void PlayClickAuio(int) override {}
  std::string GetLanguage(std::string_view) override { return ""; }
  using Common::BuiltInAppFace::GetLanguage;
  void Notice(std::string_view) override {}
  void NoticeMsg(std::string_view) override {}
  int calls = 0;
  // Overrides the function of both bases at once; the fixed text tells its answer apart from the
  // packaged file's.
  Common::AssetPtr<Common::TextAsset> LoadAbText(std::string_view, std::string_view abName) override {
    calls++;
    auto t = std::make_shared<Common::TextAsset>();
    t->name = std::string(abName);
    t->text = "from the game";
    return t;
  }
  Common::AssetPtr<eng::ObjectDesc> LoadAbTemplate(std::string_view, std::string_view) override {
    return nullptr;
  }
  Common::AssetPtr<eng::AudioClip> LoadAbSound(std::string_view, std::string_view) override {
    return nullptr;
  }
  Common::AssetPtr<eng::Texture> LoadAbTexture(std::string_view, std::string_view) override {
    return nullptr;
  }
  Common::AssetPtr<eng::SpriteAtlas> LoadAbAtlas(std::string_view, std::string_view) override {
    return nullptr;
  }
};

struct PackagedRoot : ::testing::Test {
  std::filesystem::path root;
  void SetUp() override {
    // mkdtemp fills in the X's in place, so this must be a writable array.
    char tmpl[] = "/tmp/puzzles-face-XXXXXX";
    root = mkdtemp(tmpl);
    std::filesystem::create_directories(root / "Table");
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // test reads it.
    std::ofstream(root / "Table" / "TBL_Color.txt") << "packaged";
    Common::AssetFiles::SetPackagedRoot(root.string());
  }
  void TearDown() override {
    Common::AssetFiles::SetPackagedRoot("");
    // A test's local GameFace is already destroyed by now, so neither façade may keep pointing to
    // it.
    ZarPlatform::AppFace::AssembleAppFace(nullptr);
    Common::AppFace::AssembleAppFace(nullptr);
    std::filesystem::remove_all(root);
  }
};

TEST_F(PackagedRoot, BuiltInLoadsReadThePackagedAssetOrNameTheMissingPath) {
  auto t = ZarPlatform::AppFace::Instance().LoadAb<Common::TextAsset>("Table", "TBL_Color");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->text, "packaged");
  eng::LogCapture cap;
  EXPECT_FALSE(ZarPlatform::AppFace::Instance().LoadAb<Common::TextAsset>("Table", "Nope"));
  EXPECT_TRUE(cap.Contains("内部资源为空！ Table/Nope")) << cap.Text();
}

TEST_F(PackagedRoot, OneInstalledImplementationServesBothFacades) {
  GameFace game;
  Common::AppFace::AssembleAppFace(&game);
  ZarPlatform::AppFace::AssembleAppFace(&game);
  EXPECT_EQ(Common::AppFace::Instance().LoadAb<Common::TextAsset>("Table", "TBL_Color")->text,
            "from the game");
  EXPECT_EQ(ZarPlatform::AppFace::Instance().LoadAb<Common::TextAsset>("Table", "TBL_Color")->text,
            "from the game");
  // One call through each façade, counted on the same object.
  EXPECT_EQ(game.calls, 2);
  ZarPlatform::AppFace::AssembleAppFace(nullptr);
  EXPECT_EQ(ZarPlatform::AppFace::Instance().LoadAb<Common::TextAsset>("Table", "TBL_Color")->text,
            "packaged");
}

}  // namespace
