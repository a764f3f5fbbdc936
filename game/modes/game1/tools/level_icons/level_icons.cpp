// level_icons: draws a thumbnail of every Game 1 level and packs them into the level list's atlases.
//
//   level_icons <levels folder> <svg folder> <out dir> <atlas index 0-3> --atlas-maker <path>
//               [--size PX]
//
// The levels folder holds Level_<n>.json files (n from 1, no leading zeros), read by the game's
// own level parser (game/modes/game1/levels/level_file.h, docs/levels.md): what the game would
// refuse to load stops the build, and what it loads is drawn as it reads it. Grid numbers are
// 10 * row + column on a 9 x 13 grid (row 0 at the top); pathTag 2 is a line traced twice,
// direction 2 a one-way line from start to end.
//
// Atlas k holds the levels from 100k to 100k + 99 (atlas 3: every level from 300 on) and is called
// LevelIcon<k>; its sprites are named by the level number ("7", "123"). The tool writes one square
// SVG (--size pixels a side, default 180) per level of its range into the svg folder (clearing the
// SVGs already there), then runs atlas_maker on that folder, which writes <out dir>/LevelIcon<k>.png
// and .json. A range with no level files makes no atlas and is not an error (exit 0). A level file
// the game would not load, or a misnamed Level_ file, is reported with the file's name and exits
// 1, which stops the build.
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/modes/game1/levels/level_file.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int kAtlasCount = 4;
constexpr int kLevelsPerAtlas = 100;
constexpr int kGridColumns = Game::kLevel1Columns;

// The figure reads as a light drawing on the level button; the list tints locked icons itself.
constexpr const char* kLineColour = "#B7C6FF";   // light periwinkle
constexpr const char* kDoubleCore = "#FFFFFF";   // the light centre of a line traced twice
constexpr const char* kPointColour = "#2EC4B6";  // teal
constexpr const char* kArrowColour = "#FFFFFF";
constexpr const char* kArrowOutline = "#1B2A41";  // navy, so the head stands out on its line

struct Options {
  fs::path levelsDir;
  fs::path svgDir;
  fs::path outDir;
  int index = -1;
  std::string atlasMaker;
  int size = 180;
};

struct Level {
  int number = 0;
  fs::path file;
  Game::LevelData1Ptr data;  ///< once read
};

void Fail(const std::string& message) { eng::LogError("level_icons: " + message); }

void PrintUsage() {
  std::fprintf(stderr,
               "usage: level_icons <levels folder> <svg folder> <out dir> <atlas index 0-3>"
               " --atlas-maker <path> [--size PX]\n");
}

// A whole decimal number with no sign, no leading zeros and at most 9 digits.
std::optional<int> ParseCanonical(const std::string& s) {
  if (s.empty() || s.size() > 9 || (s.size() > 1 && s[0] == '0')) return std::nullopt;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  return std::stoi(s);
}

std::optional<Options> ParseArgs(int argc, char** argv) {
  Options o;
  std::vector<std::string> positional;
  for (int i = 1; i < argc; i++) {
    std::string a = argv[i];
    if (a == "--atlas-maker") {
      if (i + 1 >= argc) {
        Fail("--atlas-maker needs the path of the atlas_maker program");
        return std::nullopt;
      }
      o.atlasMaker = argv[++i];
    } else if (a == "--size") {
      auto v = i + 1 < argc ? ParseCanonical(argv[i + 1]) : std::nullopt;
      if (!v || *v < 32 || *v > 1024) {
        Fail("--size needs a whole number of pixels between 32 and 1024");
        return std::nullopt;
      }
      o.size = *v;
      i++;
    } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
      Fail("unknown option " + a);
      return std::nullopt;
    } else {
      positional.push_back(a);
    }
  }
  if (positional.size() != 4 || o.atlasMaker.empty()) {
    PrintUsage();
    return std::nullopt;
  }
  o.levelsDir = positional[0];
  o.svgDir = positional[1];
  o.outDir = positional[2];
  auto index = ParseCanonical(positional[3]);
  if (!index || *index >= kAtlasCount) {
    Fail("atlas index '" + positional[3] + "' must be 0, 1, 2 or 3");
    return std::nullopt;
  }
  o.index = *index;
  return o;
}

