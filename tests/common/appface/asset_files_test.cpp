/*
 * Checks the steps from an asset name to a loaded object: the extension gives the kind, a folder
 * listing gives the candidate entries, and Find picks one by name and wanted kind. These steps are
 * tested alone through static calls, and the PackagedTest cases then load files from a temporary
 * folder. The packaged root, the graphics and the component registry are settings shared by the
 * whole process, so a test that points one at its own object must reset it before that object
 * goes.
 */
#include "common/appface/asset_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "tests/engine/store/temp_dir.h"

namespace Common {
namespace {

using eng::test::TempDir;
using eng::test::WriteBytes;

// Only the part after the last slash is searched for an extension, so "a.b/noext" has none and
// counts as text, just as "raw" does. An extension that is not recognised gives None instead of
// falling back to text.
TEST(AssetKindTest, KindComesFromTheExtensionInAnyCase) {
  const std::pair<const char*, AssetKind> cases[] = {
      {"Level1/Level_7.txt", AssetKind::Text},
      {"t/TBL_Color.JSON", AssetKind::Text},
      {"raw", AssetKind::Text},
      {"mod.lua", AssetKind::Text},
      {"UI/UIGame.prefab", AssetKind::Template},
      {"click.WAV", AssetKind::Sound},
      {"bgm.ogg", AssetKind::Sound},
      {"bg.png", AssetKind::Texture},
      {"photo.jpeg", AssetKind::Texture},
      {"Game3.atlas", AssetKind::Atlas},
      {"a.b/noext", AssetKind::Text},
      {"x.meta", AssetKind::None},
      {"data.dat", AssetKind::None},
  };
  for (const auto& [entry, kind] : cases) EXPECT_EQ(KindOfEntry(entry), kind) << entry;
}

// A stem is an entry without its extension. "Atlas/Game3" equals no whole entry, but it is the
// stem of both a .png and an .atlas, so the asked kind decides between them. "UI/Exact" equals
// "ui/Exact" apart from case, and that beats "UI/exact.txt", which matches only by its stem.
TEST(AssetFindTest, RulesApplyInOrderAndPreferTheAskedKind) {
  const std::vector<std::string> entries = {"Atlas/Game3.png", "Atlas/Game3.atlas", "level_7.txt",
                                            "Level_7.json",    "Sub/Item.prefab",   "ui/Exact",
                                            "UI/exact.txt",    "Photo.png"};
  using M = AssetFiles::Match;
  struct Case {
    const char* name;
    AssetKind kind;
    M match;
    const char* entry;
  };
  // OtherKind still returns the entry that matched, so asking for Photo as text yields
  // "Photo.png". Missing leaves the entry empty.
  const Case cases[] = {
      {"Atlas/Game3", AssetKind::Atlas, M::Found, "Atlas/Game3.atlas"},
      {"Atlas/Game3", AssetKind::Texture, M::Found, "Atlas/Game3.png"},
      {"atlas/GAME3", AssetKind::Atlas, M::Found, "Atlas/Game3.atlas"},
      // Both stems match in any case: the first of the asked kind in entry order wins.
      {"Level_7", AssetKind::Text, M::Found, "level_7.txt"},
      // An exact entry beats a case-blind one, a case-blind one beats a stem.
      {"Level_7.json", AssetKind::Text, M::Found, "Level_7.json"},
      {"ui/Exact", AssetKind::Text, M::Found, "ui/Exact"},
      {"UI/Exact", AssetKind::Text, M::Found, "ui/Exact"},
      {"Sub/Item", AssetKind::Template, M::Found, "Sub/Item.prefab"},
      {"Item", AssetKind::Template, M::Missing, ""},  // folders must match
      {"Photo", AssetKind::Text, M::OtherKind, "Photo.png"},
      {"Sub/Item", AssetKind::Sound, M::OtherKind, "Sub/Item.prefab"},
      {"Nothing", AssetKind::Text, M::Missing, ""},
  };
  for (const Case& c : cases) {
    AssetFiles::Lookup got = AssetFiles::Find(entries, c.name, c.kind);
    EXPECT_EQ(got.match, c.match) << c.name;
    EXPECT_EQ(got.entry, c.entry) << c.name;
  }
}

// The last segment of a request is the asset's name and does not affect the listing, so "x" need
// not exist. Entries come back relative to the root, with their folder in front.
TEST(AssetFolderTest, ListsTheRequestFolderSortedAndNeverClimbsOut) {
  TempDir dir;
  std::filesystem::create_directories(dir.Path() / "Level1" / "deeper");
  WriteBytes(dir.File("Level1/b.txt"), "b");
  WriteBytes(dir.File("Level1/a.txt"), "a");
  WriteBytes(dir.File("top.txt"), "t");
  WriteBytes(dir.File("Level1/deeper/c.txt"), "c");
  const std::string root = dir.Path().string();
  // b.txt was written before a.txt, so this order comes from sorting. Level1/deeper/c.txt is
  // absent because subfolders are not entered.
  EXPECT_EQ(AssetFiles::FolderEntries(root, "Level1/x"),
            (std::vector<std::string>{"Level1/a.txt", "Level1/b.txt"}));
  EXPECT_EQ(AssetFiles::FolderEntries(root, "x"), (std::vector<std::string>{"top.txt"}));
  EXPECT_TRUE(AssetFiles::FolderEntries(root, "Missing/x").empty());
  // This path would resolve to the root itself, where top.txt lies, and still lists nothing: a
  // request with a parent step is refused, not resolved.
  EXPECT_TRUE(AssetFiles::FolderEntries(root, "Level1/../x").empty());
  EXPECT_TRUE(AssetFiles::FolderEntries("", "x").empty());
}

class PackagedTest : public ::testing::Test {
 protected:
  void SetUp() override { AssetFiles::SetPackagedRoot(dir_.Path().string()); }
  // TearDown runs before dir_ is destroyed, so the root stops pointing at the folder while its
  // owner still exists.
  void TearDown() override { AssetFiles::SetPackagedRoot(""); }
  TempDir dir_;
};

TEST_F(PackagedTest, LoadsByNameWithoutExtensionAndIgnoresOtherKinds) {
  std::filesystem::create_directories(dir_.Path() / "Table");
  // The control character in the middle has to come back unchanged, which shows that loading does
  // not alter or reject bytes that are not plain text.
  WriteBytes(dir_.File("Table/TBL_Color.txt"), "scrambled\x01bytes");
  WriteBytes(dir_.File("Table/Picture.png"), "not really a png");
  eng::LogCapture log;
  auto text = AssetFiles::LoadPackaged<TextAsset>("Table/TBL_Color");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->name, "TBL_Color");
  EXPECT_EQ(text->text, "scrambled\x01bytes");
  // Packaged assets of another kind count as missing, silently.
  EXPECT_FALSE(AssetFiles::LoadPackaged<TextAsset>("Table/Picture"));
  EXPECT_FALSE(AssetFiles::LoadPackaged<TextAsset>("Table/None"));
  EXPECT_EQ(log.Errors(), 0) << log.Text();
}

// Text needs only its bytes, but a texture needs a renderer and a template needs a component
// registry. Without them the load gives null and logs the reason, unlike a missing asset, which
// stays silent.
TEST_F(PackagedTest, TexturesAndTemplatesNeedTheirMakers) {
  std::filesystem::create_directories(dir_.Path() / "UI");
  WriteBytes(dir_.File("UI/bg.png"), "png");
  WriteBytes(dir_.File("UI/UIGame.prefab"), R"({"name": "UIGame"})");
  AssetFiles::SetGraphics(nullptr);
  AssetFiles::SetComponents(nullptr);
  // Fixes the starting state: the failures below are checked with no current world as well as with
  // both makers unset.
  ASSERT_EQ(eng::World::Current(), nullptr);
  eng::LogCapture log;
  EXPECT_FALSE(AssetFiles::LoadPackaged<eng::Texture>("UI/bg"));
  EXPECT_TRUE(log.Contains("no renderer")) << log.Text();
  EXPECT_FALSE(AssetFiles::LoadPackaged<eng::ObjectDesc>("UI/UIGame"));
  EXPECT_TRUE(log.Contains("no component registry")) << log.Text();

  eng::ComponentRegistry registry;
  AssetFiles::SetComponents(&registry);
  // An empty registry is enough because this prefab has a name and no components to look up.
  auto desc = AssetFiles::LoadPackaged<eng::ObjectDesc>("UI/UIGame");
  // The registry is a local, so it is detached before the ASSERT below, which could otherwise
  // leave the test with the shared pointer still set.
  AssetFiles::SetComponents(nullptr);
  ASSERT_TRUE(desc);
  EXPECT_EQ(desc->name, "UIGame");
}

}  // namespace
}  // namespace Common
