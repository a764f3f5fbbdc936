// Loading configuration tables: records by key in file order, and what a damaged table keeps.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "build_settings.h"
#include "common/appface/app_face.h"
#include "common/appface/asset_files.h"
#include "common/scramble/text_scramble.h"
#include "common/table/tbl_audio.h"
#include "common/table/tbl_cfg_mgr.h"
#include "common/table/tbl_language.h"
#include "engine/core/log.h"

namespace {

// A record of every kind of field, keyed by an integer.
struct SampleData : Common::TBL_DataKey {
  int32_t Key = 0;
  // A default that is not empty lets a test tell an untouched field from one that was set to empty
  // text.
  std::string Name = "unset";
  bool On = false;
  double Rate = 0.5;
  std::vector<int32_t> Ids;
  // The table indexes records by this text, so it must match the plain decimal form that GetData
  // uses for an integer key.
  std::string Only_Key() const override { return std::to_string(Key); }
  // Each name must equal the JSON member's name exactly, case included. The type of the C++ member
  // decides which JSON values are accepted, so text for Key or a number for On is a fault.
  void Read(Common::TBL_Reader& r) {
    r.Field("Key", Key);
    r.Field("Name", Name);
    r.Field("On", On);
    r.Field("Rate", Rate);
    r.Field("Ids", Ids);
  }
};

class TBL_Sample : public Common::TBL_CfgMgr<TBL_Sample, SampleData> {
 public:
  // Serves both as the asset name asked of the text source and as the prefix of the table's log
  // lines.
  static constexpr const char* kTableName = "TBL_Sample";
};

// Lists the keys in the order the table holds them, so a comparison checks file order as well as
// content.
std::vector<std::string> Keys(const TBL_Sample& table) {
  std::vector<std::string> keys;
  for (const SampleData& d : table.GetAllData()) keys.push_back(d.Only_Key());
  return keys;
}

// Installs a table source for one test and restores the previous one after it.
class SourceScope {
 public:
  // SetTableTextSource hands back the source it replaces, which is kept for the destructor.
  explicit SourceScope(Common::TBL_TextSource s) : previous_(Common::SetTableTextSource(std::move(s))) {}
  // Runs also when a failed ASSERT leaves the test early, so a source that captures a test's
  // locals does not stay installed after them.
  ~SourceScope() { Common::SetTableTextSource(std::move(previous_)); }

