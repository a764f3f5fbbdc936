#pragma once
// The board record that survives between visits (stored under "Game3SaveData"): which volumes
// hold which tiles, which are closed, how fresh the opened special volumes are, and whether the
// board's gift has been handed out. Field and key names are the stored ones.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "game/modes/game3/rules/game3_types.h"

namespace Game {

struct VolumeSaveData {
  std::vector<NumData> numDatas;  ///< first placed first; the last is the top tile
  bool islock = false;
  bool isAdlock = false;  ///< special (coin- or advert-locked); written, not read back
  int32_t adUnlockRound = 0;
  bool operator==(const VolumeSaveData&) const = default;
};

struct Game3SaveData {
  bool isGetGift = false;
  std::vector<VolumeSaveData> volumeSaveDatas;
  bool operator==(const Game3SaveData&) const = default;
};

/// The stored JSON: every key always written, in the stored order
/// ({"isGetGift":…,"volumeSaveDatas":[{"numDatas":[{"color":0}],"islock":…,"isAdlock":…,
/// "adUnlockRound":0}]}).
nlohmann::ordered_json Game3SaveDataToJson(const Game3SaveData& record);

/// Reads a stored record. A missing key keeps its default (false, 0, no tiles) and unknown keys
/// are skipped; a key of the wrong type, a negative colour, a colour above kMaxRecordColor, an
/// integer out of range, or more than `capacity` tiles in one volume make the record damaged:
/// nothing, and `why` says what (one short phrase).
std::optional<Game3SaveData> Game3SaveDataFromJson(const nlohmann::ordered_json& json, int capacity,
                                                   std::string* why = nullptr);

}  // namespace Game
