#pragma once
// Screen labels that carry a language key. A screen refills every label whose key is not empty
// when it opens and when the language changes; a label with an empty key keeps the text set on
// it. UIText can also underline each of its laid-out lines.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/label.h"

namespace Common {

class UIText : public eng::Label {
 public:
  /// Language key; empty (the default) means the text is set by code and left alone.
  std::string key;
  /// Draw a bar under every laid-out line. Default false.
  bool needUnderLine = false;
  /// Colour of the bars. Default white.
  eng::Color lineColor = eng::Color::White();
  /// Bar thickness as a fraction of the font size. Default 0.15.
  float underLineWidth = 0.15f;
  /// Vertical shift of the bars from each line's baseline, canvas units (negative: down).
  /// Default -5.
  float underLineOffset = -5;

  /// The bars the label draws now (empty without needUnderLine, text or fonts), in the label's
  /// local canvas units (pivot origin, y up): one per laid-out line, from the line's left edge
  /// over its width, bottom at baseline + underLineOffset, height underLineWidth × font size; a
  /// line whose descenders reach that far has its bar lower, half a bar's height below their ink.
  std::vector<eng::Rect> UnderLineRects() const;

  void Draw(eng::UiDrawContext& ctx) override;
  /// Keys: key, needUnderLine, lineColor, underLineWidth, underLineOffset, and Label's.
  void Load(const eng::DescReader& r) override;

 private:
  // The lines the bars follow (layout pixels), kept while text, style and fonts stay the same.
  struct BarLine {
    float x = 0, baseline = 0, width = 0, inkDescent = 0;
  };
  struct BarLayout {
    std::string text;
    eng::TextStyle style;
    uint32_t revision = 0;
    float width = 0, height = 0;
    std::vector<BarLine> lines;
    bool valid = false;
  };
  mutable BarLayout bars_;
};

/// A rich-text label with a language key (tags such as <color> and <size> are always read).
class UITextPro : public eng::Label {
 public:
  UITextPro() { SetRichText(true); }
  /// Language key, as for UIText.
  std::string key;

  /// Keys: key, and Label's.
  void Load(const eng::DescReader& r) override;
};

}  // namespace Common
