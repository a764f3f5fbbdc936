#include "engine/ui/label.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/desc.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/text/text_cache.h"
#include "engine/ui/ui_system.h"

namespace eng {

namespace {

FontLibrary* FontsOf(const Graphic& c) {
  UiSystem* ui = c.LayoutSystem() ? c.LayoutSystem() : c.GetWorld().Service<UiSystem>();
  FontLibrary* lib = ui ? ui->Fonts() : nullptr;
  if (!lib) {
    static bool logged = false;
    if (!logged)
      LogError("ui: labels have no font library (UiSystem::SetText was not called); they draw nothing");
    logged = true;
  }
  return lib;
}

}  // namespace

int TextAlignFlags(TextAnchor a) {
  int i = static_cast<int>(a);
  static const int kH[3] = {kTextAlignLeft, kTextAlignCenter, kTextAlignRight};
  static const int kV[3] = {kTextAlignTop, kTextAlignMiddle, kTextAlignBottom};
  return kH[i % 3] | kV[i / 3];
}

void Label::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  Changed();
}

void Label::SetFontSize(float size) {
  if (size == fontSize_) return;
  fontSize_ = size;
  Changed();
}

void Label::SetAlignment(TextAnchor a) {
  if (a == alignment_) return;
  alignment_ = a;
  Changed();
}

void Label::SetRichText(bool v) {
  if (v == richText_) return;
  richText_ = v;
  Changed();
}

void Label::SetWrapping(bool v) {
  if (v == wrapping_) return;
  wrapping_ = v;
  Changed();
}

void Label::SetLineSpacing(float s) {
  if (s == lineSpacing_) return;
  lineSpacing_ = s;
  Changed();
}

void Label::SetBold(bool v) {
  if (v == bold_) return;
  bold_ = v;
  Changed();
}

void Label::SetBestFit(bool v) {
  if (v == bestFit_) return;
  bestFit_ = v;
  Changed();
}

void Label::SetMinSize(float s) {
  minSize_ = s;
  Changed();
}

void Label::SetMaxSize(float s) {
  maxSize_ = s;
  Changed();
}

float Label::Scale() const { return CanvasScale(); }

TextStyle Label::Style(float sizePx, float maxWidthPx) const {
  TextStyle s;
  s.size = std::max(1.0f, sizePx);
  // Size tags are in the label's units, like fontSize, and shrink with it under best fit.
  s.tagScale = fontSize_ > 0 ? s.size / fontSize_ : Scale();
  s.align = TextAlignFlags(alignment_);
  s.maxWidth = std::max(0.0f, maxWidthPx);
  s.lineSpacing = lineSpacing_ > 0 ? lineSpacing_ : 1;
  s.richText = richText_;
  s.bold = bold_;
  return s;
}

Vec2 Label::MeasurePx(float sizePx, float maxWidthPx) const {
  if (text_.empty()) return {};
  FontLibrary* lib = FontsOf(*this);
  if (!lib) return {};
  for (const Measured& m : measured_)
    if (m.revision == revision_ && m.fonts == lib->Revision() && m.sizePx == sizePx &&
        m.maxWidthPx == maxWidthPx)
      return m.size;
  Measured& slot = measured_[nextMeasured_];
  nextMeasured_ = (nextMeasured_ + 1) % 4;
  slot = {revision_, lib->Revision(), sizePx, maxWidthPx,
          MeasureText(*lib, text_, Style(sizePx, maxWidthPx))};
  return slot.size;
}

