// Loading Game 1 levels: naming, the one-level cache, what the records mean, and damaged files.
#include "game/modes/level_mgr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "build_settings.h"
#include "common/scramble/text_scramble.h"
#include "engine/bundle/bundle.h"
#include "engine/core/log.h"
#include "framework/res/path_helper.h"
#include "framework/res/res_mgr.h"
#include "game/modes/game1/levels/level_file.h"

namespace {

using Game::LevelData1Ptr;
using Game::LevelMgr;

// Checks how LevelMgr and the level parser turn stored text into LevelData1 records, and what they
// do with text that is missing, damaged or too large. One group of tests gives its own LevelMgr a
// source that scrambles fixture files and notes each request, so a cache hit shows as a read that
// did not happen. Another hands raw text straight to the parser, and the last writes a real bundle
// and loads it through the process-wide LevelMgr and ResMgr. Fixture serves the first and last: a
// file that cannot be opened gives an empty text, which the source takes as a missing asset.
std::string Fixture(const std::string& asset) {
  std::ifstream in(std::string(PUZZLES_SOURCE_DIR) + "/tests/fixtures/levels/game1/" + asset + ".json",
                   std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The scrambled text is UTF-16 and is turned into UTF-8 here, because both the text source and the
// bundle writer take byte strings.
std::string Scramble(const std::string& plain) {
  return Common::Utils::Utf16ToUtf8(Common::Utils::TextEncrypt(plain, BuildSettings::kDataKey));
}

// A controller reading the fixture levels, stored scrambled as shipped, counting every read.
class LevelLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    mgr_.SetTextSource(
        [this](const std::string& bundle, const std::string& asset) -> std::optional<std::string> {
          // Noted before the fixture is opened, so a request for a missing asset counts as a read
          // too. AFailedLoadKeepsTheCachedLevel relies on this for level 500.
          reads_.push_back(bundle + "/" + asset);
          const std::string text = Fixture(asset);
          if (text.empty()) {
            // The source reports the missing asset itself and LevelMgr then adds its own line, so
            // level 500 leaves two errors in the log, in that order.
            eng::LogError("no asset " + asset);
            return std::nullopt;
          }
          return Scramble(text);
        });
  }

  LevelMgr mgr_;
  std::vector<std::string> reads_;
};

TEST_F(LevelLoad, ReadsTheScrambledAssetOfTheLevelFromItsBundle) {
  LevelData1Ptr level = mgr_.LoadLevel1(1);
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(reads_, std::vector<std::string>{"Level1/Level_1"});
  EXPECT_EQ(level->level, 1);
  ASSERT_EQ(level->levelDatas.size(), 3u);
  const Game::LevelDatas1& second = level->levelDatas[1];
  EXPECT_EQ(second.startingGridPosition, 15);
  EXPECT_EQ(second.endGridPositon, 51);
  EXPECT_EQ(second.solutionPosition, 2);
  EXPECT_EQ(second.solutions, "15,51");
  EXPECT_EQ(second.LineKey(), "15_51");
  EXPECT_EQ(mgr_.levelData1, level);
}

// Comparing pointers proves the second call hands back the cached object; equal contents alone
// would also pass after a second parse.
TEST_F(LevelLoad, TheSameLevelTwiceIsTheSameObjectWithoutAnotherRead) {
  LevelData1Ptr first = mgr_.LoadLevel1(2);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(mgr_.LoadLevel1(2), first);
  EXPECT_EQ(reads_.size(), 1u);
}

// Level 10 pushes level 1 out, so the third call has to read again. The pointer b is still used
// after level 1 has replaced it in the cache, so a loaded level must outlive its place there.
TEST_F(LevelLoad, TheCacheHoldsOneLevel) {
  LevelData1Ptr a = mgr_.LoadLevel1(1);
  LevelData1Ptr b = mgr_.LoadLevel1(10);
  LevelData1Ptr again = mgr_.LoadLevel1(1);
  EXPECT_EQ(reads_, (std::vector<std::string>{"Level1/Level_1", "Level1/Level_10", "Level1/Level_1"}));
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, a);  // read anew
  EXPECT_EQ(again->levelDatas.size(), 3u);
  EXPECT_EQ(b->levelDatas.size(), 5u);  // Level_10 is its own asset, not Level_1's
}

