#include "common/table/tbl_cfg_mgr.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "build_settings.h"
#include "common/appface/app_face.h"
#include "common/scramble/text_scramble.h"
#include "engine/core/json_depth.h"

namespace Common {

namespace {

using Json = nlohmann::ordered_json;

// Tables ship scrambled in the "Table" bundle, one asset per table, named after the table class.
constexpr const char* kTableBundle = "Table";

std::optional<std::string> DefaultTextSource(const std::string& tableName) {
  AssetPtr<TextAsset> asset = AppFace::Instance().LoadAb<TextAsset>(kTableBundle, tableName);
  if (!asset) return std::nullopt;  // the loader said why
  return Utils::TextDecrypt_str(asset->text, BuildSettings::kDataKey);
}

TBL_TextSource& Source() {
  static TBL_TextSource source;
  return source;
}

}  // namespace

TBL_TextSource SetTableTextSource(TBL_TextSource source) {
  return std::exchange(Source(), std::move(source));
}

std::optional<std::string> TBL_LoadTableText(const std::string& tableName) {
  const TBL_TextSource& source = Source();
  return source ? source(tableName) : DefaultTextSource(tableName);
}

bool TBL_ForEachRecord(const std::string& tableName, const std::string& text,
                       const std::function<std::string(const Json& object, size_t index)>& onRecord) {
  // The records stream out of the parser one by one (each element of the top-level array is
  // handed over when it closes and then dropped), so a text cut off or broken half-way still
  // yields the records before the break, and a long table never sits in memory twice.
  std::string fault = eng::JsonDepthFault(text);
  if (!fault.empty()) {
    eng::LogError(tableName + ": " + fault);
    return false;
  }
  size_t index = 0;
  auto stop = [&fault](std::string why) {
    if (fault.empty()) fault = std::move(why);
    return false;
  };
  Json::parser_callback_t callback = [&](int depth, Json::parse_event_t event, Json& parsed) -> bool {
    if (!fault.empty()) return false;  // discard everything after the first fault
    using E = Json::parse_event_t;
    if (depth == 0) {
      if (event == E::array_start || event == E::array_end) return true;
      return stop("the text is not a JSON array of records");
    }
    if (depth == 1) {
      if (event == E::object_start) return true;
      if (event == E::object_end) {
        std::string why = onRecord(parsed, index);
        ++index;
        if (!why.empty()) stop(std::move(why));
        return false;  // handed over: nothing to keep
      }
      if (event == E::array_start || event == E::value) {
        return stop("record " + std::to_string(index + 1) + " is not a JSON object");
      }
    }
    return true;
  };
  try {
    Json rest = Json::parse(text, callback, /*allow_exceptions=*/true, /*ignore_comments=*/false);
    (void)rest;  // every record was handed over; what is left is the empty outer array
  } catch (const Json::exception& e) {
    if (fault.empty()) fault = "bad JSON (kept " + std::to_string(index) + " records): " + e.what();
  }
  if (fault.empty()) return true;
  eng::LogError(tableName + ": " + fault);
  return false;
}

}  // namespace Common
