#pragma once
// The figure of a Game 1 level as the automatic player sees it: the points (in the order the board
// creates them, which decides ties of the nearest-point search) and the lines with how often and
// in which direction they may be run. Only the shape is read; the reference numbering of the
// file is ignored, so the player has to find its own way round.
//
//   std::optional<autoplay::Figure> f = autoplay::ReadFigureFile("content/levels/game1/Level_7.json");
//   autoplay::Vec p = autoplay::GridWorld(f->points[0]);   // world position of the first point
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace autoplay {

struct Vec {
  double x = 0;
  double y = 0;
};

/// One line of the figure between grid numbers a and b.
struct FigureLine {
  int a = 0;
  int b = 0;
  /// 2 for a double line, else 1.
  int passes = 1;
  /// Only a → b may be run.
  bool oneWay = false;
};

struct Figure {
  /// Distinct grid numbers in board creation order (each record's start, then its end).
  std::vector<int> points;
  std::vector<FigureLine> lines;
};

/// World position of grid number `num` (10·row + column) on the 9 × 13 board centred on the
/// origin with unit gaps: x = column − 4, y = 6 − row.
Vec GridWorld(int num);

/// Parses the JSON text of a level. Nothing (with `error` set) for text that is not an array of
/// records with integer grid numbers in 0 … 128, for a line from a point to itself and for two
/// records of the same pair of points.
std::optional<Figure> ParseFigure(std::string_view json, std::string* error = nullptr);
/// Reads and parses a level file.
std::optional<Figure> ReadFigureFile(const std::string& path, std::string* error = nullptr);

}  // namespace autoplay
