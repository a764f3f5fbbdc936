#include "common/components/ui_text.h"

#include <algorithm>

#include "engine/core/desc.h"
#include "engine/core/world.h"
#include "engine/text/text_layout.h"
#include "engine/ui/ui_system.h"

namespace Common {

std::vector<eng::Rect> UIText::UnderLineRects() const {
  std::vector<eng::Rect> out;
  eng::RectTransform* rt = GetRectTransform();
  if (!needUnderLine || Text().empty() || !rt) return out;
  eng::UiSystem* ui = LayoutSystem() ? LayoutSystem() : GetWorld().Service<eng::UiSystem>();
  eng::FontLibrary* lib = ui ? ui->Fonts() : nullptr;
  if (!lib) return out;
  const float scale = CanvasScale() > 0 ? CanvasScale() : 1;
  const eng::Rect r = rt->Rect();
  // The same style the label draws with, so the bars follow its lines exactly.
  eng::TextStyle style;
  const float fontUnits = UsedFontSize();
  style.size = std::max(1.0f, fontUnits * scale);
  style.tagScale = FontSize() > 0 ? style.size / FontSize() : scale;
  style.align = eng::TextAlignFlags(Alignment());
  style.maxWidth = Wrapping() ? std::max(0.0f, r.w * scale) : 0;
  style.lineSpacing = LineSpacing() > 0 ? LineSpacing() : 1;
  style.richText = RichText();
  style.bold = Bold();
  // Laid out again only when the text, its style or the fonts change: the bars are asked for
  // every frame the label draws.
  if (!bars_.valid || bars_.text != Text() || !(bars_.style == style) || bars_.revision != lib->Revision()) {
    eng::TextLayout layout = eng::LayoutText(*lib, Text(), style);
    bars_ = {Text(), style, lib->Revision(), layout.width, layout.height, {}, true};
    for (const eng::TextLine& line : layout.lines) {
      if (line.width <= 0) continue;  // a blank line has nothing to underline
      bars_.lines.push_back({line.x, line.baseline, line.width, eng::LineInkDescent(*lib, line)});
    }
  }
  if (bars_.lines.empty()) return out;
  // The layout's box is placed in the rectangle like the label's texture (y down from its top).
  eng::Vec2 textSize{bars_.width / scale, bars_.height / scale};
  eng::Vec2 off = eng::AlignInBox(style.align, {r.w, r.h}, textSize);
  const float left = r.x + off.x, top = r.yMax() - off.y;
  const float thickness = underLineWidth * fontUnits;
  for (const BarLine& line : bars_.lines) {
    const float baseline = top - line.baseline / scale;
    // Never through a letter: the bar goes below the lowest descender when that reaches it.
    const float clear = baseline - line.inkDescent / scale - 1.5f * thickness;
    out.push_back(
        {left + line.x / scale, std::min(baseline + underLineOffset, clear), line.width / scale, thickness});
  }
  return out;
}

void UIText::Draw(eng::UiDrawContext& ctx) {
  Label::Draw(ctx);
  if (!needUnderLine || !ctx.gfx) return;
  // Alpha fades (own colour, canvas groups) apply to the bars as to the glyphs.
  eng::Color c = lineColor;
  c.a *= DrawColor(ctx).a;
  if (c.a <= 0) return;
  for (const eng::Rect& b : UnderLineRects()) {
    eng::Vec2 p[4] = {ctx.screen.Apply({b.x, b.yMax(), 0}).xy(),
                      ctx.screen.Apply({b.xMax(), b.yMax(), 0}).xy(),
                      ctx.screen.Apply({b.xMax(), b.y, 0}).xy(), ctx.screen.Apply({b.x, b.y, 0}).xy()};
    ctx.gfx->DrawQuad(nullptr, p, {0, 0, 1, 1}, c);
  }
}

void UIText::Load(const eng::DescReader& r) {
  Label::Load(r);
  key = r.String("key", key);
  needUnderLine = r.Bool("needUnderLine", needUnderLine);
  lineColor = r.GetColor("lineColor", lineColor);
  underLineWidth = r.Float("underLineWidth", underLineWidth);
  underLineOffset = r.Float("underLineOffset", underLineOffset);
}

void UITextPro::Load(const eng::DescReader& r) {
  Label::Load(r);
  key = r.String("key", key);
}

}  // namespace Common
