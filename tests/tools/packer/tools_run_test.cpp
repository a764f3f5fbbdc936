// The packer and the bundle tool as the build and a developer run them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/tools/packer/pack_fixture.h"
#include "tests/tools/tool_run.h"

namespace {

namespace fs = std::filesystem;
using packer_test::FixtureLevelFiles;
using packer_test::ReadFile;
using packer_test::Tree;
using tools_test::RunResult;
using tools_test::RunTool;
using tools_test::ScratchDir;

// The tool's log is written beside the output folder, not inside it, so it does not show up in a
// Tree of the packed files.
RunResult RunExe(const char* exe, const ScratchDir& dir, const std::vector<std::string>& args) {
  return RunTool(exe, args, dir.Path() / "tool.log");
}

// Builds a manifest with one bundle, Level1. No scramble entry is written, so the packer's
// default, on, applies.
std::string Manifest(const std::vector<fs::path>& levels) {
  // Starting from an explicit array makes an empty list print as [] and not as null.
  nlohmann::json files = nlohmann::json::array();
  for (const fs::path& f : levels) files.push_back(f.string());
  // The extra pair of braces around the name and files pairs makes "bundles" an array holding one
  // object; without it the value would be the object itself.
  return nlohmann::json{{"bundles", {{{"name", "Level1"}, {"files", files}}}}}.dump();
}

// Runs the real packer before each test, so every test starts from a complete output tree made
// with the build's key. Tests may overwrite manifest.json, because SetUp has already used it.
class PackedFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("manifest.json", Manifest(FixtureLevelFiles()));
    const RunResult r = RunExe(PACKER_EXE, dir_, {(dir_.Path() / "manifest.json").string(), Out().string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
  }
  fs::path Out() const { return dir_.Path() / "out"; }
  // The shipped copy has the lower-cased name, though the manifest says "Level1".
  std::string Shipped() const { return (Out() / "StreamingAssets/Android/res/level1").string(); }

  ScratchDir dir_;
};

TEST_F(PackedFixture, BundleToolListsAndPrintsWithTheBuildKey) {
  // Neither tool was given a key: both use the build's.
  RunResult r = RunExe(BUNDLE_TOOL_EXE, dir_, {"list", Shipped()});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output, "Level_1.txt\nLevel_10.txt\nLevel_2.txt\nLevel_3.txt\nLevel_99.txt\n");

  // Index 3 in the fixture list is Level_10.json, not a level numbered 3.
  const std::string level10 = ReadFile(FixtureLevelFiles()[3]);
  // An asset is found without its extension, in another case, or by its exact name.
  for (const char* name : {"Level_10", "level_10.TXT", "Level_10.txt"}) {
    r = RunExe(BUNDLE_TOOL_EXE, dir_, {"cat", Shipped(), name});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output, level10) << name;
  }
  r = RunExe(BUNDLE_TOOL_EXE, dir_, {"cat-file", (Out() / "Resources/Level1/Level_10.txt").string()});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output, level10);

  // With --raw the entry is printed still scrambled. Its equality with the loose file shows that
  // the bundle and the Resources tree hold the same bytes.
  r = RunExe(BUNDLE_TOOL_EXE, dir_, {"cat", Shipped(), "Level_10", "--raw"});
  EXPECT_EQ(r.output, ReadFile(Out() / "Resources/Level1/Level_10.txt"));
}

