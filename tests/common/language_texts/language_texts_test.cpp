// The shipped language texts (content/tables/TBL_Language.json): every row complete in every
// language, formats that agree across languages, and the keys the game looks up.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/appface/app_face.h"
#include "common/appface/asset_files.h"
#include "common/table/tbl_language.h"
#include "engine/core/log.h"
#include "nlohmann/json.hpp"

namespace {

using Json = nlohmann::ordered_json;

// The fifteen text columns in file order; Module follows them.
const std::vector<std::string> kLanguages = {"English",
                                             "ChineseSimplified",
                                             "Japanese",
                                             "German",
                                             "French",
                                             "Spanish",
                                             "Portuguese",
                                             "Italian",
                                             "Russian",
                                             "Hindi",
                                             "ChineseTraditional",
                                             "Arabic",
                                             "Iran",
                                             "Indonesian"};

std::string SourceText() {
  std::ifstream in(std::string(PUZZLES_SOURCE_DIR) + "/content/tables/TBL_Language.json", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Code points of a UTF-8 text; false when the bytes are not well-formed UTF-8.
bool Decode(const std::string& s, std::vector<char32_t>& out) {
  out.clear();
  for (size_t i = 0; i < s.size();) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) return false;
    char32_t cp = extra == 0 ? b : (b & (0x3F >> extra));
    for (int k = 1; k <= extra; ++k) {
      const unsigned char c = static_cast<unsigned char>(s[i + k]);
      if ((c >> 6) != 0x2) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    out.push_back(cp);
    i += extra + 1;
  }
  return true;
}

bool AnyIn(const std::vector<char32_t>& cps, char32_t lo, char32_t hi) {
  for (char32_t c : cps)
    if (c >= lo && c <= hi) return true;
  return false;
}

bool Han(const std::vector<char32_t>& cps) {
  return AnyIn(cps, 0x4E00, 0x9FFF) || AnyIn(cps, 0x3400, 0x4DBF);
}
bool Kana(const std::vector<char32_t>& cps) { return AnyIn(cps, 0x3040, 0x30FF); }
// Arabic letters proper, not the Arabic-Indic digits or punctuation of the block.
bool ArabicLetters(const std::vector<char32_t>& cps) {
  return AnyIn(cps, 0x0620, 0x064A) || AnyIn(cps, 0x0671, 0x06D3);
}
bool Contains(const std::vector<char32_t>& cps, std::initializer_list<char32_t> any) {
  for (char32_t c : cps)
    for (char32_t a : any)
      if (c == a) return true;
  return false;
}

bool IsSpace(char32_t c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == 0xA0 || c == 0x3000 || c == 0x200C;
}

// The placeholder numbers of a composite format ("{0}", "{1}"), or false when a brace stands
// outside a placeholder (such a text would break the formatting).
bool Placeholders(const std::string& text, std::set<int>& out) {
  out.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '}') return false;
    if (text[i] != '{') continue;
    size_t j = i + 1;
    while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
    if (j == i + 1 || j >= text.size() || text[j] != '}') return false;
    out.insert(std::stoi(text.substr(i + 1, j - i - 1)));
    i = j;
  }
  return true;
}

bool IsIdentifier(const std::string& key) {
  if (key.empty() || !std::isalpha(static_cast<unsigned char>(key[0]))) return false;
  for (char c : key)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

class LanguageTexts : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    text_ = new std::string(SourceText());
    rows_ = new Json(Json::parse(*text_, nullptr, false));
  }
  static void TearDownTestSuite() {
    delete rows_;
    delete text_;
    rows_ = nullptr;
    text_ = nullptr;
  }
  static std::string Cell(const Json& row, const std::string& column) {
    return row.contains(column) && row[column].is_string() ? row[column].get<std::string>() : "";
  }
  static const Json* Row(const std::string& key) {
    for (const Json& row : *rows_)
      if (Cell(row, "Key") == key) return &row;
    return nullptr;
  }

  static std::string* text_;
  static Json* rows_;
};
std::string* LanguageTexts::text_ = nullptr;
Json* LanguageTexts::rows_ = nullptr;

