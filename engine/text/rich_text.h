#pragma once
// Inline markup of labels: colour, size and emphasis changes inside one string, e.g.
// "Score <color=#FFD700><b>120</b></color>".
//
// Tags: <color=#RRGGBB>, <color=#RRGGBBAA>, <color=NAME> (white, black, red, green, blue, yellow,
// orange, grey/gray, purple, pink, cyan, magenta, brown, gold), <size=N> (N > 0, at most 1000, in
// the label's units, decimals allowed), <b>, <i>, and their closers </color>, </size>, </b>, </i>.
// Names and hex digits are case-insensitive. A closer ends the latest open tag of its kind, so
// badly nested tags still end up sensible; tags left open run to the end of the text. Anything
// that is not exactly one of these tags (unknown names, bad values, "<>", "< b>", a lone "<", a
// closer with no opener) stays in the text as typed.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace eng {

/// A stretch of text with one look. `size` is in the same units as the base size.
struct TextSpan {
  std::string text;  ///< UTF-8, never empty in parser output
  Color color;
  float size = 0;
  bool bold = false;
  bool italic = false;
  bool operator==(const TextSpan&) const = default;
};

/// Splits `text` into spans. Neighbouring spans always differ in look; an empty text gives no
/// spans. Never fails: markup it cannot read is kept as literal text. A `<size=N>` span gets
/// N × `sizeScale` (the label's units are not pixels when it is drawn on a scaled canvas).
std::vector<TextSpan> ParseRichText(std::string_view text, Color baseColor, float baseSize,
                                    bool baseBold = false, float sizeScale = 1);

/// Colour for a tag value: "#RRGGBB", "#RRGGBBAA" or a name from the list above. Returns false
/// (and leaves `out` alone) for anything else.
bool ParseTextColor(std::string_view value, Color& out);

}  // namespace eng