 private:
  Common::TBL_TextSource previous_;
};

struct LoadCase {
  const char* name;
  const char* text;
  std::vector<std::string> keys;  // what the table holds afterwards, in order
  const char* error;              // a piece of the one error line, or nullptr for none
};

class TableLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(TableLoad, KeepsTheRecordsBeforeTheFirstFaultAndLogsOneError) {
  const LoadCase& c = GetParam();
  eng::LogCapture log;
  // A local table instead of the singleton, so every case starts empty and leaves nothing for the
  // next one.
  TBL_Sample table;
  table.RestartLoadData(c.text);
  EXPECT_EQ(Keys(table), c.keys);
  if (c.error == nullptr) {
    EXPECT_EQ(log.Errors(), 0) << log.Text();
  } else {
    // Loading stops at the first fault, so a text with several faults still gives exactly one
    // error.
    EXPECT_EQ(log.Errors(), 1) << log.Text();
    EXPECT_TRUE(log.Contains("E: TBL_Sample: ")) << log.Text();
    EXPECT_TRUE(log.Contains(c.error)) << log.Text();
  }
}

// Records are counted from 1 in the messages. In DuplicateKey the third record repeats key 1, so
// the error names record 3, and the valid record with key 4 behind it is dropped. In Truncated the
// third record is cut inside a member name, which leaves two. IntegerPastRange uses 2147483648,
// one more than a 32-bit integer can hold. TrailingGarbage shows that a fault after the closing
// bracket is still an error but does not undo the records already read.
INSTANTIATE_TEST_SUITE_P(
    Texts, TableLoad,
    ::testing::Values(
        LoadCase{"Whole", R"([{"Key":3},{"Key":1},{"Key":2}])", {"3", "1", "2"}, nullptr},
        LoadCase{"EmptyArray", "[]", {}, nullptr},
        LoadCase{
            "Truncated", R"([{"Key":1},{"Key":2},{"Key":3,"Na)", {"1", "2"}, "bad JSON (kept 2 records)"},
        LoadCase{"CutAfterRecord", R"([{"Key":1},)", {"1"}, "bad JSON"},
        LoadCase{"NotJson", "Key=1", {}, "bad JSON"}, LoadCase{"EmptyText", "", {}, "bad JSON"},
        LoadCase{"ObjectRoot", R"({"Key":1})", {}, "not a JSON array"},
        LoadCase{"NumberRoot", "7", {}, "not a JSON array"},
        LoadCase{"DuplicateKey",
                 R"([{"Key":1},{"Key":2},{"Key":1},{"Key":4}])",
                 {"1", "2"},
                 "record 3: duplicate key \"1\""},
        LoadCase{"RecordNotObject", R"([{"Key":1},5,{"Key":3}])", {"1"}, "record 2 is not a JSON object"},
        LoadCase{"RecordIsArray", R"([{"Key":1},[2],{"Key":3}])", {"1"}, "record 2 is not a JSON object"},
        LoadCase{"TextForInteger",
                 R"([{"Key":1},{"Key":"2"}])",
                 {"1"},
                 "record 2: \"Key\" is not a 32-bit integer"},
        LoadCase{"FractionForInteger", R"([{"Key":1.5}])", {}, "\"Key\" is not a 32-bit integer"},
        LoadCase{"IntegerPastRange", R"([{"Key":2147483648}])", {}, "\"Key\" is not a 32-bit integer"},
        LoadCase{"NumberForBool", R"([{"Key":1,"On":1}])", {}, "\"On\" is not true or false"},
        LoadCase{
            "BadListElement", R"([{"Key":1,"Ids":[1,"x"]}])", {}, "\"Ids\" is not a list of 32-bit integers"},
        LoadCase{"TrailingGarbage", R"([{"Key":1}] x)", {"1"}, "bad JSON (kept 1 records)"},
        LoadCase{"FaultThenMoreFaults", R"([{"Key":1},{"Key":1},{"Key":"x"},)", {"1"}, "duplicate key"}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

TEST(TableRecords, MembersMatchFieldsByExactNameAndMissingOnesKeepDefaults) {
  TBL_Sample table;
  table.RestartLoadData(R"([{"Key":1,"Name":"one","On":true,"Rate":2,"Ids":[4,5],"Extra":{"x":[1]}},)"
                        R"({"Key":2,"name":"lower case is another member","Name":null,"Ids":null}])");
  const SampleData* one = table.GetData(1);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->Name, "one");
  EXPECT_TRUE(one->On);
  // The JSON value is the integer 2, which a double field accepts, though an integer field refuses
  // a fraction such as 1.5.
  EXPECT_DOUBLE_EQ(one->Rate, 2.0);
  EXPECT_EQ(one->Ids, (std::vector<int32_t>{4, 5}));
  const SampleData* two = table.GetData(2);
  ASSERT_NE(two, nullptr);
  // Neither the member "name", which differs in case, nor the null given for "Name" touches the
  // default.
  EXPECT_EQ(two->Name, "unset");
  EXPECT_FALSE(two->On);
  EXPECT_DOUBLE_EQ(two->Rate, 0.5);
  EXPECT_TRUE(two->Ids.empty());
}

TEST(TableRecords, IntegerKeysAreTheirPlainDecimalText) {
  TBL_Sample table;
  table.RestartLoadData(R"([{"Key":7,"Name":"seven"},{"Key":-3,"Name":"minus"},{"Key":70}])");
  ASSERT_NE(table.GetData(7), nullptr);
  // Compares pointers: both forms of the key lead to the same record, not to equal copies.
  EXPECT_EQ(table.GetData(7), table.GetData("7"));
  EXPECT_EQ(table.GetData(7)->Name, "seven");
  // Keys are compared as text without being parsed, so a leading zero or a space makes another
  // key.
  EXPECT_EQ(table.GetData("07"), nullptr);
  EXPECT_EQ(table.GetData(" 7"), nullptr);
  EXPECT_EQ(table.GetData(-3), table.GetData("-3"));
  EXPECT_EQ(table.GetData(8), nullptr);
  EXPECT_EQ(table.GetDic().Count(), 3u);
}

TEST(TableRecords, RestartReplacesEveryRecordAndLogsTheText) {
  TBL_Sample table;
  table.RestartLoadData(R"([{"Key":1},{"Key":2}])");
  {
    // Limited to this block, so the check for silence covers just the load done with the debug
    // level off.
    eng::LogCapture quiet;
    table.RestartLoadData(R"([{"Key":3}])");
    EXPECT_EQ(quiet.Text(), "") << "bulk data says nothing unless the debug level is on";
  }
  eng::SetLogDebug(true);
  eng::LogCapture log;
  table.RestartLoadData(R"([{"Key":9}])");
  // The debug level is global, so it is switched off again before the checks to keep it from
  // reaching other tests.
  eng::SetLogDebug(false);
  EXPECT_EQ(Keys(table), std::vector<std::string>{"9"});
  EXPECT_TRUE(log.Contains("D: RestartLoadData json:[{\"Key\":9}]")) << log.Text();
  table.RestartLoadData("not json");
  // The old records are dropped even when the new text cannot be parsed, so key 9 does not survive
  // the failed load.
  EXPECT_TRUE(table.GetAllData().empty());
}

TEST(TableInstance, LoadsItsAssetOnceByTableNameAndLogsTheText) {
  // Declared before the scope, so it outlives the source that captures it by reference.
  std::vector<std::string> asked;
  SourceScope scope([&asked](const std::string& name) -> std::optional<std::string> {
    asked.push_back(name);
    return R"([{"Key":5,"Name":"five"},{"Key":1}])";
  });
  eng::SetLogDebug(true);
  eng::LogCapture log;
  // The singleton loads at its first use in the process, so the source must be installed by now.
  // The other tests of this table use local objects and leave the singleton alone.
  TBL_Sample& table = TBL_Sample::Instance();
  eng::SetLogDebug(false);
  EXPECT_EQ(&table, &TBL_Sample::Instance());
  // A single entry after two calls of Instance() shows that the second call did not load again.
  EXPECT_EQ(asked, std::vector<std::string>{"TBL_Sample"});
  EXPECT_EQ(Keys(table), (std::vector<std::string>{"5", "1"}));
  EXPECT_TRUE(log.Contains("D: TBL_Sample json:[{\"Key\":5")) << log.Text();
  EXPECT_EQ(log.Errors(), 0);
}

TEST(TableInstance, MissingAssetLeavesAnEmptyTableAndSaysSo) {
  SourceScope scope([](const std::string& name) -> std::optional<std::string> {
    eng::LogError("no asset " + name);
    return std::nullopt;
  });
  eng::LogCapture log;
  Common::TBL_Language table;
  // A table made directly stays unloaded until Init() asks the source for its text.
  table.Init();
  EXPECT_TRUE(table.GetAllData().empty());
  EXPECT_EQ(table.GetData("Start"), nullptr);
  // The source reports the cause first and the table adds the consequence, so both lines are
  // expected in this order.
  EXPECT_TRUE(log.Contains("E: no asset TBL_Language\nE: TBL_Language: table could not be loaded"))
      << log.Text();
}

TEST(TableInstance, WithoutAnySourceTheTableIsEmpty) {
  // With no source installed, Init() has to report an error and leave the table empty instead of
  // calling a source that is not there.
  SourceScope scope(nullptr);
  eng::LogCapture log;
  Common::TBL_Audio table;
  table.Init();
  EXPECT_TRUE(table.GetAllData().empty());
  EXPECT_GE(log.Errors(), 1);
}

TEST(CommonTables, LanguageRowsAreKeyedByTheirTextKey) {
  Common::TBL_Language table;
  table.RestartLoadData(
      R"([{"Key":"Start","English":"Start","ChineseSimplified":"开始","Arabic":"ابدأ","Module":"home"},)"
      R"({"Key":"7","English":"Seven"}])");
  const Common::TBL_LanguageData* row = table.GetData("Start");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->ChineseSimplified, "开始");
  EXPECT_EQ(row->Arabic, "ابدأ");
  // The row has no such member, so the field keeps its empty default.
  EXPECT_EQ(row->Japanese, "");
  EXPECT_EQ(row->Module, "home");
  // The key is text here, yet an integer argument finds it, because 7 is looked up as "7".
  EXPECT_EQ(table.GetData(7), table.GetData("7"));
}

TEST(CommonTables, AudioRowsCarryTheirClipVolumeAndLoop) {
  Common::TBL_Audio table;
  // Apart from "Key" the members are in lower case, and the names have to match exactly.
  table.RestartLoadData(R"([{"Key":12,"name":"bgm_main","type":1,"volume":60,"loop":true,"r":"music"}])");
  const Common::TBL_AudioData* row = table.GetData(12);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->name, "bgm_main");
  EXPECT_EQ(row->type, 1);
  EXPECT_EQ(row->volume, 60);
  EXPECT_TRUE(row->loop);
  EXPECT_EQ(row->r, "music");
}

