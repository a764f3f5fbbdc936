/*
 * Turns a level's JSON text into a Figure, or into nothing plus a message. A file is read whole
 * and handed to the parser, which checks each record's grid numbers, refuses loops and repeated
 * pairs, and only then adds the line and its new points. The first bad record ends the parse, so a
 * caller never gets a partial figure.
 */
#include "tools/autoplay/level_figure.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <utility>

namespace autoplay {
namespace {

bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

bool GridNumber(const nlohmann::json& rec, const char* key, int* out, std::string* error) {
  auto it = rec.find(key);
  if (it == rec.end() || !it->is_number_integer())
    return Fail(error, std::string("record without integer ") + key);
  const long long v = it->get<long long>();
  // The last digit is the column, so 47 passes as row 4, column 7, while 49 fails. Testing the
  // long long first keeps the cast below from losing anything.
  if (v < 0 || v > 128 || v % 10 > 8)
    return Fail(error, std::string(key) + " is off the board: " + std::to_string(v));
  *out = static_cast<int>(v);
  return true;
}

// Missing or non-integer fields quietly fall back here, unlike grid numbers, which fail the parse.
int IntOr(const nlohmann::json& rec, const char* key, int fallback) {
  auto it = rec.find(key);
  return it != rec.end() && it->is_number_integer() ? it->get<int>() : fallback;
}

}  // namespace

Vec GridWorld(int num) { return Vec{static_cast<double>(num % 10 - 4), static_cast<double>(6 - num / 10)}; }

std::optional<Figure> ParseFigure(std::string_view json, std::string* error) {
  auto doc = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_array()) {
    Fail(error, "not a JSON array");
    return std::nullopt;
  }
  Figure f;
  std::set<std::pair<int, int>> pairs;
  for (const auto& rec : doc) {
    if (!rec.is_object()) {
      Fail(error, "an entry is not a record");
      return std::nullopt;
    }
    FigureLine line;
    if (!GridNumber(rec, "startingGridPosition", &line.a, error) ||
        !GridNumber(rec, "endGridPositon", &line.b, error))
      return std::nullopt;
    if (line.a == line.b) {
      Fail(error, "a line from point " + std::to_string(line.a) + " to itself");
      return std::nullopt;
    }
    // The smaller number goes first, so 12 to 34 and 34 to 12 clash whatever their direction.
    // CheckTrail relies on one line per pair when it takes the first match.
    if (!pairs.insert({std::min(line.a, line.b), std::max(line.a, line.b)}).second) {
      Fail(error, "two records join " + std::to_string(line.a) + " and " + std::to_string(line.b));
      return std::nullopt;
    }
    // The board's reading: pathTag 2 is a double line and direction 2 one-way; anything else is
    // the plain case.
    line.passes = IntOr(rec, "pathTag", 1) == 2 ? 2 : 1;
    line.oneWay = IntOr(rec, "direction", 1) == 2;
    for (int p : {line.a, line.b})
      if (std::find(f.points.begin(), f.points.end(), p) == f.points.end()) f.points.push_back(p);
    f.lines.push_back(line);
  }
  return f;
}

std::optional<Figure> ReadFigureFile(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Fail(error, "cannot read " + path);
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return ParseFigure(text.str(), error);
}

}  // namespace autoplay
