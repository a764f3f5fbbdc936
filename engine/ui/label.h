#pragma once
// Text on a screen: plain or rich text (<color>, <size>, <b>, <i>), aligned in the rectangle,
// wrapped or not, optionally shrunk to fit (long translations). Drawn through the text layer's
// cache at fontSize × the canvas scale in pixels, so text is crisp on every screen size.
#include <cstdint>
#include <string>

#include "engine/text/text_anchor.h"
#include "engine/text/text_layout.h"
#include "engine/ui/graphic.h"

namespace eng {

enum class TextOverflow {
  Overflow,  ///< text may spill out of the rectangle
  Truncate,  ///< text is cut at the rectangle's edges
};

/// The layout flags (kTextAlign…) of an anchor: its column and its row.
int TextAlignFlags(TextAnchor a);

class Label : public Graphic {
 public:
  const std::string& Text() const { return text_; }
  void SetText(std::string text);
  /// Canvas units, default 36.
  float FontSize() const { return fontSize_; }
  void SetFontSize(float size);
  /// Default UpperLeft.
  TextAnchor Alignment() const { return alignment_; }
  void SetAlignment(TextAnchor a);
  /// Read markup tags. Default true.
  bool RichText() const { return richText_; }
  void SetRichText(bool v);
  /// Wrap lines at the rectangle's width. Default true.
  bool Wrapping() const { return wrapping_; }
  void SetWrapping(bool v);
  /// Default Overflow.
  TextOverflow Overflow() const { return overflow_; }
  void SetOverflow(TextOverflow o) { overflow_ = o; }
  /// Multiple of the font's line height, default 1.
  float LineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float s);
  /// Whole text bold. Default false.
  bool Bold() const { return bold_; }
  void SetBold(bool v);
  /// Shrink (or grow) the text to the largest size between MinSize and MaxSize that fits the
  /// rectangle. Default false; sizes default 10 and 72 canvas units.
  bool BestFit() const { return bestFit_; }
  void SetBestFit(bool v);
  float MinSize() const { return minSize_; }
  void SetMinSize(float s);
  float MaxSize() const { return maxSize_; }
  void SetMaxSize(float s);

  /// Width of the text on one line, canvas units.
  float PreferredWidth() const;
  /// Height of the text at the rectangle's current width (wrapped when wrapping), canvas units.
  float PreferredHeight() const;
  /// The size the text was last drawn at (FontSize, or the best fit), canvas units.
  float UsedFontSize() const;

  bool GetLayoutSizes(int axis, float width, LayoutSizes& out) const override;
  void Draw(UiDrawContext& ctx) override;

  /// Keys: text, fontSize, alignment (UpperLeft … LowerRight), richText, wrapping, overflow
  /// (Overflow, Truncate), lineSpacing, bold, bestFit, minSize, maxSize, and Graphic's.
  void Load(const DescReader& r) override;

 private:
  TextStyle Style(float sizePx, float maxWidthPx) const;
  /// Size of the text in pixels at `sizePx`, wrapped at `maxWidthPx` (0: no wrapping).
  Vec2 MeasurePx(float sizePx, float maxWidthPx) const;
  float FitSizePx(float boxW, float boxH) const;
  float Scale() const;
  void Changed() { revision_++; }

  std::string text_;
  float fontSize_ = 36;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  bool richText_ = true;
  bool wrapping_ = true;
  TextOverflow overflow_ = TextOverflow::Overflow;
  float lineSpacing_ = 1;
  bool bold_ = false;
  bool bestFit_ = false;
  float minSize_ = 10;
  float maxSize_ = 72;

  // Measuring shapes the whole text: keep the last few answers until something changes.
  struct Measured {
    uint64_t revision = 0;
    uint32_t fonts = 0;
    float sizePx = 0, maxWidthPx = 0;
    Vec2 size;
  };
  mutable Measured measured_[4];
  mutable int nextMeasured_ = 0;
  struct Fitted {
    uint64_t revision = 0;
    uint32_t fonts = 0;
    float boxW = -1, boxH = -1, sizePx = 0;
  };
  mutable Fitted fitted_;
  mutable float usedSizePx_ = 0;
  uint64_t revision_ = 1;
};

}  // namespace eng