// Covers three ways to fail: text of the wrong form (99), no text at all (500) and a number
// refused before the source is asked (0 and -3). None of them may replace or clear levelData1.
TEST_F(LevelLoad, AFailedLoadKeepsTheCachedLevel) {
  LevelData1Ptr one = mgr_.LoadLevel1(1);
  eng::LogCapture log;
  EXPECT_EQ(mgr_.LoadLevel1(99), nullptr);   // not an array
  EXPECT_EQ(mgr_.LoadLevel1(500), nullptr);  // no asset
  EXPECT_EQ(mgr_.LoadLevel1(0), nullptr);    // levels count from 1
  EXPECT_EQ(mgr_.LoadLevel1(-3), nullptr);
  EXPECT_TRUE(log.Contains("E: Level_99: the text is not a JSON array of lines")) << log.Text();
  EXPECT_TRUE(log.Contains("E: no asset Level_500\nE: Level_500: no such level in Level1")) << log.Text();
  EXPECT_TRUE(log.Contains("E: Level_0: levels are numbered from 1")) << log.Text();
  EXPECT_EQ(mgr_.levelData1, one);
  // Still answered from the cache after four failures, which is why the read count below stays at
  // 3.
  EXPECT_EQ(mgr_.LoadLevel1(1), one);
  EXPECT_EQ(reads_.size(), 3u);  // 1, 99, 500: nothing asked for the numbers below 1
}

TEST_F(LevelLoad, LineKindsAndPointsFollowTheRecords) {
  LevelData1Ptr level = mgr_.LoadLevel1(10);
  ASSERT_NE(level, nullptr);
  const auto& lines = level->levelDatas;
  EXPECT_EQ(lines[0].pathTag, 3);
  EXPECT_FALSE(lines[0].IsDouble());  // any tag but 2 is a single line
  EXPECT_FALSE(lines[0].IsOneWay());  // direction 0
  EXPECT_TRUE(lines[1].IsOneWay());   // direction 2
  EXPECT_FALSE(lines[2].IsOneWay());  // direction 1
  std::set<int32_t> points;
  // Both ends go in, since a point such as 128 never starts a record and would be lost if only the
  // starts were collected.
  for (const auto& l : lines) points.insert({l.startingGridPosition, l.endGridPositon});
  EXPECT_EQ(points, (std::set<int32_t>{30, 34, 70, 74, 128}));  // 128 is only ever an end

  LevelData1Ptr doubled = mgr_.LoadLevel1(3);
  ASSERT_NE(doubled, nullptr);
  EXPECT_TRUE(doubled->levelDatas[0].IsDouble());
}

TEST(LevelNames, PlainDecimalWithoutLeadingZeros) {
  EXPECT_EQ(LevelMgr::Level1AssetName(1), "Level_1");
  EXPECT_EQ(LevelMgr::Level1AssetName(7), "Level_7");
  EXPECT_EQ(LevelMgr::Level1AssetName(10), "Level_10");
  EXPECT_EQ(LevelMgr::Level1AssetName(324), "Level_324");
  EXPECT_EQ(Game::LineKey(34, 12), "12_34");
  EXPECT_EQ(Game::LineKey(12, 34), "12_34");
  // The smaller end comes first by number, not by text: compared as text, "120" would sort before
  // "5" and give 120_5.
  EXPECT_EQ(Game::LineKey(5, 120), "5_120");
}

// The error is the part of the message after the level's name. The texts are bare pointers, so
// what they point to must live until the tests run: literals, or the namespace-scope strings
// below. The name becomes part of the test name, so GoogleTest needs it unique within its
// instantiation and made of letters, digits or underscores.
struct BadLevel {
  const char* name;
  const char* text;
  const char* error;
};

class LevelParse : public ::testing::TestWithParam<BadLevel> {};

// Level 7 is passed in by the caller, as the text holds no level number of its own, and the
// message must carry it. Exactly one error is allowed, so parsing has to stop at the first fault
// instead of reporting its consequences.
TEST_P(LevelParse, ADamagedLevelIsNoLevelAndOneClearError) {
  eng::LogCapture log;
  EXPECT_EQ(LevelMgr::ParseLevel1(7, GetParam().text), nullptr);
  EXPECT_EQ(log.Errors(), 1) << log.Text();
  EXPECT_TRUE(log.Contains(std::string("E: Level_7: ") + GetParam().error)) << log.Text();
}

// Pastes the two numbers into a string literal that joins its neighbours at compile time, so the
// arguments must be plain numbers. Every line gets solution number 1, and KeepsFileOrder still
// loads three of them: the parser does not check the numbering.
#define LINE(a, b) "{\"startingGridPosition\":" #a ",\"endGridPositon\":" #b ",\"solutionPosition\":1}"

