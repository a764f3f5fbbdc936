// Choosing the language once, answering texts in it, and switching it.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/common/language/language_fixture.h"

namespace {

using Common::TBL_LangaugeType;
using langtest::LanguageTest;

// The default -1 is no language value, so an absent entry cannot be mistaken for Key, which is 0.
int StoredKey(const eng::KvStore& store) { return store.GetInt("LanguageKey", -1); }

// Both starts use the same store, which is how the second finds the choice of the first. In the
// log line, System is what the device reports and Cur is the language in force, so the two differ
// on the second start.
TEST_F(LanguageTest, FirstRunStoresTheDeviceLanguageAndLaterRunsKeepIt) {
  eng::LogCapture log;
  auto first = StartOn("Japanese");
  EXPECT_EQ(first->languageKey, TBL_LangaugeType::Japanese);
  EXPECT_EQ(StoredKey(store), 3);
  EXPECT_EQ(first->GetLanguage("Title"), "パズル");
  EXPECT_TRUE(log.Contains("I: Language= System:Japanese    Cur:Japanese")) << log.Text();

  // The next start, the device now set to German: the stored choice wins.
  auto later = StartOn("German");
  EXPECT_EQ(later->languageKey, TBL_LangaugeType::Japanese);
  EXPECT_EQ(later->GetLanguage("Title"), "パズル");
  EXPECT_EQ(StoredKey(store), 3);
  EXPECT_TRUE(log.Contains("I: Language= System:German    Cur:Japanese")) << log.Text();
}

// The fallback is stored like a real choice: value 1 is written, not just used for this run.
TEST_F(LanguageTest, DeviceLanguageWithoutAColumnChoosesAndStoresEnglish) {
  // Korean has no column: its locale names no member.
  auto table = StartOn(Common::LanguageNameOfLocale("ko_KR.UTF-8"));
  EXPECT_EQ(table->languageKey, TBL_LangaugeType::English);
  EXPECT_EQ(StoredKey(store), 1);
  EXPECT_EQ(table->GetLanguage("Title"), "Puzzles");
}

// The three forms of lookup share one fallback but not one spelling. With arguments, the first one
// goes between "Null" and the underscore: {"3", "10"} gives "Null3_NoSuchKey", and the "10" does
// not appear.
TEST_F(LanguageTest, MissingKeyAnswersNullTextAndLogsEveryTime) {
  auto table = StartOn("English");
  eng::LogCapture log;
  EXPECT_EQ(table->GetLanguage("NoSuchKey"), "Null_NoSuchKey");
  EXPECT_EQ(table->GetLanguage("NoSuchKey", TBL_LangaugeType::German), "Null_NoSuchKey");
  EXPECT_EQ(table->GetLanguage("NoSuchKey", {"3", "10"}), "Null3_NoSuchKey");
  EXPECT_EQ(table->GetLanguage("title"), "Null_title");  // keys are case-sensitive
  // Three lookups of NoSuchKey and one of title make four errors, so a repeated miss is not
  // silenced.
  EXPECT_EQ(log.Errors(), 4);
  EXPECT_TRUE(log.Contains("E: Null Language NoSuchKey\nE: Null Language NoSuchKey")) << log.Text();
}

TEST_F(LanguageTest, MissingTableTakesTheMissingKeyPathForEveryLookup) {
  // Replaced before StartOn, so the table of this test starts with text that cannot be parsed.
  rows = "not json";
  auto table = StartOn("Japanese");
  eng::LogCapture log;
  EXPECT_EQ(table->GetLanguage("Title"), "Null_Title");
  EXPECT_TRUE(log.Contains("E: Null Language Title"));
  EXPECT_EQ(table->languageKey, TBL_LangaugeType::Japanese);  // the choice does not need rows
}

// The English row reads "{0}/{1}": two arguments give "3/10", one gives "3/{1}".
TEST_F(LanguageTest, ArgumentsFillTheRowTextInTheLanguageInForce) {
  auto english = StartOn("English");
  EXPECT_EQ(english->GetLanguage("Score", {"3", "10"}), "3/10");
  EXPECT_EQ(english->GetLanguage("Score", {"3"}), "3/{1}");  // a missing argument stays a placeholder
  // The same table object now answers in Japanese, whatever the variable is called. A lookup that
  // names a language ignores the one in force, so asking for Key returns the row's key.
  english->SetLanguageKey(TBL_LangaugeType::Japanese);
  EXPECT_EQ(english->GetLanguage("Score", {"3", "10"}), "3/10 点");
  EXPECT_EQ(english->GetLanguage("Score", TBL_LangaugeType::Key), "Score");
  // Another language's cell may be empty: it is answered as it is.
  EXPECT_EQ(english->GetLanguage("OnlyEnglish"), "");
}

// Values 0 to 14 select a column, with 0 giving the key itself. Outside that range the English
// text is the answer, tested just past the end (15), far past it (99) and below it (-1). Value 3
// is a valid column left unset here, and its empty text is returned without falling back to
// English.
TEST_F(LanguageTest, RowTextByLanguageValue) {
  Common::TBL_LanguageData row;
  row.Key = "K";
  row.English = "en";
  row.ChineseTraditional = "zh-Hant";
  row.Iran = "fa";
  row.Indonesian = "id";
  struct Case {
    int value;
    std::string expected;
  };
  for (const Case& c : {Case{0, "K"}, Case{1, "en"}, Case{11, "zh-Hant"}, Case{13, "fa"}, Case{14, "id"},
                        Case{3, ""}, Case{15, "en"}, Case{99, "en"}, Case{-1, "en"}}) {
    EXPECT_EQ(row.GetLanguage(static_cast<TBL_LangaugeType>(c.value)), c.expected) << c.value;
  }
}

// Both calls set languageKey and store it, but only ChangeLanguage refreshes the texts on screen.
// After SetLanguageKey alone the count is still 0; after ChangeLanguage it is 1.
TEST_F(LanguageTest, SetLanguageKeyStoresWithoutRefreshingButChangeLanguageRefreshes) {
  auto table = StartOn("English");
  table->SetLanguageKey(TBL_LangaugeType::German);
  EXPECT_EQ(StoredKey(store), 4);
  EXPECT_EQ(table->DB_LanguageKey(), 4);
  EXPECT_EQ(face.refreshes, 0);

  table->ChangeLanguage(TBL_LangaugeType::ChineseSimplified);
  EXPECT_EQ(table->languageKey, TBL_LangaugeType::ChineseSimplified);
  EXPECT_EQ(StoredKey(store), 2);
  EXPECT_EQ(face.refreshes, 1);
  EXPECT_EQ(table->GetLanguage("Title"), "谜题");
}

// Starting from 1, thirteen steps reach 14, the fourteenth wraps to 1 and the fifteenth gives 2.
// The wrap skips 0, which is the key column and no language. Each step stores its value and
// refreshes once, hence 15 refreshes.
TEST_F(LanguageTest, ChangeLanguageTestStepsThroughEveryLanguageAndWraps) {
  auto table = StartOn("English");
  std::vector<int> seen;
  for (int i = 0; i < 15; i++) {
    table->ChangeLanguageTest();
    seen.push_back(static_cast<int>(table->languageKey));
  }
  EXPECT_EQ(seen, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 1, 2}));
  EXPECT_EQ(StoredKey(store), 2);
  EXPECT_EQ(face.refreshes, 15);
}

