// The table sources we ship (content/tables) load cleanly and hold what the game relies on.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "common/appface/app_face.h"
#include "common/appface/asset_files.h"
#include "engine/core/log.h"
#include "game/table/data_game_cfg.h"
#include "game/table/tbl_color.h"
#include "game/table/tbl_exchange_lottety.h"
#include "game/table/tbl_img_res.h"
#include "game/table/tbl_level.h"
#include "game/table/tbl_server.h"

namespace {

// Reads from the source tree, not the build output. A file that cannot be opened gives an empty
// string, which LoadShipped reports as a failure under the table's name.
std::string Source(const std::string& table) {
  std::ifstream in(std::string(PUZZLES_SOURCE_DIR) + "/content/tables/" + table + ".json", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Loads a shipped table with no error at all.
template <class T>
void LoadShipped(T& table) {
  // kTableName is also the file's name without its extension, so a renamed table needs its file
  // renamed too.
  const std::string text = Source(T::kTableName);
  // A failed ASSERT leaves only this helper, not the test that called it. The tests below
  // therefore still check row counts or pointers before they use the rows.
  ASSERT_FALSE(text.empty()) << T::kTableName;
  eng::LogCapture log;
  table.RestartLoadData(text);
  ASSERT_EQ(log.Errors(), 0) << log.Text();
  ASSERT_FALSE(table.GetAllData().empty());
}

// Covers the three tables without further rules on their content; the colour, level and server
// tables are loaded by their own tests below.
TEST(ShippedTables, EveryTableLoadsWithoutAnError) {
  Game::TBL_Exchange_Lottety lottery;
  LoadShipped(lottery);
  Game::DataGameCfg cfg;
  LoadShipped(cfg);
  Game::TBL_ImgRes images;
  LoadShipped(images);
}

// Relative luminance of "#RRGGBB" (sRGB), or -1 when the text is not that.
double Luminance(const std::string& hex) {
  // The length is settled first, so the three substr calls below stay inside the text.
  if (hex.size() != 7 || hex[0] != '#') return -1;
  double sum = 0;
  const double weights[3] = {0.2126, 0.7152, 0.0722};
  for (int i = 0; i < 3; ++i) {
    // The offsets are 1, 3 and 5: the red, green and blue pairs after the '#'.
    const std::string byte = hex.substr(1 + 2 * i, 2);
    // std::stoi would throw on "GG" and would read "1G" as 1, so both digits are checked
    // beforehand.
    if (byte.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return -1;
    const double c = std::stoi(byte, nullptr, 16) / 255.0;
    // Undoes the sRGB curve before weighting. FF becomes 1.0, so "#FF0000" gives 0.2126, and white
    // gives 1 because the weights add up to 1.
    sum += weights[i] * (c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
  }
  return sum;
}

TEST(ShippedTables, ColourThemesAreRowsOneToThirteenThatStandOutOnTheBoard) {
  Game::TBL_Color table;
  LoadShipped(table);
  const double background = Luminance("#1B2A41");
  ASSERT_EQ(table.GetAllData().size(), 13u);
  for (int32_t key = 1; key <= 13; ++key) {
    const Game::TBL_ColorData* row = table.GetData(key);
    ASSERT_NE(row, nullptr) << key;
    // The board draws lines in these colours and picks one as the drag colour, so a row needs
    // several distinct ones.
    EXPECT_GE(row->otherHex.size(), 4u) << key;
    EXPECT_LE(row->otherHex.size(), 6u) << key;
    // The set drops repeats, so equal sizes mean no colour occurs twice. The comparison is by
    // text: the same colour in upper and lower case would pass as two.
    EXPECT_EQ(std::set<std::string>(row->otherHex.begin(), row->otherHex.end()).size(), row->otherHex.size())
        << key;
    for (const std::string& hex : row->otherHex) {
      const double l = Luminance(hex);
      // A malformed colour comes back as -1 and ends the test here, before it can enter the ratio.
      ASSERT_GE(l, 0) << key << " " << hex;
      // This is the WCAG contrast ratio. The background's luminance is about 0.023, so a line
      // colour needs roughly 3 x 0.073 - 0.05, or 0.17, to pass.
      EXPECT_GE((l + 0.05) / (background + 0.05), 3.0) << key << " " << hex << " is too dark for the board";
    }
  }
}

TEST(ShippedTables, AboutOneLevelInNineIsAdvertLockedAndNoneInTheFirstPanel) {
  Game::TBL_Level table;
  LoadShipped(table);
  int ads = 0;
  for (int32_t level = 1; level <= 324; ++level) {
    const Game::TBL_LevelData* row = table.GetData(level);
    ASSERT_NE(row, nullptr) << level;
    if (!row->Ad) continue;
    ++ads;
    // Level 19 is the earliest that may carry the lock.
    EXPECT_GT(level, 18) << "the first panel is free";
  }
  EXPECT_EQ(table.GetData(325), nullptr);
  // 324 / 9 is 36, so between 32 and 40 locked levels are accepted and the content can shift a
  // little without breaking the test.
  EXPECT_NEAR(ads, 324 / 9, 4);
}

TEST(ShippedTables, ServerRowsNameNothingRemoteAndThePrivacyPagesAreShipped) {
  Game::TBL_Server table;
  LoadShipped(table);
  std::set<int32_t> keys;
  for (const Game::TBL_ServerData& row : table.GetAllData()) keys.insert(row.Key);
  // Comparing whole sets catches a row that was added as well as one that is missing.
  EXPECT_EQ(keys, (std::set<int32_t>{1, 2, 4, 5, 12, 15, 16}));
  for (int32_t key : {1, 2, 4, 5, 15}) EXPECT_EQ(table.GetData(key)->Url, "") << key;
  for (int32_t key : {12, 16}) {
    const std::string& url = table.GetData(key)->Url;
    EXPECT_FALSE(url.empty()) << key;
    EXPECT_EQ(url.find("://"), std::string::npos) << key << ": the privacy page is local";
    EXPECT_EQ(url.find(".."), std::string::npos) << key;
  }
}

// What the build packed: each table's singleton reads its scrambled asset from the Table bundle.
TEST(PackedTables, TheSingletonsLoadTheTablesTheBuildPacked) {
  // The root is process-wide, so the old value is kept and put back at the end for tests that run
  // later in the same process.
  const std::string previous = Common::AssetFiles::PackagedRoot();
  Common::AssetFiles::SetPackagedRoot(std::string(PUZZLES_BINARY_DIR) + "/content/Resources");
  Common::AppFace::AssembleAppFace(nullptr);
  // Capturing begins before the singletons are touched, so that errors from reading the packed
  // assets are counted.
  eng::LogCapture log;
  EXPECT_EQ(Game::TBL_Color::Instance().GetAllData().size(), 13u);
  EXPECT_EQ(Game::TBL_Level::Instance().GetAllData().size(), 324u);
  ASSERT_NE(Game::TBL_Server::Instance().GetData(16), nullptr);
  EXPECT_FALSE(Game::TBL_Server::Instance().GetData(16)->Url.empty());
  EXPECT_EQ(Game::TBL_ImgRes::Instance().GetAllData().size(), 2u);
  EXPECT_FALSE(Game::TBL_Exchange_Lottety::Instance().GetAllData().empty());
  EXPECT_FALSE(Game::DataGameCfg::Instance().GetAllData().empty());
  EXPECT_EQ(log.Errors(), 0) << log.Text();
  Common::AssetFiles::SetPackagedRoot(previous);
}

}  // namespace