// Texts as large as a level can be made, for the limits: `count` distinct lines of the board
// (every pair of its points at most, 6,786 lines), and a nesting no level has.
std::string ManyLines(size_t count) {
  // Point numbers are row * 10 + column, so 0 to 128 holds 129 numbers, of which 12 (9, 19, ...
  // 119) fall in a tenth column. That leaves 117 points and 117 * 116 / 2 = 6786 pairs.
  std::vector<int> points;
  for (int g = 0; g <= 128; g++)
    if (Game::OnLevel1Board(g)) points.push_back(g);
  // Pairing each point only with later ones avoids repeats and lines of no length. For a count of
  // 128, point 0 gives 116 lines and point 1 the other 12; both loops stop once count reaches 0.
  std::string text = "[";
  for (size_t a = 0; a < points.size() && count > 0; a++)
    for (size_t b = a + 1; b < points.size() && count > 0; b++, count--)
      text += (text.size() > 1 ? "," : "") + std::string("{\"startingGridPosition\":") +
              std::to_string(points[a]) + ",\"endGridPositon\":" + std::to_string(points[b]) + "}";
  return text + "]";
}
// At more than 40 bytes a line this is far over 65536 bytes. It also breaks the limit of 128
// lines, yet the expected error names the bytes, so the size has to be checked first.
const std::string kEveryLine = ManyLines(6786);
const std::string kOneLineTooMany = ManyLines(Game::kLevel1MaxLines + 1);
// Only 10002 bytes long, well under the size limit, so it is the nesting that gets it refused.
const std::string kDeep = "[" + std::string(5000, '[') + std::string(5000, ']') + "]";

INSTANTIATE_TEST_SUITE_P(
    Limits, LevelParse,
    ::testing::Values(BadLevel{"EveryLineOfTheBoard", kEveryLine.c_str(),
                               "the text is longer than the 65536 bytes a level may have"},
                      BadLevel{"OneLineTooMany", kOneLineTooMany.c_str(),
                               "the level has 129 lines, more than the 128 a level may have"},
                      BadLevel{"Nested", kDeep.c_str(), "the text is nested deeper than 256 levels"}),
    [](const ::testing::TestParamInfo<BadLevel>& info) { return std::string(info.param.name); });

TEST(LevelParseOk, AsManyLinesAsALevelMayHave) {
  LevelData1Ptr level = LevelMgr::ParseLevel1(3, ManyLines(Game::kLevel1MaxLines));
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->levelDatas.size(), Game::kLevel1MaxLines);
  EXPECT_LT(ManyLines(Game::kLevel1MaxLines).size(), Game::kLevel1MaxBytes)
      << "lines, not bytes, are the limit";

  // The same size limit when reading from disk, where the message starts with the file's path in
  // place of the level's name.
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "level_mgr_test_Level_9.json";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before it is read back.
  std::ofstream(file) << kEveryLine;
  std::string error;
  EXPECT_EQ(Game::ReadLevel1File(9, file.string(), &error), nullptr);
  EXPECT_EQ(error, file.string() +
                       ": the text is longer than the 65536 bytes a level may have; the level is not loaded");
  std::filesystem::remove(file);
}

// Messages count lines from 1. Point 19 is row 1, column 9, one past the last column, 8; point 130
// is row 13, one past the last row, 12. RepeatedLine gives 12-16 again as 16-12, because a pair
// counts as the same line in either direction.
INSTANTIATE_TEST_SUITE_P(
    Texts, LevelParse,
    ::testing::Values(
        BadLevel{"NotJson", "[{\"startingGridPosition\":1", "the text is not JSON"},
        BadLevel{"Empty", "", "the text is not JSON"},
        BadLevel{"Object", R"({"level":7,"levelDatas":[]})", "the text is not a JSON array of lines"},
        BadLevel{"NoLines", "[]", "the level has no lines"},
        BadLevel{"LineNotObject", "[" LINE(11, 15) ",3]", "line 2 is not a JSON object"},
        BadLevel{"TextForNumber", R"([{"startingGridPosition":"11","endGridPositon":15}])",
                 "line 1: \"startingGridPosition\" is not a 32-bit integer"},
        BadLevel{"NumberForText",
                 "[" LINE(11, 15) R"(,{"startingGridPosition":15,"endGridPositon":16,"solutions":5}])",
                 "line 2: \"solutions\" is not a text"},
        BadLevel{"TenthColumn", "[" LINE(11, 19) "]", "line 1: point 19 is off the 9 x 13 board"},
        BadLevel{"FourteenthRow", "[" LINE(128, 130) "]", "line 1: point 130 is off the 9 x 13 board"},
        BadLevel{"Negative", "[" LINE(-1, 11) "]", "line 1: point -1 is off the 9 x 13 board"},
        BadLevel{"NoLength", "[" LINE(11, 15) "," LINE(22, 22) "]", "line 2 joins a point to itself"},
        BadLevel{"RepeatedLine", "[" LINE(12, 16) "," LINE(16, 56) "," LINE(16, 12) "]",
                 "line 3 repeats the line 12_16"}),
    [](const ::testing::TestParamInfo<BadLevel>& info) { return std::string(info.param.name); });

