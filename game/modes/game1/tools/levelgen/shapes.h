#pragma once
// The hand-drawn figures the levels are made from: each family is a recognisable drawing (house,
// star, heart, letters, …) in a few sizes, with optional extra strokes (bracing, doors, bars)
// that give variants of one drawing. Coordinates are (column, row) on the 9 x 13 board, row 0 at
// the top; a figure is moved up or down to the middle of the board later, never sideways, so
// the symmetric ones stay on column 4.
#include <string>
#include <vector>

namespace levelgen {

struct Stroke {
  int c1 = 0, r1 = 0, c2 = 0, r2 = 0;
};

struct Drawing {
  std::string family;   ///< "house", "star", …
  std::string variant;  ///< size and extras, for the report
  std::vector<Stroke> strokes;
  /// Points to keep even where a straight line runs through them.
  std::vector<std::pair<int, int>> pins;
};

/// Every drawing of every family, in a fixed order.
std::vector<Drawing> DrawingLibrary();

}  // namespace levelgen
