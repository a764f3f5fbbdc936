/*
 * Checks how resource paths are built from three configurable roots, how version lists are merged,
 * and how path texts, folder listings and file writes behave. The roots are static state, so the
 * fixture sets them before each test and empties them afterwards. Some getters also create what
 * they name, and several tests therefore look at the disk before and after a call. Operations that
 * cannot succeed are expected to return an empty result or false, and most of these cases count
 * log errors as well.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "build_settings.h"
#include "engine/core/log.h"
#include "framework/res/path_helper.h"
#include "framework/res/path_utils.h"
#include "tests/engine/store/temp_dir.h"

namespace ZarResFrame {
namespace {

namespace fs = std::filesystem;
using eng::test::ReadBytes;
using eng::test::TempDir;
using eng::test::WriteBytes;

class PathHelperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PathHelper::SetDataPath("/app/data");
    PathHelper::SetStreamingAssetsPath("/app/streaming");
    PathHelper::SetPersistentDataPath(Persistent());
  }
  // Static roots would otherwise still point into a deleted temp folder when the next test runs.
  void TearDown() override {
    PathHelper::SetDataPath("");
    PathHelper::SetStreamingAssetsPath("");
    PathHelper::SetPersistentDataPath("");
  }
  // The folder is named but not created here; the tests on creation rely on its absence.
  std::string Persistent() const { return (dir_.Path() / "files").string(); }
  TempDir dir_;
};

TEST_F(PathHelperTest, PathsAreMadeFromTheRoots) {
  // A build without a resource server uses "#" and the product name instead, so the expected value
  // follows the build settings and the test holds for both.
  const std::string server = std::string(BuildSettings::kResourceServer).empty()
                                 ? std::string("#") + BuildSettings::kProductName
                                 : BuildSettings::kResourceServer;
  const std::pair<std::string, std::string> cases[] = {
      {PathHelper::CurPlatformName(), "Android"},
      {PathHelper::GetPT(), "Android"},
      {PathHelper::curPlatformName, "Android"},
      {PathHelper::GameResPath(), "/app/data/Res"},
      {PathHelper::GameResEditorPath(), "Assets/Res"},
      {PathHelper::GameResExportPath(), "/app/streaming/"},
      {PathHelper::ResInternalPath(), "/app/streaming/Android/res"},
      {PathHelper::ResServerUrl(), server},
      {PathHelper::ResServerUrl_Version(), server + "/Android/Version_Android.txt"},
      {PathHelper::ResExternalPath(), Persistent() + "/Res"},
      {PathHelper::ResExternalPath_Version(), Persistent() + "/Version_Android.txt"},
  };
  for (const auto& [got, want] : cases) EXPECT_EQ(got, want);
}

TEST_F(PathHelperTest, ExternalFolderAndVersionFileAreCreatedOnce) {
  // SetUp has only set the path; the folder comes into being when the external path is asked for.
  EXPECT_FALSE(fs::exists(Persistent()));
  EXPECT_TRUE(fs::is_directory(PathHelper::ResExternalPath()));

  const std::string version = PathHelper::ResExternalPath_Version();
  EXPECT_EQ(ReadBytes(version), "Zar\nNu\n");
  // Different contents show whether the second call keeps an existing file or writes the two
  // starting lines again.
  WriteBytes(version, "level1:3\n\n");
  EXPECT_EQ(PathHelper::ResExternalPath_Version(), version);
  EXPECT_EQ(ReadBytes(version), "level1:3\n\n");
}

TEST_F(PathHelperTest, NothingIsCreatedWithoutAPersistentFolder) {
  PathHelper::SetPersistentDataPath("");
  const fs::path cwd = fs::current_path();
  // With an empty root, a path built from it might land in the current folder. Working from the
  // empty temp folder would make such a stray file visible.
  fs::current_path(dir_.Path());
  eng::LogCapture log;
  PathHelper::ResExternalPath();
  PathHelper::ResExternalPath_Version();
  // Restored before the checks, so that the process does not stay in a folder about to be deleted.
  fs::current_path(cwd);
  EXPECT_TRUE(fs::is_empty(dir_.Path()));
  EXPECT_EQ(log.Errors(), 2) << log.Text();
}

TEST_F(PathHelperTest, GetSrOpensReadableFilesOnly) {
  WriteBytes(dir_.File("list.txt"), "Zar\nNu\n");
  auto reader = PathHelper::GetSr(dir_.File("list.txt"));
  ASSERT_TRUE(reader);
  std::string line;
  std::getline(*reader, line);
  EXPECT_EQ(line, "Zar");
  EXPECT_FALSE(PathHelper::GetSr(dir_.File("missing.txt")));
  // A folder can be opened as a stream on some platforms, so this case needs its own check.
  EXPECT_FALSE(PathHelper::GetSr(dir_.Path().string()));
}

TEST(PathHelperAddUpTest, TakesTheServerVersionWhenItHasOne) {
  const PathHelper::VersionMap server = {{"level1", "4"}, {"table", "2"}};
  PathHelper::VersionMap client = {{"level1", "3"}, {"ui", "1"}};
  // The client's map is changed in place and returned. level1 goes from 3 to 4, table is added,
  // audio is on neither side and stays absent, and ui is left alone.
  EXPECT_EQ(&PathHelper::AddUp("level1", client, server), &client);
  PathHelper::AddUp("table", client, server);
  PathHelper::AddUp("audio", client, server);
  EXPECT_EQ(client, (PathHelper::VersionMap{{"level1", "4"}, {"table", "2"}, {"ui", "1"}}));
}

TEST(PathUtilsTest, TextOperations) {
  EXPECT_EQ(PathUtils::NormalizePath("C:\\Game\\Assets\\Res/UI"), "C:/Game/Assets/Res/UI");
  // An empty search text matches at the start, so "abc" becomes "xabc". The relative path keeps
  // the root's last folder, Assets, and the absolute path joins on that same folder without
  // doubling it. Backslashes come out as slashes.
  const struct {
    std::optional<std::string> got;
    std::optional<std::string> want;
  } cases[] = {
      {PathUtils::ReplaceFirst("a-b-b", "b", "c"), "a-c-b"},
      {PathUtils::ReplaceFirst("abc", "", "x"), "xabc"},
      {PathUtils::GetAssetBundleNameWithPath("Assets\\Res\\UI\\UIGame.prefab", "Assets/Res"),
       "UI/UIGame.prefab"},
      {PathUtils::GetRelativePath("D:\\proj\\Assets\\Res\\a.png", "D:/proj/Assets"), "Assets/Res/a.png"},
      {PathUtils::GetAbsolutelyPath("Assets\\Res\\a.png", "/home/p/Assets"), "/home/p/Assets/Res/a.png"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(PathUtilsTest, OperationsWithoutTheirPartFail) {
  eng::LogCapture log;
  // Each call lacks the part it looks for: no match, a foreign folder, a foreign root, or a root
  // that does not end in Assets. Each logs one error, four in all.
  EXPECT_EQ(PathUtils::ReplaceFirst("abc", "z", "x"), std::nullopt);
  EXPECT_EQ(PathUtils::GetAssetBundleNameWithPath("Other/UI/a", "Assets/Res"), std::nullopt);
  EXPECT_EQ(PathUtils::GetRelativePath("/x/y", "/z"), std::nullopt);
  EXPECT_EQ(PathUtils::GetAbsolutelyPath("Assets/a", "/home/p"), std::nullopt);
  EXPECT_EQ(log.Errors(), 4) << log.Text();
}

TEST(PathUtilsTest, FolderListingsGoDepthFirstAndSkipMeta) {
  TempDir dir;
  const fs::path root = dir.Path() / "Res";
  // Eight files, two of them .meta, leave six to be listed. They are created out of order, so the
  // sorted result is not an accident.
  for (const char* f : {"b.txt", "a.png", "a.png.meta", "UI/x.prefab", "UI/x.prefab.meta", "UI/Deep/y.txt",
                        "Atlas/z.atlas", "noext"}) {
    fs::create_directories((root / f).parent_path());
    WriteBytes((root / f).string(), f);
  }
  const std::string r = fs::absolute(root).string();
  EXPECT_EQ(PathUtils::GetFilesPath(root.string()),
            (std::vector<std::string>{r + "/Atlas/z.atlas", r + "/UI/Deep/y.txt", r + "/UI/x.prefab",
                                      r + "/a.png", r + "/b.txt", r + "/noext"}));
  EXPECT_EQ(PathUtils::GetFiles(root.string()).size(), 6u);
  // Only the direct subfolders, by bare name; UI/Deep is not among them.
  EXPECT_EQ(PathUtils::GetFolderPath(root.string()), (std::vector<std::string>{"Atlas", "UI"}));
  EXPECT_EQ(PathUtils::GetFilePath(root.string()),
            (std::vector<std::string>{r + "/a.png", r + "/b.txt", r + "/noext"}));

  eng::LogCapture log;
  EXPECT_TRUE(PathUtils::GetFiles((root / "missing").string()).empty());
  EXPECT_TRUE(PathUtils::GetFolderPath((root / "missing").string()).empty());
  EXPECT_GE(log.Errors(), 2);
}

TEST(PathUtilsTest, WriteFileCreatesFoldersAndReplacesWholeFiles) {
  TempDir dir;
  const std::string file = dir.File("Res/Sub/level1");
  eng::LogCapture log;
  // The length of 10 is given because the text holds a zero byte, at which a plain literal would
  // end.
  ASSERT_TRUE(PathUtils::WriteFile(file, std::string("bytes\0here", 10)));
  EXPECT_TRUE(log.Contains("外部路径 " + file)) << log.Text();
  EXPECT_EQ(ReadBytes(file), std::string("bytes\0here", 10));
  // A shorter text over a longer one would leave old bytes behind if the file were not replaced as
  // a whole.
  ASSERT_TRUE(PathUtils::WriteFile(file, "short"));
  EXPECT_EQ(ReadBytes(file), "short");
  EXPECT_EQ(PathUtils::GetFilePath(dir.File("Res/Sub")).size(), 1u);  // no temporary left

  // A folder where the file's folder should be: nothing written, logged.
  WriteBytes(dir.File("blocker"), "x");
  EXPECT_FALSE(PathUtils::WriteFile(dir.File("blocker/inside.txt"), "data"));
  EXPECT_FALSE(PathUtils::WriteFile(dir.File("Res"), "data"));  // a folder of that name
  EXPECT_TRUE(fs::is_directory(dir.File("Res")));

  // Creates the folders above the file but not the file; asking for an existing folder counts as
  // success.
  EXPECT_TRUE(PathUtils::CreateFolderByFilePath(dir.File("made/for/file.txt")));
  EXPECT_TRUE(fs::is_directory(dir.File("made/for")));
  EXPECT_TRUE(PathUtils::CreateFolder(dir.File("made/for")));
}

}  // namespace
}  // namespace ZarResFrame
