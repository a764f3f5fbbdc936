/*
 * Builds the triangles for sprites, panels and fill bars on a canvas. Image::Draw works out the
 * colour and rectangle, clears the shared vertex list, lets one of DrawSimple, DrawSliced or
 * DrawFilled append to it, and hands the result to Emit. Those three rest on AddQuad for
 * axis-aligned pieces and AddFan for radial ones. Local y points up while texture v points down,
 * so the bottom edge is paired with vBottom throughout.
 */
#include "engine/ui/graphic.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/desc.h"
#include "engine/core/world.h"
#include "engine/render/sprite_library.h"
#include "engine/ui/canvas.h"

namespace eng {

// --- Graphic

bool Graphic::HitTest(Vec2 local) const {
  RectTransform* rt = GetRectTransform();
  return rt && rt->Rect().Contains(local);
}

// The loop does not stop at the first canvas: each one found higher up replaces the scale, so the
// topmost wins.
float Graphic::CanvasScale() const {
  if (canvasScale_ > 0) return canvasScale_;
  float scale = 1;
  for (const GameObject* o = &Owner(); o; o = o->Parent())
    if (auto* rt = o->GetComponent<RectTransform>(); rt && rt->GetCanvas())
      scale = rt->GetCanvas()->ScaleFactor();
  return scale;
}

eng::Color Graphic::DrawColor(const UiDrawContext& ctx) const {
  eng::Color c = color_ * tint_;
  // The group alpha scales only the alpha channel; the colour channels are not premultiplied by
  // it.
  c.a *= ctx.alpha;
  return c;
}

void Graphic::Load(const DescReader& r) {
  // The current values serve as fallbacks, so a missing key leaves its setting as it was.
  color_ = r.GetColor("color", color_);
  raycastTarget_ = r.Bool("raycastTarget", raycastTarget_);
}

// --- Image

namespace {

// Where the sprite lies in its texture: u left to right, v of the top and bottom edges.
struct UvFrame {
  float u0 = 0, u1 = 1, vTop = 0, vBottom = 1;
};

// Converts the sprite's pixel rectangle to texture fractions: x 64 and width 32 in a texture 256
// wide give u0 0.25 and u1 0.375. Without a usable texture the whole 0..1 range is returned, which
// also avoids dividing by zero.
UvFrame FrameOf(const SpritePtr& s) {
  UvFrame f;
  if (!s || !s->texture || s->texture->Width() <= 0 || s->texture->Height() <= 0) return f;
  float tw = static_cast<float>(s->texture->Width()), th = static_cast<float>(s->texture->Height());
  f.u0 = s->rect.x / tw;
  f.u1 = s->rect.xMax() / tw;
  f.vTop = s->rect.y / th;
  f.vBottom = s->rect.yMax() / th;
  return f;
}

// A point at fractions (s, t) of `r` (t up) with the matching texture coordinate.
Vertex At(const UiDrawContext& ctx, const eng::Rect& r, const UvFrame& f, float s, float t, eng::Color c) {
  Vec3 p = ctx.screen.Apply({r.x + s * r.w, r.y + t * r.h, 0});
  // Runs from vBottom at t = 0 to vTop at t = 1: with the full texture, t = 0.25 gives v = 0.75.
  return {{p.x, p.y}, c, {f.u0 + s * (f.u1 - f.u0), f.vBottom + t * (f.vTop - f.vBottom)}};
}

void AddQuad(UiDrawContext& ctx, Vec2 lo, Vec2 hi, Vec2 uvLo, Vec2 uvHi, eng::Color c) {
  // lo/hi are local corners (y up); uvLo is the texture coordinate at lo.
  if (hi.x - lo.x <= 0 || hi.y - lo.y <= 0) return;
  // Corners on whole pixels: the pieces of one picture (a sliced sprite's nine, a filled bar's
  // bands) meet on the same pixel edge at any scale, where the software rasteriser would leave
  // a hairline between two triangles meeting inside a pixel.
  auto v = [&](float x, float y, float u, float vv) {
    Vec3 p = ctx.screen.Apply({x, y, 0});
    return Vertex{{std::round(p.x), std::round(p.y)}, c, {u, vv}};
  };
  Vertex bl = v(lo.x, lo.y, uvLo.x, uvLo.y), tl = v(lo.x, hi.y, uvLo.x, uvHi.y);
  Vertex tr = v(hi.x, hi.y, uvHi.x, uvHi.y), br = v(hi.x, lo.y, uvHi.x, uvLo.y);
  auto& out = *ctx.vertices;
  // Two triangles sharing the diagonal from top left to bottom right.
  out.insert(out.end(), {tl, tr, br, tl, br, bl});
}

// The point where a ray from the centre of the square [-1, 1]^2 at `deg` leaves it.
Vec2 SquareRay(float deg) {
  // Dividing by the larger component puts that one on the edge: 45 degrees gives (1, 1), 0 degrees
  // gives (1, 0). Sine and cosine are never both zero, so m is never zero.
  float cs = std::cos(deg * kDeg2Rad), sn = std::sin(deg * kDeg2Rad);
  float m = std::max(std::fabs(cs), std::fabs(sn));
  return {cs / m, sn / m};
}

// A fan around `centre` (fractions of the rectangle) sweeping `sweep` degrees from `start`. The
// half extents map the unit square around the centre onto the rectangle, so equal angles cover
// equal shares of each quadrant and a quarter of a full circle fills exactly one quadrant.
void AddFan(UiDrawContext& ctx, const eng::Rect& r, const UvFrame& f, eng::Color c, Vec2 centre, Vec2 half,
            float start, float sweep) {
  if (sweep == 0) return;
  // Start, end and the corners between them. A full turn passes at most four corners, and the n <
  // 7 tests below keep a slot for the end angle.
  float angles[8];
  int n = 0;
  float end = start + sweep;
  angles[n++] = start;
  constexpr float kEps = 1e-3f;
  if (sweep > 0) {
    // The square's corners lie at 45 degrees plus multiples of 90. Each one passed needs its own
    // vertex, or a triangle would cut straight across it. From -90 to 270 this adds -45, 45, 135
    // and 225. Corners within kEps of either end are left out, as they would only add a sliver.
    for (float a = 45 + 90 * std::ceil((start - 45) / 90); a < end - kEps && n < 7; a += 90)
      if (a > start + kEps) angles[n++] = a;
  } else {
    for (float a = 45 + 90 * std::floor((start - 45) / 90); a > end + kEps && n < 7; a -= 90)
      if (a < start - kEps) angles[n++] = a;
  }
  angles[n++] = end;
  auto point = [&](float deg) {
    Vec2 q = SquareRay(deg);
    // The clamp keeps rounding errors in the sine and cosine from pushing a point outside the
    // rectangle or the sprite's part of the texture.
    return At(ctx, r, f, Clamp01(centre.x + half.x * q.x), Clamp01(centre.y + half.y * q.y), c);
  };
  Vertex mid = At(ctx, r, f, centre.x, centre.y, c);
  auto& out = *ctx.vertices;
  Vertex prev = point(angles[0]);
  for (int i = 1; i < n; i++) {
    Vertex next = point(angles[i]);
    out.insert(out.end(), {mid, prev, next});
    prev = next;
  }
}

}  // namespace

void Image::Awake() {
  Graphic::Awake();
  // A sprite already assigned through SetSprite is kept; the name is looked up only when there is
  // none.
  if (!spriteName_.empty() && !sprite_) sprite_ = ResolveSprite(GetWorld(), spriteName_);
}

void Image::SetSpriteName(const std::string& name) {
  spriteName_ = name;
  // Having a RectTransform stands for being awake here. Before that only the name is stored, and
  // Awake does the lookup.
  if (GetRectTransform()) sprite_ = name.empty() ? nullptr : ResolveSprite(GetWorld(), name);
}

Vec2 Image::NativeSize() const {
  if (!sprite_ || sprite_->pixelsPerUnit <= 0) return {};
  // A sprite 200 pixels wide at 200 pixels per unit comes out 100 canvas units wide.
  float k = 100.0f / sprite_->pixelsPerUnit;
  return {sprite_->rect.w * k, sprite_->rect.h * k};
}

void Image::SetNativeSize() {
  RectTransform* rt = GetRectTransform();
  if (!sprite_ || !rt) return;
  // The anchors are joined first: with both at one point, the size delta is the whole size rather
  // than an addition to a stretched one.
  rt->SetAnchors(rt->AnchorMin(), rt->AnchorMin());
  rt->SetSizeDelta(NativeSize());
}

bool Image::GetLayoutSizes(int axis, float, LayoutSizes& out) const {
  out = {};
  if (!sprite_) return true;
  // A sliced image can stretch its middle, so it asks only for its two borders: 20 and 20 pixels
  // at 100 pixels per unit give 40. Without a sprite the sizes stay at their defaults and the
  // answer is still true.
  if (type_ == ImageType::Sliced && sprite_->pixelsPerUnit > 0) {
    float k = 100.0f / sprite_->pixelsPerUnit;
    const eng::Rect& b = sprite_->border;
    out.preferred = axis == 0 ? (b.x + b.w) * k : (b.y + b.h) * k;
  } else {
    out.preferred = axis == 0 ? NativeSize().x : NativeSize().y;
  }
  return true;
}

// Fits the sprite inside the rectangle and shares out the spare room by the pivot. A square sprite
// in a 200 by 100 rectangle becomes 100 wide, and a pivot x of 0.5 moves it 50 to the right. Only
// drawing uses this: HitTest keeps the full rectangle, so the empty margins still take hits.
eng::Rect Image::DrawRect() const {
  RectTransform* rt = GetRectTransform();
  eng::Rect r = rt ? rt->Rect() : eng::Rect{};
  if (!preserveAspect_ || !sprite_ || type_ == ImageType::Sliced || sprite_->rect.h <= 0 || r.h <= 0 ||
      r.w <= 0)
    return r;
  float spriteAspect = sprite_->rect.w / sprite_->rect.h;
  Vec2 pivot = rt->Pivot();
  if (spriteAspect > r.w / r.h) {
    float h = r.w / spriteAspect;
    r.y += (r.h - h) * pivot.y;
    r.h = h;
  } else {
    float w = r.h * spriteAspect;
    r.x += (r.w - w) * pivot.x;
    r.w = w;
  }
  return r;
}

void Image::Draw(UiDrawContext& ctx) {
  eng::Color c = DrawColor(ctx);
  if (c.a <= 0 || !ctx.gfx || !ctx.vertices) return;
  eng::Rect r = DrawRect();
  if (r.w <= 0 || r.h <= 0) return;
  // The list is shared between graphics, so whatever the last one left must go before pieces are
  // appended.
  ctx.vertices->clear();
  switch (type_) {
    case ImageType::Simple:
      DrawSimple(ctx, r, c);
      break;
    case ImageType::Sliced:
      DrawSliced(ctx, r, c);
      break;
    case ImageType::Filled:
      DrawFilled(ctx, r, c);
      break;
  }
  Emit(ctx);
}

void Image::Emit(UiDrawContext& ctx) {
  auto& v = *ctx.vertices;
  if (v.empty()) return;
  // Without a sprite texture the white one is used, so the vertex colour shows as a plain fill.
  const TexturePtr& tex = sprite_ && sprite_->texture ? sprite_->texture : ctx.gfx->White();
  ctx.gfx->DrawTriangles(tex, v.data(), static_cast<int>(v.size()));
}

void Image::DrawSimple(UiDrawContext& ctx, const eng::Rect& r, eng::Color c) {
  UvFrame f = FrameOf(sprite_);
  AddQuad(ctx, {r.x, r.y}, {r.xMax(), r.yMax()}, {f.u0, f.vBottom}, {f.u1, f.vTop}, c);
}

void Image::DrawSliced(UiDrawContext& ctx, const eng::Rect& r, eng::Color c) {
  if (!sprite_ || !sprite_->HasBorder() || !sprite_->texture || sprite_->pixelsPerUnit <= 0) {
    DrawSimple(ctx, r, c);
    return;
  }
  UvFrame f = FrameOf(sprite_);
  const eng::Rect& b = sprite_->border;  // x left, y bottom, w right, h top (texture pixels)
  float k = 100.0f / sprite_->pixelsPerUnit;
  float left = b.x * k, bottom = b.y * k, right = b.w * k, top = b.h * k;
  // A rectangle smaller than its borders shrinks them in proportion, like phone engines do.
  if (left + right > r.w && left + right > 0) {
    float s = r.w / (left + right);
    left *= s;
    right *= s;
  }
  if (bottom + top > r.h && bottom + top > 0) {
    float s = r.h / (bottom + top);
    bottom *= s;
    top *= s;
  }
  float tw = static_cast<float>(sprite_->texture->Width()),
        th = static_cast<float>(sprite_->texture->Height());
  const float xs[4] = {r.x, r.x + left, r.xMax() - right, r.xMax()};
  const float ys[4] = {r.y, r.y + bottom, r.yMax() - top, r.yMax()};
  // Texture cuts use the unscaled border in texture pixels, so borders shrunk above still show
  // their whole picture, only smaller. The v values fall as y rises: for a full texture 100 high
  // with bottom 10 and top 20 they are 1, 0.9, 0.2 and 0.
  const float us[4] = {f.u0, f.u0 + b.x / tw, f.u1 - b.w / tw, f.u1};
  const float vs[4] = {f.vBottom, f.vBottom - b.y / th, f.vTop + b.h / th, f.vTop};
  for (int iy = 0; iy < 3; iy++)
    for (int ix = 0; ix < 3; ix++) {
      if (ix == 1 && iy == 1 && !fillCenter_) continue;
      AddQuad(ctx, {xs[ix], ys[iy]}, {xs[ix + 1], ys[iy + 1]}, {us[ix], vs[iy]}, {us[ix + 1], vs[iy + 1]}, c);
    }
}

void Image::DrawFilled(UiDrawContext& ctx, const eng::Rect& r, eng::Color c) {
  float amount = Clamp01(fillAmount_);
  if (amount <= 0) return;
  UvFrame f = FrameOf(sprite_);
  // SetFillOrigin stores any number, so it is limited here before it indexes the four-entry tables
  // below.
  int origin = std::clamp(fillOrigin_, 0, 3);
  float dir = fillClockwise_ ? -1.0f : 1.0f;  // y is up: clockwise on screen is a falling angle
  // Cuts the rectangle and the texture by the same fractions, so a bar uncovers its sprite instead
  // of squeezing it.
  auto band = [&](float s0, float s1, float t0, float t1) {
    AddQuad(ctx, {r.x + s0 * r.w, r.y + t0 * r.h}, {r.x + s1 * r.w, r.y + t1 * r.h},
            {f.u0 + s0 * (f.u1 - f.u0), f.vBottom + t0 * (f.vTop - f.vBottom)},
            {f.u0 + s1 * (f.u1 - f.u0), f.vBottom + t1 * (f.vTop - f.vBottom)}, c);
  };
  switch (fillMethod_) {
    case FillMethod::Horizontal:
      // Only the parity counts, so an origin of 2 or 3 left from a radial method still picks a
      // side.
      if (origin % 2 == 0)
        band(0, amount, 0, 1);
      else
        band(1 - amount, 1, 0, 1);
      break;
    case FillMethod::Vertical:
      if (origin % 2 == 0)
        band(0, 1, 0, amount);
      else
        band(0, 1, 1 - amount, 1);
      break;
    case FillMethod::Radial90: {
      static const Vec2 kCentre[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
      static const float kMiddle[4] = {45, -45, -135, 135};  // towards the rectangle
      // The centre is a corner, and kMiddle points from it into the rectangle. Stepping back 45
      // degrees against the sweep finds the starting edge: bottom left, clockwise, starts at 45 +
      // 45 = 90 (straight up), and an amount of 0.5 stops at the diagonal.
      float start = kMiddle[origin] - dir * 45;
      AddFan(ctx, r, f, c, kCentre[origin], {1, 1}, start, dir * 90 * amount);
      break;
    }
    case FillMethod::Radial180: {
      static const Vec2 kCentre[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
      // Measured from the middle of an edge, the rectangle reaches half its size to either side
      // but its full size across.
      static const Vec2 kHalf[4] = {{0.5f, 1}, {1, 0.5f}, {0.5f, 1}, {1, 0.5f}};
      static const float kMiddle[4] = {90, 0, -90, 180};
      // From the bottom, clockwise, this gives 90 + 90 = 180, so the fill starts at the left, and
      // an amount of 0.5 covers the left half.
      float start = kMiddle[origin] - dir * 90;
      AddFan(ctx, r, f, c, kCentre[origin], kHalf[origin], start, dir * 180 * amount);
      break;
    }
    case FillMethod::Radial360: {
      static const float kStart[4] = {-90, 0, 90, 180};
      // From the bottom, clockwise, an amount of 0.25 sweeps from -90 to -180 and fills the
      // bottom-left quadrant.
      AddFan(ctx, r, f, c, {0.5f, 0.5f}, {0.5f, 0.5f}, kStart[origin], dir * 360 * amount);
      break;
    }
  }
}

void Image::Load(const DescReader& r) {
  Graphic::Load(r);
  // Only the name is stored; the sprite itself is looked up in Awake.
  spriteName_ = r.String("sprite", spriteName_);
  // The position in the list is cast to the enum, so the names must stay in the order of
  // ImageType. The same holds for FillMethod below.
  type_ =
      static_cast<ImageType>(r.Enum("imageType", {"Simple", "Sliced", "Filled"}, static_cast<int>(type_)));
  preserveAspect_ = r.Bool("preserveAspect", preserveAspect_);
  fillCenter_ = r.Bool("fillCenter", fillCenter_);
  fillMethod_ = static_cast<FillMethod>(
      r.Enum("fillMethod", {"Horizontal", "Vertical", "Radial90", "Radial180", "Radial360"},
             static_cast<int>(fillMethod_)));
  // The fill method must be read before this, because a name's number depends on it: "Right" is 3
  // for Radial180 but 1 for Radial360.
  if (r.Has("fillOrigin") && r.json()["fillOrigin"].is_string()) {
    static const std::vector<std::string> kNames[5] = {{"Left", "Right"},
                                                       {"Bottom", "Top"},
                                                       {"BottomLeft", "TopLeft", "TopRight", "BottomRight"},
                                                       {"Bottom", "Left", "Top", "Right"},
                                                       {"Bottom", "Right", "Top", "Left"}};
    fillOrigin_ = r.Enum("fillOrigin", kNames[static_cast<int>(fillMethod_)], 0);
  } else {
    // With the key missing, the current origin is still checked against the method just read, so
    // an old 3 under Vertical is reported and becomes 0.
    int o = r.Int("fillOrigin", fillOrigin_);
    int count = fillMethod_ == FillMethod::Horizontal || fillMethod_ == FillMethod::Vertical ? 2 : 4;
    if (o < 0 || o >= count) {
      r.Error("fillOrigin", "expected 0 to " + std::to_string(count - 1));
      o = 0;
    }
    fillOrigin_ = o;
  }
  fillClockwise_ = r.Bool("fillClockwise", fillClockwise_);
  float a = r.Float("fillAmount", fillAmount_);
  // An amount out of range is reported and then clamped, so 1.5 loads as 1.
  if (a < 0 || a > 1) r.Error("fillAmount", "expected 0 to 1");
  fillAmount_ = Clamp01(a);
}

}  // namespace eng
