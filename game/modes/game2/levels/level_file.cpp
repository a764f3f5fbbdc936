/*
 * Turns level text into a checked level and writes a level back as text. ReadLevel2File loads the
 * bytes and hands them to ParseLevel2Json, which stops at the first fault and returns a level only
 * after the grid and the whole path pass. Faults leave through Fail, so the caller gets nullptr
 * and one message. Level2ToJson goes the other way and checks nothing.
 */
#include "game/modes/game2/levels/level_file.h"

#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/json_depth.h"
#include "engine/core/log.h"

namespace Game {

namespace {

using Json = nlohmann::json;

// The message goes to exactly one place: the caller's string when there is one, otherwise the log.
LevelData2Ptr Fail(std::string message, std::string* error) {
  if (error) {
    *error = std::move(message);
  } else {
    eng::LogError(message);
  }
  return nullptr;
}

// Member `name` of `object` as a 32-bit integer; the reason it is not, or empty.
std::string ReadInt(const Json& object, const char* name, int32_t& value) {
  auto it = object.find(name);
  if (it == object.end()) return std::string("\"") + name + "\" is missing";
  // The unsigned test must come first: the library also counts unsigned values as integers, and
  // 18446744073709551615 read as int64_t would become -1 and pass the range test. A number with a
  // fraction part, even 3.0, matches neither branch and is refused.
  if (it->is_number_unsigned()) {
    const uint64_t u = it->get<uint64_t>();
    if (u <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
      value = static_cast<int32_t>(u);
      return {};
    }
  } else if (it->is_number_integer()) {
    const int64_t v = it->get<int64_t>();
    if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
      value = static_cast<int32_t>(v);
      return {};
    }
  }
  return std::string("\"") + name + "\" is not a 32-bit integer";
}

std::string CellText(const LevelDatas2& c) {
  return "(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")";
}

}  // namespace

LevelData2Ptr ParseLevel2Json(int32_t level, std::string_view plainText, std::string_view name,
                              std::string* error) {
  auto fail = [name, error](const std::string& why) {
    return Fail(std::string(name) + ": " + why + "; the level is not loaded", error);
  };
  if (std::string deep = eng::JsonDepthFault(plainText); !deep.empty()) return fail("the text is " + deep);
  const Json root = Json::parse(plainText, nullptr, /*allow_exceptions=*/false);
  if (root.is_discarded()) return fail("the text is not JSON");
  if (!root.is_object()) return fail("the text is not a JSON object");

  auto data = std::make_shared<LevelData2>();
  data->level = level;
  for (auto [key, field] : {std::pair{"w", &data->w}, std::pair{"h", &data->h}}) {
    const std::string why = ReadInt(root, key, *field);
    if (!why.empty()) return fail(why);
  }
  // This bound also keeps w * h at 63 or less, so the products below cannot overflow.
  if (data->w < 1 || data->h < 1 || data->w > kLevel2MaxColumns || data->h > kLevel2MaxRows) {
    return fail("a grid of " + std::to_string(data->w) + " x " + std::to_string(data->h) +
                " does not fit the 7 x 9 board");
  }
  auto path = root.find("L");
  if (path == root.end()) return fail("\"L\" is missing");
  if (!path->is_array()) return fail("\"L\" is not an array of cells");
  if (path->size() < 2) return fail("the path has fewer than two cells");

  // One flag per grid cell, row by row, to catch a cell named twice.
  std::vector<bool> seen(static_cast<size_t>(data->w * data->h), false);
  data->L.reserve(path->size());
  for (size_t i = 0; i < path->size(); ++i) {
    const std::string where = "cell " + std::to_string(i + 1);
    const Json& item = (*path)[i];
    if (!item.is_object()) return fail(where + " is not a JSON object");
    LevelDatas2 cell;
    for (auto [key, field] : {std::pair{"x", &cell.x}, std::pair{"y", &cell.y}}) {
      const std::string why = ReadInt(item, key, *field);
      if (!why.empty()) return fail(where + ": " + why);
    }
    // Must precede the index below, which would otherwise reach outside `seen`. On a 3 x 2 grid,
    // (1, 1) gives index 1 * 3 + 1 = 4.
    if (cell.x < 0 || cell.y < 0 || cell.x >= data->w || cell.y >= data->h) {
      return fail(where + " " + CellText(cell) + " is off the grid");
    }
    const size_t at = static_cast<size_t>(cell.y * data->w + cell.x);
    if (seen[at]) return fail(where + " " + CellText(cell) + " is already on the path");
    seen[at] = true;
    // The first cell has no predecessor, so it is accepted anywhere on the grid.
    if (!data->L.empty() && !IsSideBySide(data->L.back(), cell)) {
      return fail(where + " " + CellText(cell) + " is not side by side with " + CellText(data->L.back()));
    }
    data->L.push_back(cell);
  }
  return data;
}

LevelData2Ptr ReadLevel2File(int32_t level, const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  if (in) text << in.rdbuf();
  // Tests the file stream, not the text: an empty file that opens still goes on to the parser.
  if (!in) return Fail(path + ": cannot read the file", error);
  return ParseLevel2Json(level, text.str(), path, error);
}

// Built by hand because the member order and spacing are fixed; a JSON object of the library would
// sort its keys by default.
std::string Level2ToJson(const LevelData2& level) {
  std::string out = "{\"w\":" + std::to_string(level.w) + ",\"h\":" + std::to_string(level.h) + ",\"L\":[";
  for (size_t i = 0; i < level.L.size(); ++i) {
    if (i > 0) out += ",";
    out += "{\"x\":" + std::to_string(level.L[i].x) + ",\"y\":" + std::to_string(level.L[i].y) + "}";
  }
  return out + "]}\n";
}

}  // namespace Game