TEST_F(LanguageTexts, SourceIsAnArrayOfRowsWithTheSixteenFieldsInOrderAndLoadsCleanly) {
  ASSERT_FALSE(text_->empty()) << "content/tables/TBL_Language.json is missing";
  ASSERT_FALSE(rows_->is_discarded()) << "not JSON";
  ASSERT_TRUE(rows_->is_array());
  ASSERT_FALSE(rows_->empty());
  std::vector<std::string> expected = {"Key"};
  expected.insert(expected.end(), kLanguages.begin(), kLanguages.end());
  expected.push_back("Module");
  for (size_t i = 0; i < rows_->size(); ++i) {
    const Json& row = (*rows_)[i];
    ASSERT_TRUE(row.is_object()) << "row " << i;
    std::vector<std::string> names;
    for (auto it = row.begin(); it != row.end(); ++it) {
      names.push_back(it.key());
      EXPECT_TRUE(it.value().is_string()) << Cell(row, "Key") << "." << it.key() << " is not a text";
    }
    EXPECT_EQ(names, expected) << "row " << i << " (" << Cell(row, "Key") << ")";
  }

  // The table's own reader takes every row, with no fault and no duplicate key.
  eng::LogCapture log;
  Common::TBL_Dic<Common::TBL_LanguageData> dic;
  EXPECT_TRUE(Common::TBL_Language::Fill(dic, *text_));
  EXPECT_EQ(log.Errors(), 0) << log.Text();
  EXPECT_EQ(dic.Count(), rows_->size());
}

TEST_F(LanguageTexts, KeysAreUniqueIdentifiersAndEveryRowNamesItsScreen) {
  std::set<std::string> seen;
  for (const Json& row : *rows_) {
    const std::string key = Cell(row, "Key");
    EXPECT_TRUE(IsIdentifier(key)) << "key \"" << key << "\"";
    EXPECT_TRUE(seen.insert(key).second) << "duplicate key " << key;
    EXPECT_FALSE(Cell(row, "Module").empty()) << key << " has no Module";
  }
}

TEST_F(LanguageTexts, EveryLanguageIsFilledWithWellFormedTrimmedText) {
  std::vector<char32_t> cps;
  for (const Json& row : *rows_) {
    const std::string key = Cell(row, "Key");
    for (const std::string& lang : kLanguages) {
      const std::string text = Cell(row, lang);
      ASSERT_FALSE(text.empty()) << key << "." << lang << " is empty";
      ASSERT_TRUE(Decode(text, cps)) << key << "." << lang << " is not UTF-8";
      EXPECT_FALSE(IsSpace(cps.front()) || IsSpace(cps.back()))
          << key << "." << lang << ": \"" << text << "\"";
      for (char32_t c : cps) EXPECT_GE(c, 0x20u) << key << "." << lang << " holds a control character";
    }
  }
}

// Every language of a row takes the same arguments: a translation that drops "{1}" or adds "{2}"
// shows the wrong number or a raw brace.
TEST_F(LanguageTexts, PlaceholdersAgreeAcrossLanguagesAndNoBraceStandsAlone) {
  std::set<int> english, other;
  for (const Json& row : *rows_) {
    const std::string key = Cell(row, "Key");
    ASSERT_TRUE(Placeholders(Cell(row, "English"), english)) << key << ".English has a stray brace";
    int next = 0;
    for (int n : english) EXPECT_EQ(n, next++) << key << ": placeholders skip a number";
    for (const std::string& lang : kLanguages) {
      EXPECT_TRUE(Placeholders(Cell(row, lang), other)) << key << "." << lang << " has a stray brace";
      EXPECT_EQ(other, english) << key << "." << lang << ": \"" << Cell(row, lang) << "\"";
    }
  }
}

// Keyed screen labels are refilled with the plain text, so only the texts the code formats may
// hold placeholders, and those must hold exactly the arguments the code passes.
TEST_F(LanguageTexts, OnlyTheFormatsTheCodeFillsTakeArguments) {
  const std::map<std::string, std::set<int>> formats = {
      {"UIMain_PanelTitle", {0}},  // the stars a panel needs
      {"UIGoodsAd_Coin", {0}},     // coins per advert
      {"UIGoodsAd_2", {0, 1}},     // daily limit, adverts watched today
      {"UI_Level", {0}},           // level number
      {"UI_Version", {0}},         // app version
  };
  for (const auto& [key, args] : formats) ASSERT_NE(Row(key), nullptr) << key;
  std::set<int> found;
  for (const Json& row : *rows_) {
    const std::string key = Cell(row, "Key");
    Placeholders(Cell(row, "English"), found);
    auto it = formats.find(key);
    EXPECT_EQ(found, it == formats.end() ? std::set<int>{} : it->second) << key;
  }
}

