/*
 * Calls the packer's functions in-process and compares what they return or leave on disk with
 * fixed expectations. The output tests start from LevelPlan, swap in other bundles where needed,
 * pack into a scratch folder and read the result back as loose files, as an opened bundle or as a
 * whole tree. Names, digests and manifests get direct tests of their own, because the output tests
 * lean on them: the version list, for one, is compared with a digest from Sha256Hex itself.
 * Failures are observed through the return value together with a LogCapture, which has to exist
 * before the call whose messages it checks.
 */
#include "tools/packer/pack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "common/scramble/text_scramble.h"
#include "engine/bundle/bundle.h"
#include "engine/core/log.h"
#include "tests/tools/packer/pack_fixture.h"
#include "tests/tools/tool_run.h"

namespace Packer {
namespace {

namespace fs = std::filesystem;
using packer_test::FixtureLevelFiles;
using packer_test::ReadFile;
using packer_test::Tree;
using tools_test::ScratchDir;

constexpr const char* kKey = "Tk3yZ";  // the tests' own key, not the build's

// The baseline plan: one bundle with the five fixture levels. Tests that replace the bundles keep
// its key and version, so the expected "Version:1.2.3" lines and the decryption with kKey depend
// on the values set here.
PackPlan LevelPlan() {
  PackPlan plan;
  plan.key = kKey;
  plan.appVersion = "1.2.3";
  // The flag in the middle is the bundle's scramble setting: true stores the text scrambled with
  // the key, false copies the bytes as they are.
  plan.bundles.push_back({"Level1", true, FixtureLevelFiles()});
  return plan;
}

// Both rules turn a slash into an underscore, but the streaming name is also lower-cased. Two
// bundles whose names differ in case or in slash against underscore can therefore end up with one
// streaming name.
TEST(PackerNames, BundleFileNames) {
  struct Case {
    const char* bundle;
    const char* streaming;
    const char* web;
  };
  for (const Case& c :
       std::vector<Case>{{"Level1", "level1", "Level1"},
                         {"Table", "table", "Table"},
                         {"Levels_Conquest/Encrypt", "levels_conquest_encrypt", "Levels_Conquest_Encrypt"},
                         {"Prefab/Game3/Items", "prefab_game3_items", "Prefab_Game3_Items"}}) {
    EXPECT_EQ(StreamingFileName(c.bundle), c.streaming);
    EXPECT_EQ(WebFileName(c.bundle), c.web);
  }
}

TEST(PackerNames, BundleNameRules) {
  eng::LogCapture log;
  for (const char* good : {"Level1", "Levels_Conquest/Encrypt", "Polygon/Atlas", "a.b", "Version2"}) {
    EXPECT_TRUE(IsValidBundleName(good)) << good;
  }
  // Empty path segments, "." and ".." segments, backslashes, colons and control characters are
  // refused. "Version" is refused as a whole name, since its line in the version list would begin
  // like the app version line; "Version2" above passes.
  for (const char* bad :
       {"", "/Level1", "Level1/", "a//b", "../x", "a/./b", "a\\b", "a:b", "Version", "tab\there"}) {
    EXPECT_FALSE(IsValidBundleName(bad)) << bad;
  }
  // Ten bad names give ten errors, so the five good names logged none.
  EXPECT_EQ(log.Errors(), 10);
}

// These are standard SHA-256 test vectors, given as lower-case hex. The output tests build their
// expected digest with the same function and could not notice a wrong algorithm, so the fixed
// values matter.
TEST(PackerHash, Sha256KnownVectors) {
  EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

// The three places the loader reads, each holding the fixture levels scrambled with the key.
TEST(PackerOutput, LevelsLandWhereEachLoadModeLooks) {
  ScratchDir dir;
  ASSERT_TRUE(Pack(LevelPlan(), dir.Path()));
  const fs::path out = dir.Path();

  // Packaged assets: bundle name + "/" + asset name, scrambled text.
  for (const fs::path& src : FixtureLevelFiles()) {
    // The source extension is replaced, not kept: Level_1.json is stored as Level_1.txt.
    const fs::path packaged = out / "Resources/Level1" / (src.stem().string() + ".txt");
    ASSERT_TRUE(fs::exists(packaged)) << packaged;
    const std::string stored = ReadFile(packaged);
    EXPECT_NE(stored, ReadFile(src));
    // The comparison is byte for byte, so JSON must be stored as written and not parsed and
    // printed again.
    EXPECT_EQ(Common::Utils::TextDecrypt_str(stored, kKey), ReadFile(src));
  }

  // Shipped bundle: lower-cased name, entries sorted, found by the bare asset name.
  const fs::path shipped = out / "StreamingAssets/Android/res/level1";
  std::unique_ptr<eng::Bundle> bundle = eng::Bundle::OpenFile(shipped.string());
  ASSERT_NE(bundle, nullptr);
  // The order is by character, not by number: "Level_1.txt" precedes "Level_10.txt" because '.'
  // sorts before '0', and "Level_10.txt" precedes "Level_2.txt" because '1' sorts before '2'.
  EXPECT_EQ(bundle->AssetNames(), (std::vector<std::string>{"Level_1.txt", "Level_10.txt", "Level_2.txt",
                                                            "Level_3.txt", "Level_99.txt"}));
  ASSERT_EQ(bundle->Find("Level_1"), "Level_1.txt");
  const std::string plain = Common::Utils::TextDecrypt_str(*bundle->Read("Level_1.txt"), kKey);
  const nlohmann::json level = nlohmann::json::parse(plain);
  ASSERT_TRUE(level.is_array());
  EXPECT_EQ(level.size(), 3u);
  // The key has to be spelled exactly as in the fixture: level is const, and nlohmann::json does
  // not insert a missing key into a const value.
  EXPECT_EQ(level[0]["endGridPositon"], 15);

  // Server copy: case kept, same bytes, listed with its digest after the app version.
  const fs::path served = out / "WebAB/Android/Res/Level1";
  EXPECT_EQ(ReadFile(served), ReadFile(shipped));
  // The digest covers the finished bundle file as served, not the source levels, and the last line
  // also ends with a newline.
  EXPECT_EQ(ReadFile(out / "WebAB/Android/Version_Android.txt"),
            "Version:1.2.3\nLevel1:" + Sha256Hex(ReadFile(served)) + "\n");
  EXPECT_FALSE(fs::exists(out / "WebAB/Android/Res/level1"));
}

// Only the packaged tree keeps the slash, as a nested folder; the two bundle trees flatten it so
// that each bundle is one file directly in its folder.
TEST(PackerOutput, SlashedBundleNamesFollowEachModesRule) {
  ScratchDir dir;
  PackPlan plan = LevelPlan();
  plan.bundles = {{"Levels_Conquest/Encrypt", true, {FixtureLevelFiles()[0]}},
                  {"Table", true, {FixtureLevelFiles()[1]}}};
  ASSERT_TRUE(Pack(plan, dir.Path()));
  const fs::path out = dir.Path();
  EXPECT_TRUE(fs::exists(out / "Resources/Levels_Conquest/Encrypt/Level_1.txt"));
  EXPECT_TRUE(fs::exists(out / "StreamingAssets/Android/res/levels_conquest_encrypt"));
  EXPECT_TRUE(fs::exists(out / "WebAB/Android/Res/Levels_Conquest_Encrypt"));
  const std::string versions = ReadFile(out / "WebAB/Android/Version_Android.txt");
  // Position 0 means the list starts with this text, so the app version comes first and the
  // flattened, case-kept name follows.
  EXPECT_EQ(versions.find("Version:1.2.3\nLevels_Conquest_Encrypt:"), 0u) << versions;
  EXPECT_NE(versions.find("\nTable:"), std::string::npos) << versions;
}

TEST(PackerOutput, SameSourcesGiveTheSameBytesInAnyOrder) {
  ScratchDir a;
  ScratchDir b;
  PackPlan plan = LevelPlan();
  plan.bundles.push_back({"Table", true, {FixtureLevelFiles()[2]}});
  ASSERT_TRUE(Pack(plan, a.Path()));
  std::reverse(plan.bundles.begin(), plan.bundles.end());
  // After the bundles are reversed, index 1 is Level1 with its five files, so both the bundle
  // order and the file order now differ from the first run.
  std::reverse(plan.bundles[1].files.begin(), plan.bundles[1].files.end());
  ASSERT_TRUE(Pack(plan, b.Path()));
  const auto treeA = Tree(a.Path());
  // Eleven files: five levels and one table under Resources, two bundles in each of the two bundle
  // trees, and one version list.
  EXPECT_EQ(treeA.size(), 5u + 1u + 2u + 2u + 1u);  // Resources, shipped, served, version list
  EXPECT_EQ(treeA, Tree(b.Path()));

  // Repacking over the old output replaces it: nothing stale, nothing staged, same bytes.
  ASSERT_TRUE(Pack(plan, a.Path()));
  EXPECT_EQ(Tree(a.Path()), treeA);
  // Tree records regular files only and would miss an empty staging folder, so the top level is
  // searched for ".pack" names separately.
  for (const auto& e : fs::directory_iterator(a.Path())) {
    EXPECT_FALSE(e.path().filename().string().starts_with(".pack")) << e.path();
  }
}

// Covers text that is not JSON and a bundle that is not scrambled. The byte-order mark is a
// separate literal because a hex escape takes in following hex digits: "\xBF1" would be read as
// one character.
TEST(PackerOutput, TextAndRawSources) {
  ScratchDir src;
  // Game 4 style: one level per line, not JSON; a byte-order mark is not part of the text.
  src.Write("game4/level.txt",
            "\xEF\xBB\xBF"
            "1,3:2,1|4,5;0,1,2;3,4\n1,2;0,1;2,3\n");
  // The explicit length of 10 keeps the zero byte and the 0xff after it; without it the string
  // would end at the zero.
  src.Write("atlas/icons.png", std::string("\x89PNG\r\n\x1a\n\0\xff", 10));
  ScratchDir out;
  PackPlan plan = LevelPlan();
  plan.bundles = {{"Level3", true, {src.Path() / "game4/level.txt"}},
                  {"Atlas", false, {src.Path() / "atlas/icons.png"}}};
  ASSERT_TRUE(Pack(plan, out.Path()));
  EXPECT_EQ(Common::Utils::TextDecrypt_str(ReadFile(out.Path() / "Resources/Level3/level.txt"), kKey),
            "1,3:2,1|4,5;0,1,2;3,4\n1,2;0,1;2,3\n");
  // An unscrambled source keeps its extension as well as its bytes.
  EXPECT_EQ(ReadFile(out.Path() / "Resources/Atlas/icons.png"), ReadFile(src.Path() / "atlas/icons.png"));
  std::unique_ptr<eng::Bundle> atlas =
      eng::Bundle::OpenFile((out.Path() / "WebAB/Android/Res/Atlas").string());
  ASSERT_NE(atlas, nullptr);
  EXPECT_EQ(atlas->Read("icons.png"), ReadFile(src.Path() / "atlas/icons.png"));
}

// A bundle without files is logged and skipped, not treated as an error: packing succeeds, but no
// bundle file and no list line appear for it. The folders are checked one by one because Tree
// leaves directories out.
TEST(PackerOutput, NoBundlesStillMakesTheFoldersAndTheVersionList) {
  ScratchDir out;
  PackPlan plan = LevelPlan();
  plan.bundles = {{"Empty", true, {}}};
  eng::LogCapture log;
  ASSERT_TRUE(Pack(plan, out.Path()));
  EXPECT_TRUE(log.Contains("\"Empty\" has no files"));
  EXPECT_TRUE(fs::is_directory(out.Path() / "Resources"));
  EXPECT_TRUE(fs::is_directory(out.Path() / "StreamingAssets/Android/res"));
  EXPECT_TRUE(fs::is_directory(out.Path() / "WebAB/Android/Res"));
  EXPECT_EQ(Tree(out.Path()),
            (std::map<std::string, std::string>{{"WebAB/Android/Version_Android.txt", "Version:1.2.3\n"}}));
}

// Every refusal names what is wrong and leaves the previous output exactly as it was.
TEST(PackerErrors, RefusalsChangeNothing) {
  ScratchDir src;
  src.Write("broken/Level_5.json", "[{\"startingGridPosition\": 1,]");
  // Once the extensions become ".txt", these two differ only in case, which is enough to count as
  // the same asset.
  src.Write("twins/Level_1.json", "[]");
  src.Write("twins/level_1.txt", "x");
  // 0xE9 opens a three-byte UTF-8 sequence, but the text ends there, so it is not valid UTF-8.
  src.Write("latin1/Level_6.txt", "caf\xE9");
  src.Write("ok/Level_7.json", "[]");
  const fs::path ok = src.Path() / "ok/Level_7.json";
  struct Case {
    const char* what;
    PackPlan plan;
    std::string message;
  };
  auto plan = [](std::vector<BundleSource> bundles, std::string key = kKey, std::string version = "1.2.3") {
    return PackPlan{std::move(bundles), std::move(key), std::move(version)};
  };
  // In the "same file name" case the served names differ, "Polygon_Atlas" and "polygon_atlas"; the
  // clash comes from the lower-cased streaming name. The invalid JSON case lists a good file
  // first, so one bad file must stop the whole pack.
  const std::vector<Case> cases = {
      {"invalid JSON", plan({{"Level1", true, {ok, src.Path() / "broken/Level_5.json"}}}),
       "broken/Level_5.json: invalid JSON"},
      {"missing file", plan({{"Level1", true, {src.Path() / "nope.json"}}}), "nope.json: cannot read"},
      {"not UTF-8", plan({{"Level3", true, {src.Path() / "latin1/Level_6.txt"}}}), "not UTF-8"},
      {"same asset twice",
       plan({{"Level1", true, {src.Path() / "twins/Level_1.json", src.Path() / "twins/level_1.txt"}}}),
       "make the same asset"},
      {"same file name", plan({{"Polygon/Atlas", true, {ok}}, {"polygon_atlas", true, {ok}}}),
       "share the file name \"polygon_atlas\""},
      {"bad bundle name", plan({{"../up", true, {ok}}}), "bundle name \"../up\""},
      {"empty key", plan({{"Level1", true, {ok}}}, ""), "data key"},
      {"key outside ASCII", plan({{"Level1", true, {ok}}}, "cl\xC3\xA9"), "data key"},
      {"version with a colon", plan({{"Level1", true, {ok}}}, kKey, "1:2"), "app version"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir out;
    // A good pack comes first so that there is earlier output to preserve; the log capture starts
    // after it and sees just the refused run.
    ASSERT_TRUE(Pack(LevelPlan(), out.Path()));
    const auto before = Tree(out.Path());
    eng::LogCapture log;
    EXPECT_FALSE(Pack(c.plan, out.Path()));
    EXPECT_TRUE(log.Contains(c.message)) << log.Text();
    EXPECT_EQ(Tree(out.Path()), before);
    // Three entries are Resources, StreamingAssets and WebAB. A fourth would be a leftover that
    // Tree misses when it is an empty folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(out.Path()), fs::directory_iterator()), 3);
  }
}

// Relative paths are resolved against the manifest's own folder, and absolute ones stay as given.
// Scrambling is on unless the manifest turns it off. The listed levels are not created here, so
// reading a manifest must not require them to exist.
TEST(PackerManifest, ReadsBundlesAndResolvesRelativePaths) {
  ScratchDir dir;
  dir.Write("sub/manifest.json", R"({"bundles": [
      {"name": "Level1", "files": ["levels/Level_1.json", "/abs/Level_2.json"]},
      {"name": "Atlas", "scramble": false, "files": []}]})");
  const auto bundles = ReadManifest(dir.Path() / "sub/manifest.json");
  ASSERT_TRUE(bundles);
  ASSERT_EQ(bundles->size(), 2u);
  EXPECT_EQ((*bundles)[0].name, "Level1");
  EXPECT_TRUE((*bundles)[0].scramble);
  EXPECT_EQ((*bundles)[0].files,
            (std::vector<fs::path>{dir.Path() / "sub/levels/Level_1.json", "/abs/Level_2.json"}));
  EXPECT_FALSE((*bundles)[1].scramble);
}

TEST(PackerManifest, MalformedManifestsAreRefused) {
  eng::LogCapture log;
  EXPECT_FALSE(ReadManifest("/nonexistent/manifest.json"));
  for (const char* text :
       {"", "[]", "{\"bundles\": {}}", "{\"bundles\": [1]}", "{\"bundles\": [{\"name\": 1}]}",
        "{\"bundles\": [{\"name\": \"a\", \"files\": [2]}]}",
        "{\"bundles\": [{\"name\": \"a\", \"files\": [], \"scramble\": \"yes\"}]}"}) {
    ScratchDir dir;
    dir.Write("m.json", text);
    EXPECT_FALSE(ReadManifest(dir.Path() / "m.json")) << text;
  }
  // One missing file and seven malformed texts make eight errors; a higher total would mean that
  // some manifest was reported more than once.
  EXPECT_EQ(log.Errors(), 8);
}

}  // namespace
}  // namespace Packer