float Label::FitSizePx(float boxW, float boxH) const {
  float scale = Scale();
  FontLibrary* lib = FontsOf(*this);
  uint32_t fonts = lib ? lib->Revision() : 0;
  if (fitted_.revision == revision_ && fitted_.fonts == fonts && fitted_.boxW == boxW && fitted_.boxH == boxH)
    return fitted_.sizePx;
  int lo = std::max(1, static_cast<int>(std::lround(std::min(minSize_, maxSize_) * scale)));
  int hi = std::max(lo, static_cast<int>(std::lround(std::max(minSize_, maxSize_) * scale)));
  auto fits = [&](int px) {
    Vec2 m = MeasurePx(static_cast<float>(px), wrapping_ ? boxW : 0);
    return m.x <= boxW + 0.5f && m.y <= boxH + 0.5f;
  };
  // The largest size that fits; the smallest one when nothing does. Every size measured lays the
  // text out in a font of its own, so the search starts where the answer usually is: most texts
  // fit at the largest size, and the others near the size their overflow at it predicts.
  int best = hi;
  if (!fits(hi)) {
    best = lo;
    if (lo < hi && fits(lo)) {
      int a = lo, b = hi;  // a fits, b does not
      const Vec2 m = MeasurePx(static_cast<float>(hi), wrapping_ ? boxW : 0);
      // Width grows with the size; wrapped text grows in height about with its square.
      float ratio = 1;
      if (m.x > boxW + 0.5f && m.x > 0) ratio = std::min(ratio, boxW / m.x);
      if (m.y > boxH + 0.5f && m.y > 0)
        ratio = std::min(ratio, wrapping_ ? std::sqrt(boxH / m.y) : boxH / m.y);
      if (b - a > 1) {
        const int guess = std::clamp(static_cast<int>(hi * ratio), a + 1, b - 1);
        if (fits(guess)) {
          a = guess;
          if (a + 1 < b && !fits(a + 1)) b = a + 1;
        } else {
          b = guess;
          if (b - 1 > a && fits(b - 1)) a = b - 1;
        }
      }
      while (b - a > 1) {
        const int mid = a + (b - a) / 2;
        if (fits(mid))
          a = mid;
        else
          b = mid;
      }
      best = a;
    }
  }
  fitted_ = {revision_, fonts, boxW, boxH, static_cast<float>(best)};
  return fitted_.sizePx;
}

float Label::PreferredWidth() const {
  float s = Scale();
  return MeasurePx(fontSize_ * s, 0).x / s;
}

float Label::PreferredHeight() const {
  RectTransform* rt = GetRectTransform();
  float s = Scale();
  float width = wrapping_ && rt ? rt->Rect().w * s : 0;
  return MeasurePx(fontSize_ * s, width).y / s;
}

float Label::UsedFontSize() const { return usedSizePx_ > 0 ? usedSizePx_ / Scale() : fontSize_; }

bool Label::GetLayoutSizes(int axis, float width, LayoutSizes& out) const {
  float s = Scale();
  out = {};
  if (axis == 0)
    out.preferred = MeasurePx(fontSize_ * s, 0).x / s;
  else
    out.preferred = MeasurePx(fontSize_ * s, wrapping_ && width > 0 ? width * s : 0).y / s;
  return true;
}

