// The polygon-puzzle experiment: its shipped default settings and the settings loader (keys,
// faults that keep what came before, an empty set).
#include "game/ab/ab_polygon_puzzle.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/table/tbl_cfg_mgr.h"
#include "engine/core/log.h"

namespace Game {
namespace {

// Checks how the polygon-puzzle settings reach memory, from the shipped table on first access and
// from JSON text handed to Load. Both tests work on one process-wide AB_PolygonPuzzle, so whatever
// one loads is still there for the next. The first test must make the process's first access to
// it, because it records which table names that access asks for. ErrorLines stands in as the log
// sink so that the second can count the errors of a single load.
std::string ReadShipped(const std::string& name) {
  std::ifstream in(std::string(PUZZLES_SOURCE_DIR) + "/content/tables/" + name + ".json");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Error lines logged while it lives.
struct ErrorLines {
  std::vector<std::string> lines;
  eng::LogSink previous;
  ErrorLines() {
    // The sink captures this, so the object has to stay in place until its destructor puts the
    // previous sink back. Messages of other levels are dropped, not passed on.
    previous = eng::SetLogSink([this](eng::LogLevel level, std::string_view m) {
      if (level == eng::LogLevel::Error) lines.emplace_back(m);
    });
  }
  ~ErrorLines() { eng::SetLogSink(previous); }
};

TEST(AB_PolygonPuzzle, FirstAccessLoadsTheShippedDefaultsOnce) {
  std::vector<std::string> asked;
  // Installed before the first Instance() call, or the initialisation would read its table unseen.
  // It is put back before the test ends because the lambda refers to the local list.
  Common::TBL_TextSource before =
      Common::SetTableTextSource([&](const std::string& name) -> std::optional<std::string> {
        asked.push_back(name);
        return ReadShipped(name);
      });
  AB_PolygonPuzzle& ab = AB_PolygonPuzzle::Instance();
  AB_PolygonPuzzle::Instance().Init();
  ab.Init();
  Common::SetTableTextSource(before);

  EXPECT_EQ(&ab, &AB_PolygonPuzzle::Instance());
  EXPECT_EQ(asked, std::vector<std::string>{"AB_2"}) << "one initialisation, of experiment 2";
  EXPECT_EQ(ab.ID(), 2);
  const AB_PolygonPuzzleData* row = ab.GetData(1);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row, ab.GetData("1"));
  EXPECT_EQ(row->ClipAddValue, 20);
  EXPECT_EQ(row->ClipAdAddValue, 30);
  ASSERT_TRUE(ab.ClipValues());
  EXPECT_EQ(ab.ClipValues()->clipAddValue, 20);
  EXPECT_EQ(ab.ClipValues()->clipAdAddValue, 30);
}

TEST(AB_PolygonPuzzle, LoadKeepsTheRecordsBeforeAFault) {
  AB_PolygonPuzzle& ab = AB_PolygonPuzzle::Instance();
  struct Case {
    const char* json;
    std::vector<std::string> keys;  // what the map holds afterwards, in order
    bool error;
  };
  // Loading stops at the first fault: in the third case the second key 1 is the fault, so key 4
  // behind it never gets in and only "1" is left.
  const Case cases[] = {
      {R"([])", {}, false},
      {R"([{"Key": 1, "ClipAddValue": 5, "ClipAdAddValue": 7}, {"Key": 3, "ClipAddValue": 1, "ClipAdAddValue": 2}])",
       {"1", "3"},
       false},
      {R"([{"Key": 1, "ClipAddValue": 5, "ClipAdAddValue": 7}, {"Key": 1, "ClipAddValue": 9, "ClipAdAddValue": 9},
           {"Key": 4, "ClipAddValue": 1, "ClipAdAddValue": 1}])",
       {"1"},
       true},
      {R"([{"Key": 2, "ClipAddValue": 5, "ClipAdAddValue": 7}, {"Key": "x"}])", {"2"}, true},
      {R"([{"Key": 2, "ClipAddValue": 5, "ClipAdAddValue": 7}, 3])", {"2"}, true},
      {R"({"Key": 1})", {}, true},
      {R"([{"Key": 1, )", {}, true},
  };
  for (const Case& c : cases) {
    ab.Load(R"([{"Key": 9, "ClipAddValue": 1, "ClipAdAddValue": 1}])");  // replaced by every load
    // Created after the seeding load and anew in each round, so it holds only the lines of the
    // load under test.
    ErrorLines errors;
    EXPECT_EQ(ab.Load(c.json), !c.error) << c.json;
    std::vector<std::string> keys;
    for (const AB_PolygonPuzzleData& d : ab.GetAllData()) keys.push_back(d.Only_Key());
    EXPECT_EQ(keys, c.keys) << c.json;
    // An ASSERT, because the prefix check below reads lines[0].
    ASSERT_EQ(errors.lines.size(), c.error ? 1u : 0u) << c.json;
    if (c.error) {
      // rfind with position 0 matches only at the start, which leaves the rest of the message free
      // to vary.
      EXPECT_EQ(errors.lines[0].rfind("ab JsonMapper.ToObject 失败 AB_2 ", 0), 0u) << errors.lines[0];
    }
  }
  // The first of two equal keys is the one kept.
  ab.Load(
      R"([{"Key": 1, "ClipAddValue": 5, "ClipAdAddValue": 7}, {"Key": 1, "ClipAddValue": 9, "ClipAdAddValue": 9}])");
  ASSERT_NE(ab.GetData(1), nullptr);
  EXPECT_EQ(ab.GetData(1)->ClipAddValue, 5);
  EXPECT_EQ(ab.GetData(7), nullptr);
  EXPECT_FALSE(ab.Load("[]") && ab.ClipValues()) << "no record 1: no values for the reward screen";
}

}  // namespace
}  // namespace Game