// A wrong key is not detected: the tool exits with 0 and prints text of the same length as the
// source. Success therefore says nothing about whether the key was right.
TEST_F(PackedFixture, BundleToolWithAnotherKeyPrintsGarbage) {
  const RunResult r = RunExe(BUNDLE_TOOL_EXE, dir_, {"cat", Shipped(), "Level_1", "--key", "wrong"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output, ReadFile(FixtureLevelFiles()[0]));
  EXPECT_EQ(r.output.size(), ReadFile(FixtureLevelFiles()[0]).size());
}

TEST_F(PackedFixture, BundleToolFailures) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string message;
  };
  // Exit code 1 means a well-formed command that could not be carried out, 2 a wrong command line.
  // The words BUNDLE and FILE are swapped for real paths in the loop, since those depend on the
  // test's scratch folder.
  const std::vector<Case> cases = {
      {{"cat", "BUNDLE", "Level_4"}, 1, "no asset \"Level_4\""},
      {{"list", "/nonexistent.zip"}, 1, "/nonexistent.zip"},
      {{"list", "FILE"}, 1, "cannot open"},  // a scrambled text is no zip
      {{"cat-file", "/nonexistent.txt"}, 1, "cannot read /nonexistent.txt"},
      {{}, 2, "usage"},
      {{"list"}, 2, "usage"},
      {{"cat", "BUNDLE"}, 2, "usage"},
      {{"explode", "BUNDLE"}, 2, "usage"},
      {{"list", "BUNDLE", "--bogus"}, 2, "usage"},
  };
  // Each case is copied because its arguments are edited in place while the list is const.
  for (Case c : cases) {
    for (std::string& a : c.args) {
      if (a == "BUNDLE") a = Shipped();
      if (a == "FILE") a = (Out() / "Resources/Level1/Level_1.txt").string();
    }
    const RunResult r = RunExe(BUNDLE_TOOL_EXE, dir_, c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
  }
}

TEST_F(PackedFixture, PackerRefusesInvalidJsonNamingTheFileAndKeepsTheOldOutput) {
  const auto before = Tree(Out());
  dir_.Write("bad/Level_4.json", "{\"startingGridPosition\": 4");
  std::vector<fs::path> levels = FixtureLevelFiles();
  // The bad level comes after five good ones, so the packer has to reject the run even though most
  // of its input is valid.
  levels.push_back(dir_.Path() / "bad/Level_4.json");
  dir_.Write("manifest.json", Manifest(levels));
  // The key differs from the one used in SetUp, so a level rewritten by this run would change its
  // bytes and show up in the comparison with the old tree.
  const RunResult r =
      RunExe(PACKER_EXE, dir_, {(dir_.Path() / "manifest.json").string(), Out().string(), "--key", "Tk3yZ"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.output.find("bad/Level_4.json: invalid JSON"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("nothing was written"), std::string::npos) << r.output;
  EXPECT_EQ(Tree(Out()), before);
}

TEST_F(PackedFixture, PackerOptionsAndUsage) {
  const fs::path other = dir_.Path() / "other";
  RunResult r = RunExe(
      PACKER_EXE, dir_,
      {(dir_.Path() / "manifest.json").string(), other.string(), "--key", "Tk3yZ", "--app-version", "9.9.9"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // Searching backwards from position 0 can match only at the start, so this is a prefix test; the
  // digest after "Level1:" is left open.
  EXPECT_EQ(ReadFile(other / "WebAB/Android/Version_Android.txt").rfind("Version:9.9.9\nLevel1:", 0), 0u);
  // Another key: other bytes, which that key reads back.
  EXPECT_NE(ReadFile(other / "Resources/Level1/Level_1.txt"),
            ReadFile(Out() / "Resources/Level1/Level_1.txt"));
  r = RunExe(BUNDLE_TOOL_EXE, dir_,
             {"cat", (other / "WebAB/Android/Res/Level1").string(), "Level_1", "--key", "Tk3yZ"});
  EXPECT_EQ(r.output, ReadFile(FixtureLevelFiles()[0]));

  // Covers no arguments, one path too few, one too many, an option without its value and an
  // unknown option. These are usage errors and give 2, whereas the missing manifest below is a
  // correct command that fails and gives 1.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {}, {"only-one"}, {"a", "b", "c"}, {"a", "b", "--key"}, {"a", "b", "--frobnicate"}}) {
    EXPECT_EQ(RunExe(PACKER_EXE, dir_, args).exitCode, 2);
  }
  r = RunExe(PACKER_EXE, dir_, {(dir_.Path() / "missing.json").string(), other.string()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.output.find("missing.json"), std::string::npos) << r.output;
}

}  // namespace