void Label::Draw(UiDrawContext& ctx) {
  RectTransform* rt = GetRectTransform();
  if (text_.empty() || !rt || !ctx.gfx || !ctx.ui || !ctx.ui->Texts()) return;
  eng::Color c = DrawColor(ctx);
  if (c.a <= 0) return;
  // Text under a pixel tall on the screen (a dialog popping in from nothing) is neither laid out
  // nor rendered: none of it would show, and its fonts and texture would be made for nothing.
  const float largest = bestFit_ ? std::max({fontSize_, minSize_, maxSize_}) : fontSize_;
  if (largest * std::hypot(ctx.screen.c, ctx.screen.d) < 1.0f) return;
  const float scale = ctx.scaleFactor > 0 ? ctx.scaleFactor : 1;
  const eng::Rect r = rt->Rect();
  float boxW = r.w * scale, boxH = r.h * scale;
  float sizePx = bestFit_ ? FitSizePx(boxW, boxH) : fontSize_ * scale;
  usedSizePx_ = sizePx;
  TextStyle style = Style(sizePx, wrapping_ ? boxW : 0);
  // The label's own colour is part of the texture (rich-text colours must not be multiplied by
  // it); alpha, group alpha and tint go on the vertices so fades do not render text again.
  eng::Color base = Color();
  style.color = {base.r, base.g, base.b, 1};
  CachedText t = ctx.ui->Texts()->Get(ctx.gfx->Renderer(), text_, style);
  if (!t.texture || t.w <= 0 || t.h <= 0) return;

  // The layout's box is aligned; the texture around it also holds ink that reaches past it.
  Vec2 off = AlignInBox(style.align, {r.w, r.h}, {t.boxW / scale, t.boxH / scale});  // y down
  float x0 = r.x + off.x - t.boxX / scale, top = r.yMax() - off.y + t.boxY / scale;
  float x1 = x0 + t.w / scale, bottom = top - t.h / scale;
  Vec2 p[4] = {ctx.screen.Apply({x0, top, 0}).xy(), ctx.screen.Apply({x1, top, 0}).xy(),
               ctx.screen.Apply({x1, bottom, 0}).xy(), ctx.screen.Apply({x0, bottom, 0}).xy()};
  // Unrotated and unscaled text lands on whole pixels so glyphs stay sharp.
  if (std::fabs(ctx.screen.b) < 1e-6f && std::fabs(ctx.screen.c) < 1e-6f &&
      std::fabs((p[1].x - p[0].x) - t.w) < 0.01f && std::fabs((p[3].y - p[0].y) - t.h) < 0.01f) {
    Vec2 d{std::round(p[0].x) - p[0].x, std::round(p[0].y) - p[0].y};
    for (Vec2& q : p) q += d;
  }
  eng::Color tint = TintColor();
  SDL_Color vc{eng::Color::Byte(tint.r), eng::Color::Byte(tint.g), eng::Color::Byte(tint.b),
               eng::Color::Byte(c.a)};
  const SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  SDL_Vertex v[6];
  const int order[6] = {0, 1, 2, 0, 2, 3};
  for (int i = 0; i < 6; i++) v[i] = {{p[order[i]].x, p[order[i]].y}, vc, uv[order[i]]};

  bool clip = overflow_ == TextOverflow::Truncate;
  if (clip) ctx.gfx->PushClip(rt->ScreenRect());
  ctx.gfx->Flush();  // the cache owns the texture, so it goes to SDL directly, after what is batched
  SDL_RenderGeometry(ctx.gfx->Renderer(), t.texture, v, 6, nullptr, 0);
  if (clip) ctx.gfx->PopClip();
}

void Label::Load(const DescReader& r) {
  Graphic::Load(r);
  text_ = r.String("text", text_);
  fontSize_ = r.Float("fontSize", fontSize_);
  if (!(fontSize_ > 0)) {
    r.Error("fontSize", "expected a size above 0");
    fontSize_ = 36;
  }
  alignment_ =
      static_cast<TextAnchor>(r.Enum("alignment",
                                     {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                                      "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"},
                                     static_cast<int>(alignment_)));
  richText_ = r.Bool("richText", richText_);
  wrapping_ = r.Bool("wrapping", wrapping_);
  overflow_ =
      static_cast<TextOverflow>(r.Enum("overflow", {"Overflow", "Truncate"}, static_cast<int>(overflow_)));
  lineSpacing_ = r.Float("lineSpacing", lineSpacing_);
  if (!(lineSpacing_ > 0)) {
    r.Error("lineSpacing", "expected a value above 0");
    lineSpacing_ = 1;
  }
  bold_ = r.Bool("bold", bold_);
  bestFit_ = r.Bool("bestFit", bestFit_);
  minSize_ = r.Float("minSize", minSize_);
  maxSize_ = r.Float("maxSize", maxSize_);
  if (!(minSize_ > 0) || !(maxSize_ >= minSize_)) {
    r.Error("minSize", "expected 0 < minSize <= maxSize");
    minSize_ = 10;
    maxSize_ = std::max(72.0f, minSize_);
  }
  Changed();
}

}  // namespace eng