int AtlasOf(int level) { return std::min(level / kLevelsPerAtlas, kAtlasCount - 1); }

// Reads one level file; false after an error naming the file.
bool ReadLevel(Level& level) {
  std::string error;
  level.data = Game::ReadLevel1File(level.number, level.file.string(), &error);
  if (!level.data) Fail(error);
  return level.data != nullptr;
}

std::string Num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

struct Point {
  double x = 0;
  double y = 0;
};

// The level as a square SVG: the figure's bounding box fitted into the square with a margin and
// centred, lines with round caps, points as dots on top.
std::string RenderSvg(const Game::LevelData1& level, int size) {
  const std::vector<Game::LevelDatas1>& lines = level.levelDatas;
  int minC = kGridColumns, maxC = -1, minR = 1000, maxR = -1;
  for (const Game::LevelDatas1& l : lines) {
    for (int g : {l.startingGridPosition, l.endGridPositon}) {
      minC = std::min(minC, g % 10);
      maxC = std::max(maxC, g % 10);
      minR = std::min(minR, g / 10);
      maxR = std::max(maxR, g / 10);
    }
  }
  const double s = size;
  const double k = s / 180.0;  // every length below is tuned at 180 px
  const double margin = 18 * k;
  // A tiny figure is not blown up past two grid steps across.
  const double span = std::max({maxC - minC, maxR - minR, 2});
  const double unit = (s - 2 * margin) / span;
  // A figure of few lines gets bold strokes and one of many lines thin ones; a stroke never takes
  // more than half a grid step, so neighbouring lines keep a gap, and never less than what still
  // reads at button size.
  const double byCount = (10.0 - 0.15 * static_cast<double>(lines.size())) * k;
  const double width = std::clamp(std::min(unit * 0.5, std::max(unit * 0.2, byCount)), 3.5 * k, 10 * k);
  const double cx = (minC + maxC) / 2.0, cy = (minR + maxR) / 2.0;
  auto at = [&](int g) { return Point{s / 2 + (g % 10 - cx) * unit, s / 2 + (g / 10 - cy) * unit}; };

  std::ostringstream out;
  out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << size << "\" height=\"" << size
      << "\" viewBox=\"0 0 " << size << " " << size << "\">\n";
  auto stroke = [&](const Game::LevelDatas1& l, double w, const char* colour) {
    Point a = at(l.startingGridPosition), b = at(l.endGridPositon);
    out << "  <line x1=\"" << Num(a.x) << "\" y1=\"" << Num(a.y) << "\" x2=\"" << Num(b.x) << "\" y2=\""
        << Num(b.y) << "\" stroke=\"" << colour << "\" stroke-width=\"" << Num(w) << "\"/>\n";
  };
  out << " <g fill=\"none\" stroke-linecap=\"round\">\n";
  for (const Game::LevelDatas1& l : lines) stroke(l, l.IsDouble() ? width * 2.1 : width, kLineColour);
  // The cores go on after every outer stroke so that crossing lines keep them visible.
  for (const Game::LevelDatas1& l : lines) {
    if (l.IsDouble()) stroke(l, width * 0.8, kDoubleCore);
  }
  out << " </g>\n";

  // One-way lines: a head at the middle pointing from start to end.
  for (const Game::LevelDatas1& l : lines) {
    if (!l.IsOneWay()) continue;
    Point a = at(l.startingGridPosition), b = at(l.endGridPositon);
    double dx = b.x - a.x, dy = b.y - a.y;
    double len = std::hypot(dx, dy);
    dx /= len;
    dy /= len;
    // Thin strokes still get a head large enough to see.
    double headLen = std::min(std::max(width * 2.6, 11 * k), len * 0.45);
    double half = std::max(width * 1.6, 5.5 * k);
    Point m{(a.x + b.x) / 2, (a.y + b.y) / 2};
    Point tip{m.x + dx * headLen / 2, m.y + dy * headLen / 2};
    Point back{m.x - dx * headLen / 2, m.y - dy * headLen / 2};
    Point left{back.x - dy * half, back.y + dx * half};
    Point right{back.x + dy * half, back.y - dx * half};
    out << " <polygon points=\"" << Num(tip.x) << "," << Num(tip.y) << " " << Num(left.x) << ","
        << Num(left.y) << " " << Num(right.x) << "," << Num(right.y) << "\" fill=\"" << kArrowColour
        << "\" stroke=\"" << kArrowOutline << "\" stroke-width=\"" << Num(std::max(1.0, width * 0.25)) << "\""
        << " stroke-linejoin=\"round\"/>\n";
  }

  std::set<int> points;
  for (const Game::LevelDatas1& l : lines) {
    points.insert(l.startingGridPosition);
    points.insert(l.endGridPositon);
  }
  const double radius = std::max(2.5 * k, width * 0.8);
  for (int g : points) {
    Point p = at(g);
    out << " <circle cx=\"" << Num(p.x) << "\" cy=\"" << Num(p.y) << "\" r=\"" << Num(radius) << "\" fill=\""
        << kPointColour << "\"/>\n";
  }
  out << "</svg>\n";
  return out.str();
}

