/*
 * Loads texts, textures, sounds, atlases and object templates through the static resource loader
 * and compares its modes: loose packaged files, bundle files in two places, and an editor mode
 * that yields nothing. Tests place assets where a mode reads them, set the load type and then
 * request them by bundle and asset name. Open bundles, kept atlases and the load type are shared
 * static state, which the base fixture resets around each test. Much of the file fixes when that
 * state is reused, read again or dropped, and which failures are logged.
 */
#include "framework/res/res_mgr.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "tests/framework/res/res_fixture.h"

namespace ZarResFrame::test {
namespace {

namespace fs = std::filesystem;
using Common::TextAsset;

// Pairs a mode with a bundle name, because the empty name is tried only with loose files.
struct ModeCase {
  LoadType mode;
  const char* bundle;
};

class ResModeTest : public ResTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ResModeTest, EveryKindLoadsTheSameInEachMode) {
  const auto [mode, bundle] = GetParam();
  // Places the same six entries as loose files or as one zip, so differing results can come only
  // from the loader.
  Place(mode, bundle, Sample());
  ResMgr::SetLoadType(mode);
  eng::LogCapture log;

  auto text = ResMgr::LoadAb<TextAsset>(bundle, "Level_7");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->name, "Level_7");
  EXPECT_EQ(text->text, "[{\"line\": 1}]");

  auto texture = ResMgr::LoadAb<eng::Texture>(bundle, "bg");
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->Width(), 4);
  EXPECT_EQ(texture->Height(), 2);

  EXPECT_TRUE(ResMgr::LoadAb<eng::AudioClip>(bundle, "click"));

  auto atlas = ResMgr::LoadAb<eng::SpriteAtlas>(bundle, "Game3");
  ASSERT_TRUE(atlas);
  EXPECT_TRUE(atlas->Get("star"));
  // The atlas page is 4 by 4, while bg is 4 by 2. That the atlas has a texture at all shows that
  // its page was found in the same bundle.
  EXPECT_EQ(atlas->GetTexture()->Width(), 4);

  auto item = ResMgr::LoadAb<eng::ObjectDesc>(bundle, "Sub/Item");
  ASSERT_TRUE(item);
  EXPECT_EQ(item->name, "Item");
  EXPECT_FLOAT_EQ(item->position.y, 2);

  // A sprite made from a whole texture covers all of it, with its pivot in the middle and 100
  // pixels to the unit.
  eng::SpritePtr sprite = ResMgr::LoadAb_Sprite(bundle, "bg");
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->rect.w, 4);
  EXPECT_EQ(sprite->rect.h, 2);
  EXPECT_FLOAT_EQ(sprite->pivot.x, 0.5f);
  EXPECT_FLOAT_EQ(sprite->pivot.y, 0.5f);
  EXPECT_FLOAT_EQ(sprite->pixelsPerUnit, 100);
  // Sprites of whole textures are made anew each time.
  EXPECT_NE(ResMgr::LoadAb_Sprite(bundle, "bg"), sprite);

  EXPECT_TRUE(ResMgr::LoadSpriteWithAtlas(bundle, "Game3", "star"));
  // The atlas is there but has no such sprite: the result is null, and the error count below shows
  // that this is not logged.
  EXPECT_FALSE(ResMgr::LoadSpriteWithAtlas(bundle, "Game3", "moon"));
  EXPECT_EQ(log.Errors(), 0) << log.Text();
}

// Covers plain names and names with a slash for each mode. The empty bundle puts the files
// straight into the packaged root and has no bundle file to match it.
INSTANTIATE_TEST_SUITE_P(Modes, ResModeTest,
                         ::testing::Values(ModeCase{LoadType::Resources, "Level1"},
                                           ModeCase{LoadType::Resources, "Levels_Conquest/Encrypt"},
                                           ModeCase{LoadType::Resources, ""},
                                           ModeCase{LoadType::StreamingAssets, "Level1"},
                                           ModeCase{LoadType::StreamingAssets, "Levels_Conquest/Encrypt"},
                                           ModeCase{LoadType::WebAB, "Level1"},
                                           ModeCase{LoadType::WebAB, "Levels_Conquest/Encrypt"}));