TEST_F(LanguageTest, StoredValueThatNamesNoLanguageReadsEnglishAndStepsToEnglish) {
  // Written before StartOn, so the start finds a stored choice and does not consult the device
  // language.
  store.SetInt("LanguageKey", 40);
  auto table = StartOn("Japanese");
  EXPECT_EQ(static_cast<int>(table->languageKey), 40);  // a stored choice is never rewritten
  EXPECT_EQ(table->GetLanguage("Title"), "Puzzles");
  // Stepping on from 40 lands on 1 and not on 41, so one step brings an unknown value back into
  // range.
  table->ChangeLanguageTest();
  EXPECT_EQ(table->languageKey, TBL_LangaugeType::English);
}

// A value outside the members gives an empty string and not a null pointer; EXPECT_STREQ tells the
// two apart. 15 and -1 are the nearest values beyond each end.
TEST(LanguageTypeNames, MembersAndNonMembers) {
  EXPECT_STREQ(Common::TBL_LangaugeTypeName(TBL_LangaugeType::Key), "Key");
  EXPECT_STREQ(Common::TBL_LangaugeTypeName(TBL_LangaugeType::ChineseTraditional), "ChineseTraditional");
  EXPECT_STREQ(Common::TBL_LangaugeTypeName(TBL_LangaugeType::Indonesian), "Indonesian");
  EXPECT_STREQ(Common::TBL_LangaugeTypeName(static_cast<TBL_LangaugeType>(15)), "");
  EXPECT_STREQ(Common::TBL_LangaugeTypeName(static_cast<TBL_LangaugeType>(-1)), "");
}

}  // namespace
