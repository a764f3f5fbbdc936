/*
 * Turns styled text into positioned lines of runs. The text is first decoded into code points that
 * remember their span, then each paragraph gets bidi levels, scripts and fonts, is cut into words,
 * filled greedily into lines and built into runs in visual order. A last pass stacks the lines and
 * aligns them, since both need the results of all paragraphs. Small helpers at the end derive
 * sizes, ink depth and box placement from a finished layout.
 */
#include "engine/text/text_layout.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/log.h"
#include "engine/text/bidi.h"
#include "engine/text/rich_text.h"

namespace eng {
namespace {

// Width a shaped line may exceed maxWidth by before a word is moved down (rounding of advances).
constexpr float kWidthSlack = 0.5f;

// One code point of a paragraph in logical order, with the properties that decide which run it
// joins. Neighbours that differ in span, font, level or script end up in different runs.
struct Unit {
  char32_t cp = 0;
  uint32_t span = 0;
  Script script = Script::Latin;
  uint8_t level = 0;
  FontHandle font;
};

struct Metrics {
  float ascent = 0;
  float descent = 0;
  float lineSkip = 0;
};

// Rounds to whole pixels and keeps the result in the range the fonts accept: 0.3 rounds to 0 and
// becomes 1.
int PixelSize(float size) {
  return static_cast<int>(std::clamp(std::lround(size), 1L, static_cast<long>(FontLibrary::kMaxPixelSize)));
}

bool IsInvisible(char32_t c) { return BidiClassOf(c) == BidiClass::BN || (c >= 0xFE00 && c <= 0xFE0F); }

// Letters for the "break after a hyphen" rule: "well-known" may break, "-5" and "a - b" do not.
bool IsWordLetter(char32_t c) {
  Script s = ScriptOf(c);
  return s != Script::Common && s != Script::Inherited;
}

// Works for a single text: Run fills the members and moves the finished lines out, so a new object
// is made for each layout. It keeps a reference to the style, which has to outlive it.
class Layouter {
 public:
  Layouter(FontLibrary& lib, const TextStyle& style)
      : lib_(lib), style_(style), shaped_(lib.ShapingEnabled()) {}

  bool Run(std::string_view utf8, TextLayout& out);

 private:
  bool Decode(std::string_view utf8);
  bool LayParagraph(size_t p0, size_t p1);
  bool AssignFonts(std::vector<Unit>& units);
  FontHandle Primary(uint32_t span, Script script);
  bool CanBreakBefore(const std::vector<Unit>& u, size_t i, bool seenNonSpace) const;
  template <typename F>
  void ForEachPiece(const std::vector<Unit>& u, size_t a, size_t b, F&& f) const;
  std::string PieceText(const std::vector<Unit>& u, size_t a, size_t b, bool reverse) const;
  float Measure(FontHandle font, const std::string& text, Script script, bool rtl);
  float MeasureRange(const std::vector<Unit>& u, size_t a, size_t b);
  Metrics FontMetrics(FontHandle font) const;
  TextLine BuildLine(const std::vector<Unit>& u, size_t a, size_t b, bool rtl, FontHandle emptyFont);

