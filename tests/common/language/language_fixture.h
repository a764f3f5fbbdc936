#pragma once
// A language table from a fixed text, a store of its own, a chosen device language, and the
// common façade answering through the table: what every language test starts from.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/appface/app_face.h"
#include "common/language/device_language.h"
#include "common/language/language_prefs.h"
#include "common/table/tbl_language.h"
#include "engine/store/kv_store.h"

namespace langtest {

inline const char* kRows =
    R"([{"Key":"Title","English":"Puzzles","ChineseSimplified":"谜题","Japanese":"パズル","German":"Rätsel",)"
    R"("Indonesian":"Teka-teki"},)"
    R"({"Key":"Score","English":"{0}/{1}","Japanese":"{0}/{1} 点"},)"
    R"({"Key":"OnlyEnglish","English":"Only"}])";

/// Answers texts through `table` and counts the screen refreshes.
class TableFace : public Common::BuiltInAppFace {
 public:
  Common::TBL_Language* table = nullptr;
  int refreshes = 0;
  std::string GetLanguage(std::string_view key) override { return table ? table->GetLanguage(key) : ""; }
  using Common::BuiltInAppFace::GetLanguage;
  void RefreshLanguage() override { refreshes++; }
};

class LanguageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousSource_ =
        Common::SetTableTextSource([this](const std::string& name) -> std::optional<std::string> {
          if (name != "TBL_Language") return std::nullopt;
          return rows;
        });
    Common::LanguagePrefs::Instance().SetStore(&store);
    Common::AppFace::AssembleAppFace(&face);
  }
  void TearDown() override {
    Common::AppFace::AssembleAppFace(nullptr);
    Common::LanguagePrefs::Instance().SetStore(nullptr);
    Common::SetDeviceLanguage(std::nullopt);
    Common::SetTableTextSource(std::move(previousSource_));
  }

  /// A table made and initialised as on a start of the game on a device of `deviceLanguage`.
  std::unique_ptr<Common::TBL_Language> StartOn(const std::string& deviceLanguage) {
    Common::SetDeviceLanguage(deviceLanguage);
    auto table = std::make_unique<Common::TBL_Language>();
    table->Init();
    face.table = table.get();
    return table;
  }

  std::string rows = kRows;
  eng::KvStore store;
  TableFace face;

 private:
  Common::TBL_TextSource previousSource_;
};

}  // namespace langtest