// Tables as the game ships them: scrambled text assets in the "Table" bundle.
class TBL_Packed : public Common::TBL_CfgMgr<TBL_Packed, SampleData> {
 public:
  static constexpr const char* kTableName = "TBL_Packed";
};

// Gives each test a temporary asset root and a newly assembled facade, and puts the previous root
// and table source back afterwards.
class PackagedTables : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name in the path keeps the tests of one run apart, and the seed helps to separate
    // runs.
    root_ = std::filesystem::temp_directory_path() /
            ("table_cfg_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(root_ / "Table");
    // Must be read before the next line replaces it, or TearDown would have nothing to go back to.
    previousRoot_ = Common::AssetFiles::PackagedRoot();
    Common::AssetFiles::SetPackagedRoot(root_.string());
    // Comes after defaultSource_ has cleared the table source, since members are built before
    // SetUp. The tests below install no source of their own, so their tables load through what is
    // assembled here.
    Common::AppFace::AssembleAppFace(nullptr);
  }
  void TearDown() override {
    // The root is put back before the directory is deleted, so it does not go on naming a folder
    // that is gone.
    Common::AssetFiles::SetPackagedRoot(previousRoot_);
    std::filesystem::remove_all(root_);
  }
  // Writes the plain text the way the loader expects it: scrambled with the build's data key, then
  // stored as UTF-8. Binary mode keeps line ends from being translated, which would alter
  // scrambled characters. The temporary stream closes at the end of the statement, so the file is
  // complete before a table reads it.
  void Pack(const std::string& table, const std::string& plain) {
    std::ofstream(root_ / "Table" / (table + ".txt"), std::ios::binary)
        << Common::Utils::Utf16ToUtf8(Common::Utils::TextEncrypt(plain, BuildSettings::kDataKey));
  }

  std::filesystem::path root_;
  std::string previousRoot_;
  // Restores the earlier source when the fixture is destroyed, which is after TearDown.
  SourceScope defaultSource_{nullptr};
};