  FontLibrary& lib_;
  const TextStyle& style_;
  const bool shaped_;
  float lineSpacing_ = 1;
  float maxWidth_ = 0;
  std::vector<TextSpan> spans_;
  std::u32string cps_;
  // Parallel to `cps_`: the index in `spans_` each code point came from.
  std::vector<uint32_t> spanOf_;
  // Font per (span index, script), so that the library is asked once per pair and not once per
  // character.
  std::map<std::pair<uint32_t, int>, FontHandle> primary_;
  std::vector<TextLine> lines_;
  // Set at the first failed measurement, so one bad text logs one error and not one per word.
  bool measureFailed_ = false;
};

bool Layouter::Run(std::string_view utf8, TextLayout& out) {
  lineSpacing_ = style_.lineSpacing;
  if (!std::isfinite(lineSpacing_) || lineSpacing_ <= 0) {
    LogError("text: lineSpacing must be > 0; using 1");
    lineSpacing_ = 1;
  }
  maxWidth_ = std::isfinite(style_.maxWidth) ? std::max(0.0f, style_.maxWidth) : 0.0f;
  // Decode returns false just when no code point is left, so a text made only of dropped control
  // characters counts as a success with no lines.
  if (!Decode(utf8)) return cps_.empty();

  size_t p0 = 0;
  while (true) {
    // A break at the very end still opens a paragraph: "a\n" gives the ranges [0,1) and [2,2), so
    // the layout has a blank second line.
    size_t p1 = cps_.find(U'\n', p0);
    if (p1 == std::u32string::npos) p1 = cps_.size();
    if (!LayParagraph(p0, p1)) return false;
    if (p1 == cps_.size()) break;
    p0 = p1 + 1;
  }

  float y = 0;
  for (TextLine& line : lines_) {
    out.width = std::max(out.width, line.width);
    // BuildLine gives the baseline from the top of its own line; here it becomes a distance from
    // the top of the layout.
    line.baseline += y;
    line.y = y;
    y += line.height;
  }
  out.height = y;
  const int h = style_.align & 3;
  // Needs a second loop, because the widest line is known only after the first one has seen them
  // all.
  for (TextLine& line : lines_) {
    if (h == kTextAlignCenter) line.x = (out.width - line.width) * 0.5f;
    if (h == kTextAlignRight) line.x = out.width - line.width;
  }
  out.ascent = lines_.empty() ? 0 : lines_.front().baseline;
  out.rtl = !lines_.empty() && lines_.front().rtl;
  out.lines = std::move(lines_);
  return true;
}

bool Layouter::Decode(std::string_view utf8) {
  if (style_.richText) {
    spans_ = ParseRichText(utf8, style_.color, style_.size, style_.bold, style_.tagScale);
  } else if (!utf8.empty()) {
    spans_.push_back({std::string(utf8), style_.color, style_.size, style_.bold, false});
  }
  bool allValid = true;
  for (uint32_t s = 0; s < spans_.size(); ++s) {
    bool valid = true;
    for (char32_t c : DecodeUtf8(spans_[s].text, &valid)) {
      // Dropping the carriage return makes "\r\n" a single break.
      if (c == U'\r') continue;
      if (c == U'\t') c = U' ';
      if (c == 0x2028 || c == 0x2029) c = U'\n';
      if ((c < 0x20 && c != U'\n') || (c >= 0x7F && c <= 0x9F)) continue;
      cps_.push_back(c);
      spanOf_.push_back(s);
    }
    allValid = allValid && valid;
  }
  if (!allValid) LogWarning("text: invalid UTF-8 in label text, shown as U+FFFD");
  return !cps_.empty();
}

// The span supplies size, bold and italic, the script the family. An invalid handle is remembered
// too, so a failed lookup is not repeated.
FontHandle Layouter::Primary(uint32_t span, Script script) {
  auto key = std::make_pair(span, static_cast<int>(script));
  auto it = primary_.find(key);
  if (it != primary_.end()) return it->second;
  const TextSpan& s = spans_[span];
  FontHandle h = lib_.FontForScript(script, PixelSize(s.size), s.bold, s.italic);
  primary_[key] = h;
  return h;
}

// Goes from left to right because a unit may take over the font just given to the one before it.
// Returns false as soon as a span and script have no primary font, which makes the whole layout
// fail.
bool Layouter::AssignFonts(std::vector<Unit>& units) {
  for (size_t i = 0; i < units.size(); ++i) {
    Unit& u = units[i];
    FontHandle primary = Primary(u.span, u.script);
    if (!primary.IsValid()) return false;
    const bool sameSpanBefore = i > 0 && units[i - 1].span == u.span;
    if (IsInvisible(u.cp)) {
      // Joiners and marks of direction have no glyph of their own; keeping them in their
      // neighbour's run is what lets the shaper see them.
      u.font = sameSpanBefore ? units[i - 1].font : primary;
    } else if (IsClusterContinuation(u.cp) && sameSpanBefore && lib_.HasGlyph(units[i - 1].font, u.cp)) {
      // A mark stays in the font of its base when that font has it. Choosing a font for the mark
      // alone could split the pair into two runs, and the shaper could no longer place one on the
      // other.
      u.font = units[i - 1].font;
    } else {
      u.font = lib_.FontForChar(u.cp, primary);
    }
  }
  return true;
}

// Tells whether a line may start at unit `i`, which must be at least 1 and inside `u`. The order
// of the tests matters: a space is never split from what precedes it, so a stretch of spaces stays
// with the word on its left and the break comes after the last of them.
bool Layouter::CanBreakBefore(const std::vector<Unit>& u, size_t i, bool seenNonSpace) const {
  const char32_t a = u[i - 1].cp;
  const char32_t b = u[i].cp;
  if (IsBreakingSpace(b)) return false;
  // Leading spaces of a paragraph are indentation, not a word of their own.
  if (IsBreakingSpace(a)) return seenNonSpace;
  if (a == 0x200B) return true;
  if (IsClusterContinuation(b)) return false;
  if ((IsCjkBreakable(a) || IsCjkBreakable(b)) && !IsNoBreakBefore(b) && !IsNoBreakAfter(a)) return true;
  if ((a == U'-' || a == 0x2010) && i >= 2) return IsWordLetter(u[i - 2].cp) && IsWordLetter(b);
  return false;
}

// Calls `f(start, end)` for each longest stretch of [a, b) that shares span, font, level and
// script. An empty range makes no call. Measuring and line building both cut the text here, so
// their pieces follow the same rule.
template <typename F>
void Layouter::ForEachPiece(const std::vector<Unit>& u, size_t a, size_t b, F&& f) const {
  size_t start = a;
  for (size_t i = a + 1; i <= b; ++i) {
    if (i == b || u[i].span != u[start].span || !(u[i].font == u[start].font) ||
        u[i].level != u[start].level || u[i].script != u[start].script) {
      f(start, i);
      start = i;
    }
  }
}

std::string Layouter::PieceText(const std::vector<Unit>& u, size_t a, size_t b, bool reverse) const {
  std::string text;
  if (!reverse) {
    for (size_t i = a; i < b; ++i) AppendUtf8(text, u[i].cp);
    return text;
  }
  // Unshaped right-to-left text: clusters (a base and its marks) go in reverse order so the
  // first letter ends up on the right.
  size_t end = b;
  // For a base A with a mark m, followed by B, the first round emits B and the second steps back
  // over m to emit A and m, giving "BAm". The mark still follows its base.
  while (end > a) {
    size_t start = end - 1;
    while (start > a && IsClusterContinuation(u[start].cp)) --start;
    for (size_t i = start; i < end; ++i) AppendUtf8(text, u[i].cp);
    end = start;
  }
  return text;
}

// Width of one piece in pixels, or 0 for empty text, a font that is gone or a failed measurement.
float Layouter::Measure(FontHandle font, const std::string& text, Script script, bool rtl) {
  TTF_Font* f = lib_.Font(font);
  if (!f || text.empty()) return 0;
  // Script and direction are set on the shared font object, so they have to be set again before
  // each measurement.
  lib_.PrepareShaping(f, script, rtl);
  int w = 0, h = 0;
  if (TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) {
    if (!measureFailed_) LogError(std::string("text: measuring failed: ") + TTF_GetError());
    measureFailed_ = true;
    return 0;
  }
  return static_cast<float>(w);
}

// Sums the pieces separately, with the same reversal as BuildLine. Shaping across the ends of the
// range is not seen, so a sum of word widths can differ slightly from the width of the built line.
float Layouter::MeasureRange(const std::vector<Unit>& u, size_t a, size_t b) {
  float width = 0;
  ForEachPiece(u, a, b, [&](size_t s, size_t e) {
    const bool rtl = u[s].level % 2 == 1;
    width += Measure(u[s].font, PieceText(u, s, e, rtl && !shaped_), u[s].script, rtl);
  });
  return width;
}

Metrics Layouter::FontMetrics(FontHandle font) const {
  Metrics m;
  if (TTF_Font* f = lib_.Font(font)) {
    m.ascent = static_cast<float>(TTF_FontAscent(f));
    // Taken as height minus ascent, so that ascent and descent add up to the font's height. The
    // line skip is raised to at least that height.
    m.descent = static_cast<float>(TTF_FontHeight(f) - TTF_FontAscent(f));
    m.lineSkip = static_cast<float>(std::max(TTF_FontLineSkip(f), TTF_FontHeight(f)));
  }
  return m;
}

// Builds the line for units [a, b) with `x` and `y` still unset and the baseline counted from its
// own top. `emptyFont` is used only for an empty range, where it gives the blank line its height.
TextLine Layouter::BuildLine(const std::vector<Unit>& u, size_t a, size_t b, bool rtl, FontHandle emptyFont) {
  TextLine line;
  line.rtl = rtl;
  struct Piece {
    size_t a, b;
  };
  std::vector<Piece> pieces;
  std::vector<uint8_t> levels;
  if (a < b) {
    ForEachPiece(u, a, b, [&](size_t s, size_t e) {
      pieces.push_back({s, e});
      levels.push_back(u[s].level);
    });
  }
  Metrics m;
  if (pieces.empty()) m = FontMetrics(emptyFont);
  float cursor = 0;
  // Pieces are cut in logical order but placed in visual order, so `cursor` advances from left to
  // right whatever their direction.
  for (int idx : VisualOrder(levels)) {
    const Piece& p = pieces[idx];
    const Unit& first = u[p.a];
    TextRun run;
    run.font = first.font;
    run.script = first.script;
    run.rtl = first.level % 2 == 1;
    run.color = spans_[first.span].color;
    run.text = PieceText(u, p.a, p.b, run.rtl && !shaped_);
    run.width = Measure(run.font, run.text, run.script, run.rtl);
    run.x = cursor;
    cursor += run.width;
    Metrics fm = FontMetrics(run.font);
    run.ascent = fm.ascent;
    m.ascent = std::max(m.ascent, fm.ascent);
    m.descent = std::max(m.descent, fm.descent);
    m.lineSkip = std::max(m.lineSkip, fm.lineSkip);
    line.runs.push_back(std::move(run));
  }
  line.width = cursor;
  // With ascent 20, descent 5, line skip 25 and spacing 2, the height is 50 and the baseline (50 -
  // 25) / 2 + 20 = 32.5.
  line.height = m.lineSkip * lineSpacing_;
  // Extra leading (line spacing above 1, or a font's line gap) is shared above and below.
  line.baseline = (line.height - (m.ascent + m.descent)) * 0.5f + m.ascent;
  return line;
}

// Lays out the code points [p0, p1), which hold no line break, and appends at least one line.
// Returns false when a font is missing.
bool Layouter::LayParagraph(size_t p0, size_t p1) {
  std::u32string_view para(cps_.data() + p0, p1 - p0);
  const bool rtl = IsRtlParagraph(para);
  std::vector<uint8_t> levels = ResolveBidiLevels(para, rtl);

  std::vector<Unit> u(para.size());
  Script last = Script::Common;
  for (size_t i = 0; i < para.size(); ++i) {
    u[i].cp = para[i];
    u[i].span = spanOf_[p0 + i];
    u[i].level = levels[i];
    Script s = ScriptOf(para[i]);
    // Digits, punctuation and marks take the script before them (or, at the start, the first
    // one after them), so they are drawn in the same font as their words.
    if (s == Script::Common || s == Script::Inherited) s = last;
    u[i].script = s;
    if (s != Script::Common) last = s;
  }
  // Only characters before the first real script are still Common here; walking backwards gives
  // them the script that follows. A paragraph of digits alone has none and ends up as Latin.
  Script next = Script::Latin;
  for (size_t i = para.size(); i-- > 0;) {
    if (u[i].script == Script::Common)
      u[i].script = next;
    else
      next = u[i].script;
  }
  if (!AssignFonts(u)) return false;

  // A blank line keeps the height of the text it sits in.
  uint32_t emptySpan = p0 < spanOf_.size() ? spanOf_[p0] : spanOf_.back();
  FontHandle emptyFont = u.empty() ? Primary(emptySpan, Script::Latin) : u[0].font;
  if (!emptyFont.IsValid()) return false;
  auto trimEnd = [&](size_t a, size_t b) {
    while (b > a && IsBreakingSpace(u[b - 1].cp)) --b;
    return b;
  };

  if (maxWidth_ <= 0 || u.size() < 2) {
    lines_.push_back(BuildLine(u, 0, trimEnd(0, u.size()), rtl, emptyFont));
    return true;
  }

  // Visible part [a, content) and trailing spaces [content, b); `b` is the `a` of the next word.
  // The widths are kept apart because spaces count between words but not at the end of a line.
  struct Word {
    size_t a = 0, content = 0, b = 0;
    float contentWidth = 0, fullWidth = 0;
  };
  std::vector<Word> words;
  bool seenNonSpace = !IsBreakingSpace(u[0].cp);
  size_t start = 0;
  for (size_t i = 1; i <= u.size(); ++i) {
    if (i == u.size() || CanBreakBefore(u, i, seenNonSpace)) {
      Word w;
      w.a = start;
      w.b = i;
      w.content = trimEnd(start, i);
      w.contentWidth = MeasureRange(u, w.a, w.content);
      w.fullWidth = w.contentWidth + MeasureRange(u, w.content, w.b);
      words.push_back(w);
      start = i;
    }
    // Updated after the break test, so the test for `i` knows only the characters before it. In "
    // ab cd" the indent therefore stays with "ab".
    if (i < u.size() && !IsBreakingSpace(u[i].cp)) seenNonSpace = true;
  }

  // Greedy filling on the summed word widths: the end of the line that starts at word `k`.
  auto fill = [&](size_t k, float limit) {
    size_t end = k;
    float width = 0;
    // The first word is taken whatever its width, so each line makes progress and an overlong word
    // sticks out. With words of 40, spaces of 5 and a limit of 90, the second word fits (45 + 40 =
    // 85) and the third does not (90 + 40).
    while (end < words.size() && (end == k || width + words[end].contentWidth <= limit)) {
      width += words[end].fullWidth;
      ++end;
    }
    return end;
  };
  // Lines filling at `limit` makes, and the words on the last one.
  auto plan = [&](float limit, size_t& lastWords) {
    size_t lines = 0;
    for (size_t k = 0, end = 0; k < words.size(); k = end, ++lines) {
      end = fill(k, limit);
      lastWords = end - k;
    }
    return lines;
  };
  float limit = maxWidth_;
  size_t lastWords = 0;
  const size_t lineCount = plan(limit, lastWords);
  // A single word left alone under a full line reads as forgotten: the lines are made as narrow
  // as their count allows, so that words come down to keep it company.
  if (lineCount >= 2 && lastWords == 1) {
    // Bisects between the widest word and the wrap width; `limit` keeps a value that gives the
    // same line count. Four words of 40 with spaces of 5 at width 130 fill as 3 + 1. The first
    // try, 85, still gives two lines and becomes the limit, narrower tries give four, and the
    // result is 2 + 2.
    float lo = 0;
    for (const Word& w : words) lo = std::max(lo, w.contentWidth);
    for (int i = 0; i < 16 && limit - lo > 0.5f; i++) {
      const float mid = (lo + limit) / 2;
      size_t ignored = 0;
      (plan(mid, ignored) == lineCount ? limit : lo) = mid;
    }
  }

  // Filling, then a check on the shaped line: kerning across word boundaries can make it a pixel
  // wider, in which case its last word moves down.
  size_t k = 0;
  while (k < words.size()) {
    size_t end = fill(k, limit);
    TextLine line = BuildLine(u, words[k].a, words[end - 1].content, rtl, emptyFont);
    // Compares with the full wrap width, not the narrowed limit, which only balances the lines. At
    // least one word stays, or the outer loop would not advance.
    while (line.width > maxWidth_ + kWidthSlack && end - k > 1) {
      --end;
      line = BuildLine(u, words[k].a, words[end - 1].content, rtl, emptyFont);
    }
    lines_.push_back(std::move(line));
    k = end;
  }
  return true;
}

}  // namespace

TextLayout LayoutText(FontLibrary& lib, std::string_view utf8, const TextStyle& style) {
  TextLayout layout;
  // Written as a negated comparison so that NaN is refused too.
  if (!(style.size > 0) || !std::isfinite(style.size)) {
    LogError("text: style size must be > 0");
    return layout;
  }
  if (utf8.empty()) return layout;
  Layouter layouter(lib, style);
  if (!layouter.Run(utf8, layout)) {
    LogError("text: no usable font; label left empty");
    return TextLayout{};
  }
  return layout;
}

Vec2 MeasureText(FontLibrary& lib, std::string_view utf8, const TextStyle& style) {
  return LayoutText(lib, utf8, style).Size();
}

float LineInkDescent(FontLibrary& lib, const TextLine& line) {
  int deepest = 0;
  for (const TextRun& run : line.runs) {
    TTF_Font* font = lib.Font(run.font);
    if (!font) continue;
    deepest = std::max(deepest, -TTF_FontDescent(font));  // shaping may set marks lower than alone
    for (char32_t c : DecodeUtf8(run.text)) {
      int miny = 0;
      // `miny` is the glyph's lowest edge relative to the baseline, negative below it: a font
      // descent of 6 and a glyph with -9 give 9. Characters whose metrics cannot be read are
      // skipped.
      if (TTF_GlyphMetrics32(font, static_cast<Uint32>(c), nullptr, nullptr, &miny, nullptr, nullptr) == 0)
        deepest = std::max(deepest, -miny);
    }
  }
  return static_cast<float>(deepest);
}

// The low two bits hold the horizontal choice and the next two the vertical one. For 6 (right and
// middle), a 100x40 box and a 60x20 text, the corner is (40, 10).
Vec2 AlignInBox(int align, Vec2 boxSize, Vec2 textSize) {
  Vec2 p;
  const int h = align & 3;
  const int v = align & 12;
  if (h == kTextAlignCenter) p.x = (boxSize.x - textSize.x) * 0.5f;
  if (h == kTextAlignRight) p.x = boxSize.x - textSize.x;
  if (v == kTextAlignMiddle) p.y = (boxSize.y - textSize.y) * 0.5f;
  if (v == kTextAlignBottom) p.y = boxSize.y - textSize.y;
  return p;
}

}  // namespace eng
