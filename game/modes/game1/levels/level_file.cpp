#include "game/modes/game1/levels/level_file.h"

#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <unordered_set>

#include "engine/core/json_depth.h"
#include "engine/core/log.h"

namespace Game {

namespace {

// Ordered, so a level written back keeps the file's field order.
using Json = nlohmann::ordered_json;

// The members of one line, read by exact name. The first member of the wrong kind stops the
// level; the texts of the faults are those of the game's table reader, which read levels first.
class LineReader {
 public:
  explicit LineReader(const Json& object) : object_(object) {}

  void Int(const char* name, int32_t& value) {
    const Json* j = Member(name);
    if (!j) return;
    if (j->is_number_unsigned()) {
      const uint64_t u = j->get<uint64_t>();
      if (u <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
        value = static_cast<int32_t>(u);
        return;
      }
    } else if (j->is_number_integer()) {
      const int64_t v = j->get<int64_t>();
      if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
        value = static_cast<int32_t>(v);
        return;
      }
    }
    error_ = std::string("\"") + name + "\" is not a 32-bit integer";
  }

  void Text(const char* name, std::string& value) {
    const Json* j = Member(name);
    if (!j || j->is_null()) return;
    if (j->is_string()) {
      value = j->get_ref<const std::string&>();
      return;
    }
    error_ = std::string("\"") + name + "\" is not a text";
  }

  /// The first fault; empty while every member read was of its kind.
  const std::string& Error() const { return error_; }

 private:
  const Json* Member(const char* name) const {
    if (!error_.empty()) return nullptr;
    auto it = object_.find(name);
    return it == object_.end() ? nullptr : &*it;
  }

  const Json& object_;
  std::string error_;
};

}  // namespace

bool OnLevel1Board(int32_t grid) {
  return grid >= 0 && grid / 10 < kLevel1Rows && grid % 10 < kLevel1Columns;
}

namespace {

LevelData1Ptr Fail(std::string message, std::string* error) {
  if (error) {
    *error = std::move(message);
  } else {
    eng::LogError(message);
  }
  return nullptr;
}

}  // namespace

LevelData1Ptr ParseLevel1Json(int32_t level, std::string_view plainText, std::string_view name,
                              std::string* error) {
  auto fail = [name, error](const std::string& why) {
    return Fail(std::string(name) + ": " + why + "; the level is not loaded", error);
  };
  if (plainText.size() > kLevel1MaxBytes) {
    return fail("the text is longer than the " + std::to_string(kLevel1MaxBytes) + " bytes a level may have");
  }
  if (std::string deep = eng::JsonDepthFault(plainText); !deep.empty()) return fail("the text is " + deep);
  Json root = Json::parse(plainText, nullptr, /*allow_exceptions=*/false);
  if (root.is_discarded()) return fail("the text is not JSON");
  if (!root.is_array()) return fail("the text is not a JSON array of lines");
  if (root.empty()) return fail("the level has no lines");
  if (root.size() > kLevel1MaxLines) {
    return fail("the level has " + std::to_string(root.size()) + " lines, more than the " +
                std::to_string(kLevel1MaxLines) + " a level may have");
  }

  auto data = std::make_shared<LevelData1>();
  data->level = level;
  data->levelDatas.reserve(root.size());
  std::unordered_set<std::string> keys;
  for (size_t i = 0; i < root.size(); ++i) {
    const std::string where = "line " + std::to_string(i + 1);
    if (!root[i].is_object()) return fail(where + " is not a JSON object");
    LevelDatas1 line;
    LineReader r(root[i]);
    r.Int("startingGridPosition", line.startingGridPosition);
    r.Int("endGridPositon", line.endGridPositon);
    r.Int("solutionPosition", line.solutionPosition);
    r.Int("pathTag", line.pathTag);
    r.Int("direction", line.direction);
    r.Text("solutions", line.solutions);
    if (!r.Error().empty()) return fail(where + ": " + r.Error());
    // The board makes a point per grid number and registers each line once by its key, so
    // points off the board, lines of no length and repeated lines cannot be played.
    for (int32_t grid : {line.startingGridPosition, line.endGridPositon}) {
      if (!OnLevel1Board(grid)) {
        return fail(where + ": point " + std::to_string(grid) + " is off the 9 x 13 board");
      }
    }
    if (line.startingGridPosition == line.endGridPositon) return fail(where + " joins a point to itself");
    if (!keys.insert(line.LineKey()).second) return fail(where + " repeats the line " + line.LineKey());
    data->levelDatas.push_back(std::move(line));
  }
  return data;
}

LevelData1Ptr ReadLevel1File(int32_t level, const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  std::string text;
  if (in) {
    // One byte past the limit is enough to refuse the file without reading it all.
    text.resize(kLevel1MaxBytes + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    if (in.bad() || (in.fail() && !in.eof())) return Fail(path + ": cannot read the file", error);
  } else {
    return Fail(path + ": cannot read the file", error);
  }
  return ParseLevel1Json(level, text, path, error);
}

std::string LevelToJson(const LevelData1& level) {
  std::string out = "[\n";
  const std::vector<LevelDatas1>& lines = level.levelDatas;
  for (size_t i = 0; i < lines.size(); ++i) {
    const LevelDatas1& l = lines[i];
    Json j;
    j["startingGridPosition"] = l.startingGridPosition;
    j["endGridPositon"] = l.endGridPositon;
    j["solutionPosition"] = l.solutionPosition;
    j["pathTag"] = l.pathTag;
    j["direction"] = l.direction;
    j["solutions"] = l.solutions;
    out += "  " + j.dump() + (i + 1 < lines.size() ? ",\n" : "\n");
  }
  return out + "]\n";
}

}  // namespace Game