// In both file modes a slash becomes an underscore, so bundles lie flat in one folder. Streaming
// names are also put in lower case, while WebAB names keep theirs: Prefab/Game3 gives
// Prefab_Game3. The other two modes have no bundle file and give an empty path.
TEST_F(ResTest, BundleFilesFollowThePathRules) {
  const struct {
    LoadType mode;
    const char* bundle;
    std::string file;
  } cases[] = {
      {LoadType::StreamingAssets, "Levels_Conquest/Encrypt",
       Streaming() + "/Android/res/levels_conquest_encrypt"},
      {LoadType::StreamingAssets, "Polygon/Atlas", Streaming() + "/Android/res/polygon_atlas"},
      {LoadType::StreamingAssets, "Level1", Streaming() + "/Android/res/level1"},
      {LoadType::WebAB, "Levels_Conquest/Encrypt", Persistent() + "/Res/Levels_Conquest_Encrypt"},
      {LoadType::WebAB, "Prefab/Game3", Persistent() + "/Res/Prefab_Game3"},
      {LoadType::Resources, "Level1", ""},
      {LoadType::Editor_Res, "Level1", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ResMgr::BundleFile(c.mode, c.bundle), c.file) << c.bundle;
}

TEST_F(ResTest, AbTypeNamesItsBundle) {
  EXPECT_EQ(ToString(ABType::UI), "UI");
  EXPECT_EQ(ToString(ABType::lua), "lua");
  EXPECT_EQ(ToString(ABType::Table), "Table");
  // A value without a name falls back to its number.
  EXPECT_EQ(ToString(static_cast<ABType>(7)), "7");
  for (LoadType mode : {LoadType::Resources, LoadType::StreamingAssets, LoadType::WebAB}) {
    // Drops the bundle opened in the previous round, so that each mode reads its own copy of
    // Table.
    ResMgr::Reset();
    Place(mode, "Table", {{"TBL_Color.txt", "colours"}});
    ResMgr::SetLoadType(mode);
    auto table = ResMgr::LoadAb<TextAsset>(ABType::Table, "TBL_Color");
    ASSERT_TRUE(table) << ToString(mode);
    EXPECT_EQ(table->text, "colours");
  }
}

TEST_F(ResTest, EditorModeYieldsNothingSilently) {
  // The assets do exist as loose files, so an empty result comes from the mode and not from
  // missing data.
  Place(LoadType::Resources, "Level1", Sample());
  // The value 9 is no named mode and has to act like the editor mode.
  for (LoadType mode : {LoadType::Editor_Res, static_cast<LoadType>(9)}) {
    ResMgr::SetLoadType(mode);
    eng::LogCapture log;
    EXPECT_FALSE(ResMgr::LoadAb<TextAsset>("Level1", "Level_7"));
    EXPECT_FALSE(ResMgr::LoadAb<eng::Texture>("Level1", "bg"));
    EXPECT_FALSE(ResMgr::LoadAb<eng::AudioClip>("Level1", "click"));
    EXPECT_FALSE(ResMgr::LoadAb<eng::ObjectDesc>("Level1", "Sub/Item"));
    EXPECT_FALSE(ResMgr::LoadSpriteWithAtlas("Level1", "Game3", "star"));
    EXPECT_FALSE(ResMgr::LoadAb_Sprite("Level1", "bg"));
    // Stricter than counting errors: nothing at all may be logged.
    EXPECT_EQ(log.Text(), "");
  }
}

// Runs for the two modes that read bundle files, since only they keep bundles open.
class ResBundleTest : public ResTest, public ::testing::WithParamInterface<LoadType> {};

TEST_P(ResBundleTest, ASecondRequestReadsTheOpenBundle) {
  const LoadType mode = GetParam();
  Place(mode, "Levels_Conquest/Encrypt", {{"Level_1.txt", "one"}, {"Level_2.txt", "two"}});
  ResMgr::SetLoadType(mode);
  // The first request opens the bundle, and it stays open under its name.
  ASSERT_EQ(ResMgr::LoadAb<TextAsset>("Levels_Conquest/Encrypt", "Level_1")->text, "one");
  EXPECT_TRUE(ResMgr::HasOpenBundle("Levels_Conquest/Encrypt"));

  // With the file gone, only the open bundle can still supply Level_2.
  fs::remove(ResMgr::BundleFile(mode, "Levels_Conquest/Encrypt"));
  auto second = ResMgr::LoadAb<TextAsset>("Levels_Conquest/Encrypt", "Level_2");
  ASSERT_TRUE(second);
  EXPECT_EQ(second->text, "two");

  // A name the open bundle lacks sends the request back to the file, which is gone now.
  eng::LogCapture log;
  EXPECT_FALSE(ResMgr::LoadAb<TextAsset>("Levels_Conquest/Encrypt", "Level_3"));
  EXPECT_TRUE(log.Contains("外部资源为空！ " + ResMgr::BundleFile(mode, "Levels_Conquest/Encrypt")))
      << log.Text();
  // The failed reopening also drops the old bundle, so nothing stays open under this name.
  EXPECT_FALSE(ResMgr::HasOpenBundle("Levels_Conquest/Encrypt"));
}

TEST_P(ResBundleTest, AReplacedFileIsReadAfterAMiss) {
  const LoadType mode = GetParam();
  Place(mode, "Level2", {{"Level_1.txt", "old"}});
  ResMgr::SetLoadType(mode);
  ASSERT_EQ(ResMgr::LoadAb<TextAsset>("Level2", "Level_1")->text, "old");
  // Overwrites the file while the old bundle is open; the loader does not watch for such changes.
  Place(mode, "Level2", {{"Level_1.txt", "new"}, {"Level_2.txt", "added"}});
  EXPECT_EQ(ResMgr::LoadAb<TextAsset>("Level2", "Level_1")->text, "old");  // still the open bundle
  // Level_2 is not in the open bundle, so the file is opened again and the new contents take its
  // place. From then on Level_1 gives "new" as well.
  EXPECT_EQ(ResMgr::LoadAb<TextAsset>("Level2", "Level_2")->text, "added");
  EXPECT_EQ(ResMgr::LoadAb<TextAsset>("Level2", "Level_1")->text, "new");
}

TEST_P(ResBundleTest, MissingOrBrokenBundleFilesAreReported) {
  const LoadType mode = GetParam();
  ResMgr::SetLoadType(mode);
  {
    // With no file there is nothing to open. The message names the full path, and no bundle may be
    // recorded as open.
    eng::LogCapture log;
    EXPECT_FALSE(ResMgr::LoadAb<TextAsset>("Level1", "Level_1"));
    EXPECT_TRUE(log.Contains("外部资源为空！ " + ResMgr::BundleFile(mode, "Level1"))) << log.Text();
    EXPECT_FALSE(ResMgr::HasOpenBundle("Level1"));
  }
  {
    const std::string file = ResMgr::BundleFile(mode, "Broken");
    fs::create_directories(fs::path(file).parent_path());
    // The file exists but is no archive; it is reported with the same message as a missing one.
    eng::test::WriteBytes(file, "this is no zip archive");
    eng::LogCapture log;
    EXPECT_FALSE(ResMgr::LoadAb<TextAsset>("Broken", "Level_1"));
    EXPECT_TRUE(log.Contains("外部资源为空！ " + file)) << log.Text();
  }
}

TEST_P(ResBundleTest, AMissingAssetOfAnOpenBundleIsSilent) {
  const LoadType mode = GetParam();
  Place(mode, "Level1", {{"Level_1.txt", "one"}});
  ResMgr::SetLoadType(mode);
  eng::LogCapture log;
  // The miss leads to another reading of the file, which is still there but lacks the asset too.
  // Unlike a missing file this is not logged, and the bundle stays open.
  EXPECT_FALSE(ResMgr::LoadAb<TextAsset>("Level1", "Level_99"));
  EXPECT_EQ(log.Errors(), 0) << log.Text();
  EXPECT_TRUE(ResMgr::HasOpenBundle("Level1"));
}

TEST_P(ResBundleTest, AnAssetOfAnotherKindIsRefused) {
  const LoadType mode = GetParam();
  Place(mode, "Image", Sample());
  ResMgr::SetLoadType(mode);
  eng::LogCapture log;
  // The name is found but belongs to a picture. The refusal is logged with the kind and the file
  // name, so it can be told from a missing asset.
  EXPECT_FALSE(ResMgr::LoadAb<TextAsset>("Image", "bg"));
  EXPECT_TRUE(log.Contains("is a texture (bg.png), not a text")) << log.Text();
  EXPECT_FALSE(ResMgr::LoadAb<eng::AudioClip>("Image", "Level_7"));
  EXPECT_TRUE(log.Contains("not a sound")) << log.Text();
  // The refusal keeps the bundle: a right request still reads it.
  EXPECT_TRUE(ResMgr::HasOpenBundle("Image"));
  EXPECT_TRUE(ResMgr::LoadAb<eng::Texture>("Image", "bg"));
}

INSTANTIATE_TEST_SUITE_P(BundleModes, ResBundleTest,
                         ::testing::Values(LoadType::StreamingAssets, LoadType::WebAB),
                         [](const auto& info) { return ToString(info.param); });

TEST_F(ResTest, PackagedModeReportsMissingAssetsByPath) {
  Place(LoadType::Resources, "Image", Sample());
  ResMgr::SetLoadType(LoadType::Resources);
  // The logged path is bundle and asset joined by a slash; with an empty bundle the slash is left
  // out as well.
  const struct {
    const char* bundle;
    const char* asset;
    const char* message;
  } cases[] = {
      {"Level1", "Level_1", "内部资源为空！ Level1/Level_1"},
      {"", "Level_1", "内部资源为空！ Level_1"},
      {"Image", "bg", "内部资源为空！ Image/bg"},  // a texture, asked for as text: not found
  };
  for (const auto& c : cases) {
    eng::LogCapture log;
    EXPECT_FALSE(ResMgr::LoadAb<TextAsset>(c.bundle, c.asset));
    EXPECT_TRUE(log.Contains(c.message)) << log.Text();
    // One failed request gives exactly one error.
    EXPECT_EQ(log.Errors(), 1) << log.Text();
  }
  // Loose files need no bundle, so this mode leaves none open.
  EXPECT_FALSE(ResMgr::HasOpenBundle("Image"));
}

TEST_F(ResTest, AtlasesAreKeptByNameAlone) {
  // The two atlases share a name and a page and differ only in their sprite, a or b, which tells
  // which of them answered.
  const std::string first = R"({"texture": "Shared.png", "sprites": {"a": {"rect": [0, 0, 1, 1]}}})";
  const std::string second = R"({"texture": "Shared.png", "sprites": {"b": {"rect": [0, 0, 1, 1]}}})";
  const std::string page = PngBytes(2, 2, dir_.File("scratch.png"));
  Place(LoadType::WebAB, "Atlas", {{"Shared.atlas", first}, {"Shared.png", page}});
  Place(LoadType::WebAB, "Polygon/Atlas", {{"Shared.atlas", second}, {"Shared.png", page}});
  ResMgr::SetLoadType(LoadType::WebAB);

  EXPECT_TRUE(ResMgr::LoadSpriteWithAtlas("Atlas", "Shared", "a"));
  EXPECT_TRUE(ResMgr::HasAtlas("Shared"));
  // The other bundle's atlas of the same name is never loaded: the first one answers.
  EXPECT_TRUE(ResMgr::LoadSpriteWithAtlas("Polygon/Atlas", "Shared", "a"));
  EXPECT_FALSE(ResMgr::LoadSpriteWithAtlas("Polygon/Atlas", "Shared", "b"));
  // The kept atlas answers before any bundle is looked at, so the second bundle was not even
  // opened.
  EXPECT_FALSE(ResMgr::HasOpenBundle("Polygon/Atlas"));
}

TEST_F(ResTest, AMissingAtlasIsTriedAgainLater) {
  ResMgr::SetLoadType(LoadType::WebAB);
  // The bundle opens but holds no atlas, so the first request fails inside an open bundle.
  Place(LoadType::WebAB, "Atlas", {{"Other.txt", "x"}});
  EXPECT_FALSE(ResMgr::LoadSpriteWithAtlas("Atlas", "Game4", "dot"));
  // The failure must not be stored under the name, or the later request would never look again.
  EXPECT_FALSE(ResMgr::HasAtlas("Game4"));

  // The bundle with the atlas replaces the file. The next request misses in the open bundle, reads
  // the file again and finds it.
  Place(LoadType::WebAB, "Atlas",
        {{"Game4.atlas", R"({"texture": "Game4.png", "sprites": {"dot": {"rect": [0, 0, 1, 1]}}})"},
         {"Game4.png", PngBytes(2, 2, dir_.File("scratch.png"))}});
  EXPECT_TRUE(ResMgr::LoadSpriteWithAtlas("Atlas", "Game4", "dot"));
  EXPECT_TRUE(ResMgr::HasAtlas("Game4"));
}

TEST_F(ResTest, TheFirstSceneObjectFixesTheLoadType) {
  eng::World world;
  // The template parser knows component types only through the registry, so this has to come
  // before ParseTemplate.
  RegisterResComponents(world.Registry());
  eng::DescErrors errors;
  auto desc =
      eng::ParseTemplate(R"({"name": "ResMgr", "components": [{"type": "ResMgr", "loadType": "webab"}]})",
                         "ResMgr.prefab", world.Registry(), errors);
  ASSERT_TRUE(desc) << errors.Text();
  // Parsing gives just a description; the loader keeps its default of Resources until an object is
  // made from it.
  EXPECT_FALSE(ResMgr::IsInit());
  EXPECT_EQ(ResMgr::LoadType(), LoadType::Resources);

  eng::GameObject* first = eng::Instantiate(world, *desc);
  EXPECT_TRUE(ResMgr::IsInit());
  EXPECT_EQ(ResMgr::LoadType(), LoadType::WebAB);
  // The object in charge moves to the persistent scene, so a scene change does not take the
  // loader's state with it.
  EXPECT_EQ(first->SceneId(), eng::kPersistentScene);

  eng::GameObject* later = world.Create("ResMgr");
  // Kept inactive while the component is added and its loadType set, so the component starts up
  // with the value in place when the object is activated.
  later->SetActive(false);
  later->AddComponent<ResMgr>()->loadType = LoadType::StreamingAssets;
  later->SetActive(true);
  // A second object does not win: it is marked for destruction and its StreamingAssets setting is
  // ignored.
  EXPECT_TRUE(later->IsDestroying());
  EXPECT_EQ(ResMgr::LoadType(), LoadType::WebAB);
  world.FlushDestroyed();
  EXPECT_TRUE(ResMgr::IsInit());  // the duplicate going leaves the state alone

  // The object in charge going (the engine shutting down) releases what the loader holds.
  Place(LoadType::WebAB, "Level1", {{"Level_1.txt", "one"}});
  // Gives the loader an open bundle, so there is something to release.
  ASSERT_TRUE(ResMgr::LoadAb<TextAsset>("Level1", "Level_1"));
  // Unlike the duplicate, this object owns the state: the bundle is closed, the load type returns
  // to Resources and a later object could take charge.
  world.DestroyImmediate(first);
  EXPECT_FALSE(ResMgr::IsInit());
  EXPECT_FALSE(ResMgr::HasOpenBundle("Level1"));
  EXPECT_EQ(ResMgr::LoadType(), LoadType::Resources);
}

TEST_F(ResTest, AnUnknownLoadTypeInATemplateIsAnError) {
  RegisterResComponents(registry_);
  eng::DescErrors errors;
  auto desc =
      eng::ParseTemplate(R"({"name": "ResMgr", "components": [{"type": "ResMgr", "loadType": "Web"}]})",
                         "ResMgr.prefab", registry_, errors);
  // "webab" was accepted above, but "Web" names no mode. The whole template is refused instead of
  // falling back to a default, and the error names the field.
  EXPECT_FALSE(desc);
  EXPECT_NE(errors.Text().find("loadType"), std::string::npos) << errors.Text();
}

}  // namespace
}  // namespace ZarResFrame::test