TEST_F(PackagedTables, TheInstanceReadsItsScrambledAssetThroughTheFacade) {
  Pack("TBL_Packed", R"([{"Key":2,"Name":"二"},{"Key":1,"Name":"one"}])");
  eng::LogCapture log;
  // The asset has to be packed before this first call, because the singleton does not load a
  // second time.
  const TBL_Packed& table = TBL_Packed::Instance();
  EXPECT_EQ(log.Errors(), 0) << log.Text();
  ASSERT_NE(table.GetData(2), nullptr);
  EXPECT_EQ(table.GetData(2)->Name, "二");
  EXPECT_EQ(table.GetAllData().size(), 2u);
}

TEST_F(PackagedTables, AMissingAssetGivesTheLoadersErrorThenTheTables) {
  eng::LogCapture log;
  TBL_Sample table;
  table.Init();
  EXPECT_TRUE(table.GetAllData().empty());
  // The loader names the asset by folder and table, without the .txt ending, and the table's own
  // error follows.
  EXPECT_TRUE(log.Contains("E: 内部资源为空！ Table/TBL_Sample\nE: TBL_Sample: table could not be loaded"))
      << log.Text();
}

TEST_F(PackagedTables, AnAssetScrambledWithAnotherKeyIsABadTable) {
  // Written by hand because Pack() always uses the build's key.
  std::ofstream(root_ / "Table" / "TBL_Sample.txt", std::ios::binary)
      << Common::Utils::Utf16ToUtf8(Common::Utils::TextEncrypt(R"([{"Key":1}])", "wrong"));
  eng::LogCapture log;
  TBL_Sample table;
  table.Init();
  EXPECT_TRUE(table.GetAllData().empty());
  // Unscrambling with a different key still yields text, so the loader reports nothing and the
  // single error comes from parsing the JSON.
  EXPECT_EQ(log.Errors(), 1) << log.Text();
  EXPECT_TRUE(log.Contains("E: TBL_Sample: bad JSON")) << log.Text();
}

}  // namespace
