#pragma once
// Lays a label's text out in lines of shaped runs: rich-text spans, a font per script with
// per-character fallback, word wrapping (at spaces; between any two ideographs for CJK), explicit
// "\n" breaks and right-to-left paragraphs. All sizes are pixels; callers scale.
//
// Bidi is deliberately simple: each paragraph takes its direction from its first strong
// character, runs of a line are placed right to left in a right-to-left paragraph, and Latin
// words and numbers inside Arabic keep their own order. Alignment is never mirrored: "left" in
// an Arabic paragraph is still left, as the caller asked.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/text/font_library.h"
#include "engine/text/unicode.h"

namespace eng {

/// Alignment flags for TextStyle::align: one horizontal value OR one vertical value.
enum TextAlign : int {
  kTextAlignLeft = 0,
  kTextAlignCenter = 1,
  kTextAlignRight = 2,
  kTextAlignTop = 0,
  kTextAlignMiddle = 4,
  kTextAlignBottom = 8,
};

struct TextStyle {
  /// Em size in pixels, > 0 (clamped to FontLibrary::kMaxPixelSize).
  float size = 32;
  /// Colour of the text outside colour tags.
  Color color = Color::White();
  /// Horizontal part: lines inside the text's box. Vertical part: only for AlignInBox.
  int align = kTextAlignLeft | kTextAlignTop;
  /// Wrap width in pixels; 0 = no wrapping.
  float maxWidth = 0;
  /// Multiple of the font's line height.
  float lineSpacing = 1;
  /// Read <color>, <size>, <b>, <i> tags (see rich_text.h); false shows them as typed.
  bool richText = true;
  /// Whole text bold.
  bool bold = false;
  /// Pixels per unit of `<size=N>` tags (a label on a scaled canvas sets its scale).
  float tagScale = 1;
  bool operator==(const TextStyle&) const = default;
};

/// One shaped piece of a line: a single font, colour, script and direction.
struct TextRun {
  FontHandle font;
  /// UTF-8 passed to the font: logical order when shaped; reversed into visual order for
  /// right-to-left runs when shaping is off.
  std::string text;
  Script script = Script::Latin;
  /// Right-to-left run (odd bidi level).
  bool rtl = false;
  Color color;
  /// Left edge, from the line's left edge.
  float x = 0;
  float width = 0;
  /// The font's ascent: the run is drawn with its top at baseline - ascent.
  float ascent = 0;
};

struct TextLine {
  /// Visual order, left to right.
  std::vector<TextRun> runs;
  /// Left edge inside the layout (after alignment).
  float x = 0;
  /// Top edge inside the layout.
  float y = 0;
  float width = 0;
  /// Line advance: the tallest font's line height × lineSpacing.
  float height = 0;
  /// Baseline, from the layout's top.
  float baseline = 0;
  /// Direction of the line's paragraph.
  bool rtl = false;
};

struct TextLayout {
  std::vector<TextLine> lines;
  /// Widest line.
  float width = 0;
  /// Sum of the line heights.
  float height = 0;
  /// First baseline, from the top.
  float ascent = 0;
  /// Direction of the first paragraph.
  bool rtl = false;
  bool Empty() const { return lines.empty(); }
  Vec2 Size() const { return {width, height}; }
};

/// Lays out `utf8`. Empty text gives an empty layout (no error). Invalid UTF-8 is drawn as U+FFFD
/// (one warning); a bad style (size not > 0) or no usable font logs an error and gives an empty
/// layout. Tabs count as spaces; other control characters are dropped.
TextLayout LayoutText(FontLibrary& lib, std::string_view utf8, const TextStyle& style);

/// Size LayoutText would give, without keeping the layout.
Vec2 MeasureText(FontLibrary& lib, std::string_view utf8, const TextStyle& style);

/// How deep below its baseline `line` may have ink, in pixels: its fonts' descent, or the deepest
/// descender, tail or vowel sign of its characters' glyphs where one reaches further.
float LineInkDescent(FontLibrary& lib, const TextLine& line);

/// Top-left corner of a text of `textSize` inside a box of `boxSize` (both from the same origin),
/// following both parts of `align`. Texts larger than the box overflow on both sides when
/// centred, to the right/bottom when left/top aligned and to the left/top when right/bottom.
Vec2 AlignInBox(int align, Vec2 boxSize, Vec2 textSize);

}  // namespace eng
