#pragma once
// Text in the world, drawn through the text layer's cache (a TextCache world service): the
// label is shaped and rasterised once per text and style, then drawn as a textured quad.
//
//   { "type": "TextMesh", "text": "Level <b>3</b>", "fontSize": 64, "characterSize": 0.1,
//     "anchor": "middleCenter", "alignment": "center", "color": "#FFFFFF", "lineSpacing": 1,
//     "fontStyle": "normal" | "bold", "richText": true, "sortingOrder": 0 }
//
// Size rule: the text is rasterised at `fontSize` pixels per em, and each of those pixels is
// characterSize / 10 world units. So the em is fontSize * characterSize / 10 units: fontSize 64
// at characterSize 0.1 is 0.64 units, as is fontSize 6.4 at 1 (but blurrier). Keep fontSize
// near the size on screen and use characterSize to scale.
//
// Anchor: where the object's position sits on the text block (upperLeft … lowerRight);
// alignment: how lines of different length line up within the block. Alpha changes only tint
// the quad; other changes of colour, text or style render the label again (once).
#include <string>

#include "engine/render/color_target.h"
#include "engine/render/renderer.h"
#include "engine/text/text_anchor.h"

namespace eng {

enum class TextAlignment { Left, Center, Right };

class TextMesh : public Renderer, public IColorTarget {
 public:
  const std::string& Text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }
  /// World units per rasterised pixel × 10 (default 1).
  float CharacterSize() const { return characterSize_; }
  void SetCharacterSize(float s) { characterSize_ = s; }
  /// Pixels per em of the rasterised label (default 13; values <= 0 draw nothing).
  float FontSize() const { return fontSize_; }
  void SetFontSize(float s) { fontSize_ = s; }
  TextAnchor Anchor() const { return anchor_; }
  void SetAnchor(TextAnchor a) { anchor_ = a; }
  TextAlignment Alignment() const { return alignment_; }
  void SetAlignment(TextAlignment a) { alignment_ = a; }
  eng::Color Color() const override { return color_; }
  void SetColor(eng::Color c) override { color_ = c; }
  float LineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float s) { lineSpacing_ = s; }
  bool Bold() const { return bold_; }
  void SetBold(bool b) { bold_ = b; }
  /// <color>, <size>, <b>, <i> tags (default on).
  bool RichText() const { return richText_; }
  void SetRichText(bool r) { richText_ = r; }

  /// Local size of the text block as last drawn (world units before the object's scale).
  Vec2 DrawnSize() const { return drawnSize_; }

  void Render(const RenderContext& ctx, const Affine& world) override;
  void Load(const DescReader& r) override;

 private:
  std::string text_;
  float characterSize_ = 1;
  float fontSize_ = 13;
  TextAnchor anchor_ = TextAnchor::UpperLeft;
  TextAlignment alignment_ = TextAlignment::Left;
  eng::Color color_;
  float lineSpacing_ = 1;
  bool bold_ = false;
  bool richText_ = true;
  Vec2 drawnSize_{0, 0};
  bool reportedNoCache_ = false;
};

}  // namespace eng