// Runs atlas_maker directly (no shell); its messages go to our own output.
int RunAtlasMaker(const Options& o, const std::string& name) {
  std::vector<std::string> args{o.atlasMaker, o.svgDir.string(), o.outDir.string(), name};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, o.atlasMaker.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
    Fail(o.atlasMaker + ": cannot start atlas_maker");
    return 1;
  }
  int status = 0;
  if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    Fail("atlas_maker failed on " + o.svgDir.string());
    return 1;
  }
  return 0;
}

int Run(int argc, char** argv) {
  auto opts = ParseArgs(argc, argv);
  if (!opts) return 2;
  const Options& o = *opts;
  const std::string name = "LevelIcon" + std::to_string(o.index);

  // A missing levels folder is the same as an empty one: no levels yet, no atlas.
  std::vector<Level> levels;
  std::error_code ec;
  if (fs::is_directory(o.levelsDir, ec)) {
    for (const auto& entry : fs::directory_iterator(o.levelsDir, ec)) {
      const std::string file = entry.path().filename().string();
      const std::string prefix = "Level_", suffix = ".json";
      if (!entry.is_regular_file() || file.size() <= prefix.size() + suffix.size() ||
          file.compare(0, prefix.size(), prefix) != 0 ||
          file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0) {
        continue;
      }
      const std::string digits = file.substr(prefix.size(), file.size() - prefix.size() - suffix.size());
      if (digits.find_first_not_of("0123456789") != std::string::npos) continue;  // not a level file
      auto number = ParseCanonical(digits);
      if (!number || *number == 0) {
        // The game asks for "Level_7", never "Level_07" or "Level_0": such a file is never shown.
        // It belongs to the atlas its number would fall in, so it is reported once.
        long long n = digits.size() <= 9 ? std::stoll(digits) : 0;
        if (AtlasOf(static_cast<int>(n)) == o.index) {
          Fail(entry.path().string() +
               ": level files are named Level_<n>.json with n from 1 and no leading zeros");
          return 1;
        }
        continue;
      }
      if (AtlasOf(*number) != o.index) continue;
      levels.push_back({*number, entry.path(), {}});
    }
    if (ec) {
      Fail(o.levelsDir.string() + ": cannot list the folder (" + ec.message() + ")");
      return 1;
    }
  }
  if (levels.empty()) return 0;
  std::sort(levels.begin(), levels.end(), [](const Level& a, const Level& b) { return a.number < b.number; });
  for (Level& level : levels) {
    if (!ReadLevel(level)) return 1;
  }

  // Start from an empty folder so a level that was removed leaves no picture behind.
  fs::create_directories(o.svgDir, ec);
  if (ec) {
    Fail(o.svgDir.string() + ": cannot create the folder (" + ec.message() + ")");
    return 1;
  }
  for (const auto& entry : fs::directory_iterator(o.svgDir, ec)) {
    if (entry.is_regular_file() && entry.path().extension() == ".svg") fs::remove(entry.path(), ec);
  }
  for (const Level& level : levels) {
    const fs::path svg = o.svgDir / (std::to_string(level.number) + ".svg");
    std::ofstream out(svg, std::ios::binary | std::ios::trunc);
    out << RenderSvg(*level.data, o.size);
    out.close();
    if (!out) {
      Fail(svg.string() + ": cannot write");
      return 1;
    }
  }
  return RunAtlasMaker(o, name);
}

}  // namespace

int main(int argc, char** argv) { return Run(argc, argv); }