TEST_F(LanguageTexts, EachLanguageIsWrittenInItsOwnScript) {
  std::vector<char32_t> cps;
  for (const Json& row : *rows_) {
    const std::string key = Cell(row, "Key");
    auto decoded = [&](const std::string& lang) {
      Decode(Cell(row, lang), cps);
      return cps;
    };
    EXPECT_TRUE(Han(decoded("ChineseSimplified"))) << key << ".ChineseSimplified";
    EXPECT_TRUE(Han(decoded("ChineseTraditional"))) << key << ".ChineseTraditional";
    const std::vector<char32_t> ja = decoded("Japanese");
    EXPECT_TRUE(Kana(ja) || Han(ja)) << key << ".Japanese";
    EXPECT_TRUE(AnyIn(decoded("Hindi"), 0x0900, 0x097F)) << key << ".Hindi";
    EXPECT_TRUE(AnyIn(decoded("Russian"), 0x0400, 0x04FF)) << key << ".Russian";
    const std::vector<char32_t> ar = decoded("Arabic");
    EXPECT_TRUE(ArabicLetters(ar)) << key << ".Arabic";
    // Persian letters (peh, tcheh, jeh, gaf, keheh, Farsi yeh) have no place in Arabic text.
    EXPECT_FALSE(Contains(ar, {0x067E, 0x0686, 0x0698, 0x06AF, 0x06A9, 0x06CC})) << key << ".Arabic";
    const std::vector<char32_t> fa = decoded("Iran");
    EXPECT_TRUE(ArabicLetters(fa)) << key << ".Iran";
    // Persian writes its own kaf and yeh; the Arabic forms render wrongly with Persian fonts.
    EXPECT_FALSE(Contains(fa, {0x0643, 0x064A})) << key << ".Iran";
  }
}

TEST_F(LanguageTexts, EveryKeyTheGameLooksUpIsPresent) {
  const char* keys[] = {// notices
                        "Notice_1", "no_point", "Not_enough_coins", "Thanks_your_feedback",
                        // texts the screens build from keys
                        "UIMain_PanelTitle", "UIGoodsAd_Title_Coin", "UIGoodsAd_Coin", "UIGoodsAd_2",
                        "Game_Conquest_Skill0", "Game_Conquest_Skill1", "Game_Conquest_Skill2",
                        // general labels of the screens
                        "UI_Close", "UI_OK", "UI_Cancel", "UI_Back", "UI_Loading", "UI_Retry"};
  for (const char* key : keys) EXPECT_NE(Row(key), nullptr) << key;
}

// What the build packed: the table singleton reads the scrambled asset of the Table bundle.
TEST(PackedLanguageTable, TheSingletonFindsTheShippedRows) {
  const Json rows = Json::parse(SourceText(), nullptr, false);
  ASSERT_TRUE(rows.is_array());
  const std::string previous = Common::AssetFiles::PackagedRoot();
  Common::AssetFiles::SetPackagedRoot(std::string(PUZZLES_BINARY_DIR) + "/content/Resources");
  Common::AppFace::AssembleAppFace(nullptr);
  const Common::TBL_Language& table = Common::TBL_Language::Instance();
  Common::AssetFiles::SetPackagedRoot(previous);

  EXPECT_EQ(table.GetAllData().size(), rows.size());
  const Common::TBL_LanguageData* row = table.GetData("Notice_1");
  ASSERT_NE(row, nullptr);
  for (const Json& source : rows) {
    if (source["Key"] != "Notice_1") continue;
    EXPECT_EQ(row->English, source["English"].get<std::string>());
    EXPECT_EQ(row->Arabic, source["Arabic"].get<std::string>());
    EXPECT_EQ(row->Indonesian, source["Indonesian"].get<std::string>());
  }
}

}  // namespace