// 0 and 128 are the opposite corners, the smallest and largest points allowed. A missing direction
// reads as 0, which is not one-way.
TEST(LevelParseOk, UnknownMembersAreSkippedAndMissingOnesAreZero) {
  eng::LogCapture log;
  LevelData1Ptr level = LevelMgr::ParseLevel1(
      5, R"([{"startingGridPosition":0,"endGridPositon":128,"note":"corner to corner","pathTag":2}])");
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(log.Errors(), 0) << log.Text();
  EXPECT_EQ(level->level, 5);
  EXPECT_EQ(level->levelDatas[0].solutionPosition, 0);
  EXPECT_EQ(level->levelDatas[0].direction, 0);
  EXPECT_TRUE(level->levelDatas[0].IsDouble());
}

// The records are neither sorted nor turned round; only the key puts the smaller end first, so
// 56-52 stays the first record and shows as 52_56.
TEST(LevelParseOk, KeepsFileOrder) {
  LevelData1Ptr level = LevelMgr::ParseLevel1(1, "[" LINE(56, 52) "," LINE(11, 15) "," LINE(15, 56) "]");
  ASSERT_NE(level, nullptr);
  std::vector<std::string> keys;
  for (const auto& l : level->levelDatas) keys.push_back(l.LineKey());
  EXPECT_EQ(keys, (std::vector<std::string>{"52_56", "11_15", "15_56"}));
}

// The level bundle as shipped: a zip file of scrambled texts read by the resource loader.
class ShippedLevels : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ =
        std::filesystem::temp_directory_path() /
        ("level_mgr_test_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // The folder is named after the running test, so tests do not share one; clearing it first
    // removes what an interrupted run may have left.
    std::filesystem::remove_all(root_);
    // Saved before it is overwritten, because the path is shared by the whole process and TearDown
    // has to put it back.
    previousStreaming_ = ZarResFrame::PathHelper::StreamingAssetsPath();
    ZarResFrame::PathHelper::SetStreamingAssetsPath(root_.string());
    ZarResFrame::ResMgr::Reset();
    ZarResFrame::ResMgr::SetLoadType(ZarResFrame::LoadType::StreamingAssets);
    eng::BundleWriter writer;
    // Level_99 is included because it is present but damaged, while Level_2 is left out to be the
    // missing asset.
    for (const char* asset : {"Level_1", "Level_10", "Level_99"})
      writer.Add(std::string(asset) + ".txt", Scramble(Fixture(asset)));
    // Asked of ResMgr only after the streaming path points into root_, so the bundle is written
    // where the loader will look for it.
    const std::string file =
        ZarResFrame::ResMgr::BundleFile(ZarResFrame::LoadType::StreamingAssets, "Level1");
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    // A fatal failure here makes GoogleTest skip the test body but still run TearDown.
    ASSERT_TRUE(writer.Write(file));
  }
  // The loader is reset before the folder goes, since the test leaves the Level1 bundle open.
  void TearDown() override {
    ZarResFrame::ResMgr::Reset();
    ZarResFrame::PathHelper::SetStreamingAssetsPath(previousStreaming_);
    std::filesystem::remove_all(root_);
  }

  std::filesystem::path root_;
  std::string previousStreaming_;
};

TEST_F(ShippedLevels, TheControllerLoadsLevelsThroughTheResourceLoader) {
  LevelMgr& mgr = LevelMgr::Instance();
  EXPECT_EQ(&mgr, &LevelMgr::Instance());
  eng::LogCapture log;
  LevelData1Ptr one = mgr.LoadLevel1(1);
  ASSERT_NE(one, nullptr) << log.Text();
  EXPECT_EQ(one->levelDatas.size(), 3u);
  LevelData1Ptr ten = mgr.LoadLevel1(10);
  ASSERT_NE(ten, nullptr) << log.Text();
  EXPECT_EQ(ten->levelDatas.back().endGridPositon, 128);
  EXPECT_EQ(log.Errors(), 0) << log.Text();
  // Shows that the levels came through the resource loader and not from some other source.
  EXPECT_TRUE(ZarResFrame::ResMgr::HasOpenBundle("Level1"));

  EXPECT_EQ(mgr.LoadLevel1(2), nullptr);  // not in this bundle
  EXPECT_EQ(mgr.LoadLevel1(99), nullptr);
  // One error for each failed load. A level missing from the bundle is reported by LevelMgr alone
  // here, unlike in LevelLoad, whose text source adds a line of its own.
  EXPECT_EQ(log.Errors(), 2) << log.Text();
  EXPECT_TRUE(log.Contains("E: Level_2: no such level in Level1")) << log.Text();
  EXPECT_EQ(mgr.levelData1, ten);
}

}  // namespace
