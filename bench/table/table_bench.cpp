// What loading costs at first use: every fixture Game 1 level read from a bundle with nothing
// cached, and a 2000-row table read, unscrambled and parsed.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "build_settings.h"
#include "common/scramble/text_scramble.h"
#include "common/table/tbl_cfg_mgr.h"
#include "common/table/tbl_language.h"
#include "engine/bundle/bundle.h"
#include "engine/core/log.h"
#include "game/modes/level_mgr.h"

namespace {

// Gives text the stored form the readers expect: encrypted under kDataKey, then turned from UTF-16
// into UTF-8 so that it fits a std::string. Decryption must use the same key.
std::string Scramble(const std::string& plain) {
  return Common::Utils::Utf16ToUtf8(Common::Utils::TextEncrypt(plain, BuildSettings::kDataKey));
}

// The fixture levels that load, packed scrambled into an in-memory "Level1" bundle.
struct LevelBundle {
  std::unique_ptr<eng::Bundle> bundle;
  // One number for each packed entry, in directory order, which the standard library leaves
  // unspecified.
  std::vector<int32_t> levels;

  LevelBundle() {
    eng::BundleWriter writer;
    const std::filesystem::path dir =
        std::filesystem::path(PUZZLES_SOURCE_DIR) / "tests/fixtures/levels/game1";
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      if (entry.path().extension() != ".json") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::stringstream ss;
      ss << in.rdbuf();
      const std::string stem = entry.path().stem().string();
      // Parsed as plain text before packing, so the bundle and `levels` stay in step. The parsed
      // result is dropped and only success counts, so a fixed level number of 1 serves for each
      // file.
      if (!Game::LevelMgr::ParseLevel1(1, ss.str())) continue;  // the damaged fixtures
      writer.Add(stem + ".txt", Scramble(ss.str()));
      // The number is what follows the first underscore: "level_12" gives 12. With no underscore,
      // npos + 1 wraps to 0 and the whole stem is parsed; std::stoi throws when that does not
      // start with a number.
      levels.push_back(std::stoi(stem.substr(stem.find('_') + 1)));
    }
    bundle = eng::Bundle::OpenMemory(*writer.WriteMemory(), "Level1");
  }
};

void BM_LoadAllFixtureLevelsCold(benchmark::State& state) {
  eng::SetLogEnabled(false);
  LevelBundle packed;
  for (auto _ : state) {
    Game::LevelMgr mgr;  // nothing cached
    // Hands over the entry as packed, still scrambled, so unscrambling is left to the manager and
    // is timed. The lambda refers to `packed`, which must outlive `mgr`.
    mgr.SetTextSource([&packed](const std::string&, const std::string& asset) -> std::optional<std::string> {
      std::optional<std::string> entry = packed.bundle->Find(asset);
      return entry ? packed.bundle->Read(*entry) : std::nullopt;
    });
    size_t lines = 0;
    for (int32_t level : packed.levels) {
      Game::LevelData1Ptr data = mgr.LoadLevel1(level);
      // A level that does not load adds 0 lines but still counts as an item below.
      lines += data ? data->levelDatas.size() : 0;
    }
    benchmark::DoNotOptimize(lines);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(packed.levels.size()));
  state.counters["levels"] = static_cast<double>(packed.levels.size());
}
BENCHMARK(BM_LoadAllFixtureLevelsCold);

// A language table of `rows` rows, every language filled: the widest table the game ships.
std::string LanguageTable(int rows) {
  static const char* kColumns[] = {"English",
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
  std::string text = "[";
  for (int i = 0; i < rows; ++i) {
    // The comma goes before each row but the first, so 0 rows give "[]", still a valid array.
    if (i > 0) text += ",\n";
    text += "{\"Key\":\"Text_" + std::to_string(i) + "\"";
    // The value names its column and row, as in "German text 7 文字", so cells differ from each
    // other and hold multi-byte characters.
    for (const char* column : kColumns)
      text += std::string(",\"") + column + "\":\"" + column + " text " + std::to_string(i) + " 文字\"";
    text += ",\"Module\":\"bench\"}";
  }
  return text + "]";
}

void BM_ParseTable2000Rows(benchmark::State& state) {
  eng::SetLogEnabled(false);
  const std::string text = LanguageTable(2000);
  for (auto _ : state) {
    // A new dictionary for each pass, so Fill starts from an empty one.
    Common::TBL_Dic<Common::TBL_LanguageData> dic;
    Common::TBL_Language::Fill(dic, text);
    benchmark::DoNotOptimize(dic.Count());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseTable2000Rows)->Unit(benchmark::kMillisecond);

// The whole first-use load: the stored text unscrambled, logged and parsed.
void BM_LoadTable2000Rows(benchmark::State& state) {
  eng::SetLogEnabled(false);
  const std::string stored = Scramble(LanguageTable(2000));
  // The source is shared state outside this function, so the previous one is kept. Decrypting
  // inside the lambda puts that cost into each load that asks for the text.
  Common::TBL_TextSource previous = Common::SetTableTextSource([&stored](const std::string&) {
    return std::optional<std::string>(Common::Utils::TextDecrypt_str(stored, BuildSettings::kDataKey));
  });
  for (auto _ : state) {
    Common::TBL_Language table;
    table.Init();
    benchmark::DoNotOptimize(table.GetDic().Count());
  }
  // Must happen before returning: the installed lambda refers to the local `stored`.
  Common::SetTableTextSource(std::move(previous));
  // Counts scrambled bytes, while BM_ParseTable2000Rows counts plain ones, so compare the two by
  // time, not by throughput.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(stored.size()));
}
BENCHMARK(BM_LoadTable2000Rows)->Unit(benchmark::kMillisecond);

}  // namespace
