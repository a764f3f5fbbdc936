#pragma once
// Makes the Game 1 level set from the drawing library: each drawing is cleaned into lines that
// keep the level rules, given a reference trail (an Euler trail where double lines are
// out-and-back spurs), one-way and double lines as the level's place in the set asks, and a
// difficulty: the share of random legal tracings from the reference start that get stuck.
#include <cstdint>
#include <string>
#include <vector>

#include "game/modes/game1/levels/level_data1.h"

namespace levelgen {

struct GeneratorOptions {
  uint32_t seed = 20240611;  ///< every random choice follows from it
  int levels = 324;
  int panel = 18;           ///< levels per panel of the level list
  int firstOneWay = 20;     ///< first level with one-way lines
  int firstDouble = 40;     ///< first level with double lines
  int familyGap = 12;       ///< levels of one family are at least this far apart
  int distinctShapes = 54;  ///< up to this level no drawing repeats even scaled (Game::ShapeKey)
};

/// A figure of the pool the levels are picked from, for the report.
struct PoolFigure {
  std::string family, variant;
  int lines = 0, oddPoints = 0;
  bool symmetric = false;
};

/// Every figure the library gives, after cleaning and dropping copies, in pool order.
std::vector<PoolFigure> FigurePool();

struct GeneratedLevel {
  int number = 0;
  std::string family, variant;
  Game::LevelData1 level;  ///< numbered `number`
  int lines = 0, oneWay = 0, doubles = 0;
  double stuck = 0.0;
  bool symmetric = false;
};

/// The whole set, level 1 first; empty with `why` when the library cannot fill it, and with
/// `why` set when a panel ends up easier than the one before it.
std::vector<GeneratedLevel> GenerateLevels(const GeneratorOptions& options, std::string* why = nullptr);

/// Per panel: mean lines, one-way, double counts and stuck share, as a Markdown table.
std::string CurveTable(const std::vector<GeneratedLevel>& set, int panel);

}  // namespace levelgen
