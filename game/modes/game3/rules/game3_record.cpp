/*
 * Converts the board record to and from JSON. Writing fills the JSON containers directly, and the
 * order of the emplace calls is the order of the stored keys. Reading goes top down through small
 * typed readers that share one reason string and stop at the first failure, so the caller gets
 * either a complete record or nothing with the first reason found.
 */
#include "game/modes/game3/rules/game3_record.h"

#include <limits>

namespace Game {

using nlohmann::ordered_json;

ordered_json Game3SaveDataToJson(const Game3SaveData& record) {
  // Built in place: a record is written every generation, and the brace-list form makes and
  // converts several temporaries for every tile.
  ordered_json volumes(ordered_json::value_t::array);
  // get_ref exposes the underlying vector, which allows reserving room before the entries are
  // added.
  auto& volumeList = volumes.get_ref<ordered_json::array_t&>();
  volumeList.reserve(record.volumeSaveDatas.size());
  for (const VolumeSaveData& v : record.volumeSaveDatas) {
    ordered_json tiles(ordered_json::value_t::array);
    auto& tileList = tiles.get_ref<ordered_json::array_t&>();
    tileList.reserve(v.numDatas.size());
    for (const NumData& t : v.numDatas) {
      // This reference points into tileList, so it is used up before the next tile is appended.
      ordered_json& tile = tileList.emplace_back(ordered_json::value_t::object);
      tile.get_ref<ordered_json::object_t&>().emplace("color", t.color);
    }
    ordered_json& entry = volumeList.emplace_back(ordered_json::value_t::object);
    auto& fields = entry.get_ref<ordered_json::object_t&>();
    fields.reserve(4);
    // The tiles are moved, not copied; `tiles` is not used again in this pass.
    fields.emplace("numDatas", std::move(tiles));
    fields.emplace("islock", v.islock);
    fields.emplace("isAdlock", v.isAdlock);
    fields.emplace("adUnlockRound", v.adUnlockRound);
  }
  ordered_json json(ordered_json::value_t::object);
  auto& top = json.get_ref<ordered_json::object_t&>();
  top.emplace("isGetGift", record.isGetGift);
  top.emplace("volumeSaveDatas", std::move(volumes));
  return json;
}

namespace {

// Each reader leaves `out` alone when the key is missing and fails (false, with the reason) when
// it is there with the wrong type; null counts as missing, as it does for a list the writer
// left out.
bool ReadBool(const ordered_json& obj, const char* key, bool& out, std::string& why) {
  const auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return true;
  if (!it->is_boolean()) {
    why = std::string(key) + " is not true/false";
    return false;
  }
  out = it->get<bool>();
  return true;
}

bool ReadInt(const ordered_json& obj, const char* key, int64_t low, int64_t high, int32_t& out,
             std::string& why) {
  const auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return true;
  if (!it->is_number_integer()) {
    why = std::string(key) + " is not a whole number";
    return false;
  }
  // Large unsigned values would turn negative if read as int64_t, so the sign is asked only of
  // signed numbers.
  const bool negative = it->is_number_unsigned() ? false : it->get<int64_t>() < 0;
  // Values above INT64_MAX are capped there: 18446744073709551615 becomes 9223372036854775807 and
  // fails the range test instead of wrapping to -1. The message then shows the capped value.
  const int64_t value = negative ? it->get<int64_t>()
                                 : static_cast<int64_t>(std::min<uint64_t>(it->get<uint64_t>(), INT64_MAX));
  if (value < low || value > high) {
    why = std::string(key) + " " + std::to_string(value) + " is out of range";
    return false;
  }
  // The narrowing loses nothing as long as callers pass bounds that lie within int32_t, as both
  // calls here do.
  out = static_cast<int32_t>(value);
  return true;
}

// A null result has two meanings, told apart by `ok`: true for a missing list, false for a value
// of another type. The returned pointer refers into `obj` and lasts only as long as that JSON
// does.
const ordered_json* ReadList(const ordered_json& obj, const char* key, std::string& why, bool& ok) {
  ok = true;
  const auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return nullptr;
  if (!it->is_array()) {
    why = std::string(key) + " is not a list";
    ok = false;
    return nullptr;
  }
  return &*it;
}

bool ReadVolume(const ordered_json& json, int capacity, VolumeSaveData& v, std::string& why) {
  if (!json.is_object()) {
    why = "a volume entry is not an object";
    return false;
  }
  bool ok = true;
  if (const ordered_json* tiles = ReadList(json, "numDatas", why, ok)) {
    // The size is checked before any tile is read, so an oversized list is refused without filling
    // the volume.
    if (static_cast<int64_t>(tiles->size()) > capacity) {
      why = std::to_string(tiles->size()) + " tiles in a volume of " + std::to_string(capacity);
      return false;
    }
    for (const ordered_json& t : *tiles) {
      if (!t.is_object()) {
        why = "a tile is not an object";
        return false;
      }
      // A tile object without a colour keeps 0, which is the number 1.
      NumData tile;
      if (!ReadInt(t, "color", 0, kMaxRecordColor, tile.color, why)) return false;
      v.numDatas.push_back(tile);
    }
  }
  constexpr int64_t kIntLow = std::numeric_limits<int32_t>::min();
  constexpr int64_t kIntHigh = std::numeric_limits<int32_t>::max();
  // `ok` comes first because a numDatas of the wrong type skips the block above and must still
  // fail here. The chain stops at the first failure, which keeps that reason from being
  // overwritten.
  return ok && ReadBool(json, "islock", v.islock, why) && ReadBool(json, "isAdlock", v.isAdlock, why) &&
         ReadInt(json, "adUnlockRound", kIntLow, kIntHigh, v.adUnlockRound, why);
}

}  // namespace

std::optional<Game3SaveData> Game3SaveDataFromJson(const ordered_json& json, int capacity, std::string* why) {
  std::string reason;
  Game3SaveData record;
  bool ok = json.is_object();
  if (!ok) reason = "the record is not an object";
  const ordered_json* volumes = nullptr;
  if (ok) ok = ReadBool(json, "isGetGift", record.isGetGift, reason);
  // ReadList starts by setting `ok` to true, so calling it after a failure would erase that
  // failure; the test in front prevents this.
  if (ok) volumes = ReadList(json, "volumeSaveDatas", reason, ok);
  if (ok && volumes) {
    for (const ordered_json& entry : *volumes) {
      VolumeSaveData v;
      if (!(ok = ReadVolume(entry, capacity, v, reason))) break;
      record.volumeSaveDatas.push_back(std::move(v));
    }
  }
  // One bad entry discards the volumes already read. `why` is written only on failure and keeps
  // its old content otherwise.
  if (!ok) {
    if (why) *why = reason;
    return std::nullopt;
  }
  return record;
}

}  // namespace Game
