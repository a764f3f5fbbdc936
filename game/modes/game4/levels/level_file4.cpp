/*
 * Turns level text into boards and boards back into text. A line is split into sections, its sizes
 * and cell indices are range-checked, and only then does the grid builder run, since it indexes
 * the grid with no checks of its own. Every parse failure leaves through one helper that yields a
 * null level. The soundness check is a separate step: it takes a level already built and reports
 * the first problem it finds. Making a level from parts writes them as a line and parses that, so
 * both routes share the same limits.
 */
#include "game/modes/game4/levels/level_file4.h"

#include <charconv>
#include <set>

#include "engine/core/log.h"

namespace Game {

namespace {

// `text` split at `sep`; empty pieces are kept only when `keepEmpty`.
std::vector<std::string_view> Split(std::string_view text, char sep, bool keepEmpty) {
  // The pieces are views into the caller's text, which must outlive them. A trailing separator
  // yields a last empty piece: "1,3," gives "1", "3" and "" when empties are kept, else just "1"
  // and "3".
  std::vector<std::string_view> pieces;
  size_t start = 0;
  while (true) {
    const size_t end = text.find(sep, start);
    const std::string_view piece =
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (keepEmpty || !piece.empty()) pieces.push_back(piece);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return pieces;
}

bool ParseInt(std::string_view text, int32_t& value) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The whole piece must be consumed: "12x" stops at the x and is refused, and a value beyond 32
  // bits sets ec.
  return ec == std::errc() && ptr == end;
}

// Builds the grid of DotData from the parts (steps 4 to 6 of the loader).
void BuildGrid(LevelData& data) {
  data.dotDatas.assign(static_cast<size_t>(data.width) * static_cast<size_t>(data.height), std::nullopt);
  for (size_t c = 0; c < data.lines.size(); ++c) {
    const auto& path = data.lines[c];
    for (size_t k = 0; k < path.size(); ++k) {
      auto& cell = data.dotDatas[static_cast<size_t>(path[k])];
      if (cell) continue;  // claimed by an earlier path
      DotData dot;
      dot.index = path[k];
      dot.lineColor = static_cast<int32_t>(c);
      dot.isDot = k == 0 || k + 1 == path.size();
      cell = dot;
    }
  }
  for (int32_t stone : data.stones) {
    auto& cell = data.dotDatas[static_cast<size_t>(stone)];
    if (cell) continue;
    DotData dot;
    dot.index = stone;
    dot.isStone = true;
    dot.lineColor = static_cast<int32_t>(data.lines.size());
    cell = dot;
  }
  // Walls go last, as a wall is kept only if a path or stone has already filled both its cells. On
  // a 3 x 2 board 2|3 is dropped although the indices are consecutive: the cells are (2, 0) and
  // (0, 1).
  for (const auto& wall : data.walls) {
    auto& a = data.dotDatas[static_cast<size_t>(wall[0])];
    auto& b = data.dotDatas[static_cast<size_t>(wall[1])];
    if (!a || !b || !PD_DotItemIsAround(data.PointOf(wall[0]), data.PointOf(wall[1]))) continue;
    const std::string key = WallKey(wall[0], wall[1]);
    if (!a->HasWall(key)) a->wallStrs.push_back(key);
    if (!b->HasWall(key)) b->wallStrs.push_back(key);
  }
}

std::string JoinInts(const std::vector<int32_t>& values, char sep) {
  std::string out;
  for (size_t k = 0; k < values.size(); ++k) {
    if (k) out += sep;
    out += std::to_string(values[k]);
  }
  return out;
}

}  // namespace

std::vector<std::string> SplitLevel4File(std::string_view text) {
  std::vector<std::string> lines;
  for (std::string_view line : Split(text, '\n', false)) {
    // back() needs a non-empty line, which Split ensures by dropping empty pieces; a line holding
    // only "\r" becomes empty here and is dropped by the next test.
    if (line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) lines.emplace_back(line);
  }
  return lines;
}

LevelDataPtr ParseLevel4Line(int32_t level, std::string_view line, std::string_view name,
                             std::string* error) {
  auto fail = [&](const std::string& why) -> LevelDataPtr {
    const std::string message = std::string(name) + ": " + why + "; the level is not loaded";
    if (error) {
      *error = message;
    } else {
      eng::LogError(message);
    }
    return nullptr;
  };
  if (line.size() > kLevel4MaxLineBytes) {
    return fail("the line is longer than " + std::to_string(kLevel4MaxLineBytes) + " bytes");
  }
  const std::vector<std::string_view> sections = Split(line, ';', false);
  if (sections.empty()) return fail("the line is empty");
  // Empty fields are kept because the header is read by position: in "7,3,,5" the empty third
  // field means no walls, and 5 is still read as a stone.
  const std::vector<std::string_view> header = Split(sections[0], ',', true);
  if (header.size() < 2 || header[1].empty()) return fail("the header has no size");

  auto data = std::make_shared<LevelData>();
  data->level = level;
  const std::vector<std::string_view> size = Split(header[1], ':', false);
  if (size.empty() || !ParseInt(size[0], data->width)) {
    return fail("the size \"" + std::string(header[1]) + "\" is not a number");
  }
  data->height = data->width;
  if (size.size() > 1 && !ParseInt(size[1], data->height)) {
    return fail("the size \"" + std::string(header[1]) + "\" is not a number");
  }
  if (data->width < 1 || data->height < 1 || data->width > kLevel4MaxSide || data->height > kLevel4MaxSide) {
    return fail("a " + std::to_string(data->width) + " x " + std::to_string(data->height) +
                " board is not between 1 x 1 and " + std::to_string(kLevel4MaxSide) + " x " +
                std::to_string(kLevel4MaxSide));
  }
  // The side limit checked above keeps this product at 400 or less, so it cannot overflow.
  const int32_t cells = data->width * data->height;
  std::string why;
  // Shared by walls, stones and paths. On failure it leaves the reason in `why`, which the caller
  // hands to fail; the path loop puts the path's number in front.
  auto cell = [&](std::string_view text, const char* what, int32_t& index) {
    if (!ParseInt(text, index)) {
      why = std::string(what) + " \"" + std::string(text) + "\" is not a cell index";
      return false;
    }
    if (index < 0 || index >= cells) {
      why = std::string(what) + " " + std::to_string(index) + " is off the " + std::to_string(data->width) +
            " x " + std::to_string(data->height) + " board";
      return false;
    }
    return true;
  };

  if (header.size() > 2) {
    for (std::string_view piece : Split(header[2], ':', false)) {
      const std::vector<std::string_view> ends = Split(piece, '|', false);
      // Pieces after the second are ignored, and a wall with only one end is skipped without its
      // number being checked.
      if (ends.size() < 2) continue;
      std::vector<int32_t> wall(2);
      if (!cell(ends[0], "the wall's cell", wall[0]) || !cell(ends[1], "the wall's cell", wall[1])) {
        return fail(why);
      }
      data->walls.push_back(std::move(wall));
    }
    if (header.size() > 3) {
      for (std::string_view piece : Split(header[3], ':', false)) {
        int32_t stone = 0;
        if (!cell(piece, "the stone's cell", stone)) return fail(why);
        data->stones.push_back(stone);
      }
    }
  }
  for (size_t s = 1; s < sections.size(); ++s) {
    std::vector<int32_t> path;
    for (std::string_view piece : Split(sections[s], ',', false)) {
      int32_t index = 0;
      if (!cell(piece, "the path's cell", index)) return fail("path " + std::to_string(s) + ": " + why);
      path.push_back(index);
    }
    if (path.size() < 2) return fail("path " + std::to_string(s) + " has fewer than two cells");
    data->lines.push_back(std::move(path));
  }
  if (data->lines.empty()) return fail("the level has no path");
  BuildGrid(*data);
  return data;
}

std::string CheckLevel4(const LevelData& level) {
  const int32_t cells = level.width * level.height;
  // Counts how often paths and stones name each cell. Only a count of exactly 1 passes, so a path
  // that visits a cell twice fails just as two paths sharing a cell do.
  std::vector<int> owner(static_cast<size_t>(cells), 0);
  for (const auto& path : level.lines) {
    for (int32_t index : path) ++owner[static_cast<size_t>(index)];
  }
  for (int32_t stone : level.stones) ++owner[static_cast<size_t>(stone)];
  for (int32_t i = 0; i < cells; ++i) {
    const int n = owner[static_cast<size_t>(i)];
    if (n != 1) {
      return "cell " + level.PointOf(i).ToString() +
             (n == 0 ? " is covered by no path or stone" : " is covered more than once");
    }
  }
  if (static_cast<int32_t>(level.lines.size()) > kLevel4MaxColors) {
    return std::to_string(level.lines.size()) + " paths, more than the " + std::to_string(kLevel4MaxColors) +
           " colours";
  }
  for (const auto& wall : level.walls) {
    if (!PD_DotItemIsAround(level.PointOf(wall[0]), level.PointOf(wall[1]))) {
      return "the wall " + WallKey(wall[0], wall[1]) + " is not between side-by-side cells";
    }
  }
  for (size_t c = 0; c < level.lines.size(); ++c) {
    const auto& path = level.lines[c];
    for (size_t k = 1; k < path.size(); ++k) {
      const Point a = level.PointOf(path[k - 1]);
      const Point b = level.PointOf(path[k]);
      if (!PD_DotItemIsAround(a, b)) {
        return "path " + std::to_string(c + 1) + " jumps from " + a.ToString() + " to " + b.ToString();
      }
      // The grid holds every listed wall by now: the coverage check showed that each cell is
      // claimed and so has data, and the wall check that both ends are side by side, so the
      // builder skipped none.
      if (level.HasWallBetween(a, b)) {
        return "path " + std::to_string(c + 1) + " crosses the wall between " + a.ToString() + " and " +
               b.ToString();
      }
    }
  }
  return {};
}

std::string Level4ToLine(const LevelData& level) {
  std::string line = std::to_string(level.level) + ",";
  line += level.width == level.height ? std::to_string(level.width)
                                      : std::to_string(level.width) + ":" + std::to_string(level.height);
  if (!level.walls.empty() || !level.stones.empty()) {
    line += ",";
    for (size_t k = 0; k < level.walls.size(); ++k) {
      if (k) line += ":";
      line += JoinInts(level.walls[k], '|');
    }
    // With stones but no walls the wall field stays empty, giving two commas in a row, so the
    // stones keep their fourth position.
    if (!level.stones.empty()) line += "," + JoinInts(level.stones, ':');
  }
  for (const auto& path : level.lines) line += ";" + JoinInts(path, ',');
  return line;
}

LevelDataPtr MakeLevel4(int32_t level, int32_t width, int32_t height, std::vector<std::vector<int32_t>> lines,
                        std::vector<std::vector<int32_t>> walls, std::vector<int32_t> stones) {
  LevelData data;
  data.level = level;
  data.width = width;
  data.height = height;
  data.lines = std::move(lines);
  data.walls = std::move(walls);
  data.stones = std::move(stones);
  // The parts get every check a file line gets, so a bad size or index gives a null result and a
  // logged error; the caller must test for null.
  return ParseLevel4Line(level, Level4ToLine(data), "level " + std::to_string(level));
}

}  // namespace Game
