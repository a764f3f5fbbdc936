#pragma once
// What screens draw: Graphic (colour, hit target) and Image (a sprite, a 9-slice panel, a fill
// bar or a radial timer, or a plain colour rectangle).
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/gfx/gfx.h"
#include "engine/render/color_target.h"
#include "engine/ui/rect_transform.h"

namespace eng {

class UiSystem;

/// Everything a graphic needs to draw itself once.
struct UiDrawContext {
  Gfx* gfx = nullptr;
  UiSystem* ui = nullptr;
  Affine screen;                            ///< local canvas units to render pixels
  float alpha = 1;                          ///< product of the canvas groups above
  float scaleFactor = 1;                    ///< render pixels per canvas unit
  std::vector<Vertex>* vertices = nullptr;  ///< scratch space, reused across graphics
};

/// Base of everything drawn on a screen. The drawn colour is color × tint × canvas-group alpha;
/// the tint belongs to the control that owns the graphic (a button's pressed colour), so
/// animating the colour and pressing the button do not fight.
class Graphic : public UiBehaviour, public IColorTarget {
 public:
  /// Default white.
  eng::Color Color() const override { return color_; }
  void SetColor(eng::Color c) override { color_ = c; }
  float Alpha() const { return color_.a; }
  void SetAlpha(float a) { color_.a = a; }
  /// Whether hits stop at this graphic (default true). Alpha does not matter: a transparent
  /// graphic still takes hits, which is how invisible touch areas are made.
  bool RaycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool v) { raycastTarget_ = v; }
  /// Multiplier set by the control using this graphic as its target. Default white.
  eng::Color TintColor() const { return tint_; }
  void SetTintColor(eng::Color c) { tint_ = c; }

  /// Render pixels per canvas unit of the canvas the graphic was last laid out in; before its
  /// first layout, the scale of the canvas above it (1 without one).
  float CanvasScale() const;
  /// The UI system laying the graphic out (nullptr before): labels find their fonts through it.
  UiSystem* LayoutSystem() const { return layoutSystem_; }
  void SetLayoutContext(UiSystem* ui, float scale) {
    layoutSystem_ = ui;
    canvasScale_ = scale > 0 ? scale : 1;
  }

  /// Whether a local point (canvas units, pivot origin) hits the graphic: inside its rectangle.
  virtual bool HitTest(Vec2 local) const;
  /// Draws with the context's transform and alpha.
  virtual void Draw(UiDrawContext& ctx) = 0;

  /// Keys: color, raycastTarget.
  void Load(const DescReader& r) override;

 protected:
  eng::Color DrawColor(const UiDrawContext& ctx) const;

 private:
  eng::Color color_ = eng::Color::White();
  eng::Color tint_ = eng::Color::White();
  bool raycastTarget_ = true;
  float canvasScale_ = 0;  // 0: not laid out yet
  UiSystem* layoutSystem_ = nullptr;
};

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

/// Fill origins, by method: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top; Radial90 0
/// bottom-left, 1 top-left, 2 top-right, 3 bottom-right; Radial180 0 bottom, 1 left, 2 top,
/// 3 right; Radial360 0 bottom, 1 right, 2 top, 3 left.
class Image final : public Graphic {
 public:
  /// The sprite drawn; none draws a solid colour rectangle.
  SpritePtr Sprite() const { return sprite_; }
  void SetSprite(SpritePtr s) { sprite_ = std::move(s); }
  /// The sprite's name ("Atlas/sprite", resolved through the SpriteLibrary when the image wakes,
  /// or at once when set on an awake image).
  const std::string& SpriteName() const { return spriteName_; }
  void SetSpriteName(const std::string& name);

  /// Default Simple.
  ImageType Type() const { return type_; }
  void SetType(ImageType t) { type_ = t; }
  /// Simple and filled images keep the sprite's aspect inside the rectangle (placed by the
  /// pivot). Default false.
  bool PreserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool v) { preserveAspect_ = v; }
  /// Sliced images draw their centre part. Default true.
  bool FillCenter() const { return fillCenter_; }
  void SetFillCenter(bool v) { fillCenter_ = v; }
  /// Default Radial360.
  FillMethod GetFillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod m) { fillMethod_ = m; }
  /// See the table above; default 0.
  int FillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(int o) { fillOrigin_ = o; }
  /// Radial fills only: grow clockwise (as seen on screen). Default true.
  bool FillClockwise() const { return fillClockwise_; }
  void SetFillClockwise(bool v) { fillClockwise_ = v; }
  /// 0..1, default 1.
  float FillAmount() const { return fillAmount_; }
  void SetFillAmount(float f) { fillAmount_ = Clamp01(f); }

  /// Sizes the rectangle to the sprite's pixels at 100 pixels per unit (its own pixels per
  /// unit scale it); the anchors are joined. Nothing without a sprite.
  void SetNativeSize();
  /// The sprite's size in canvas units (zero without a sprite).
  Vec2 NativeSize() const;

  bool GetLayoutSizes(int axis, float width, LayoutSizes& out) const override;
  void Draw(UiDrawContext& ctx) override;

  /// Keys: sprite, imageType (Simple, Sliced, Filled), preserveAspect, fillCenter, fillMethod
  /// (Horizontal, Vertical, Radial90, Radial180, Radial360), fillOrigin (0..3 or a name such as
  /// "Left" or "TopRight"), fillClockwise, fillAmount, and Graphic's.
  void Load(const DescReader& r) override;

 protected:
  void Awake() override;

 private:
  eng::Rect DrawRect() const;
  void DrawSimple(UiDrawContext& ctx, const eng::Rect& r, eng::Color c);
  void DrawSliced(UiDrawContext& ctx, const eng::Rect& r, eng::Color c);
  void DrawFilled(UiDrawContext& ctx, const eng::Rect& r, eng::Color c);
  void Emit(UiDrawContext& ctx);

  SpritePtr sprite_;
  std::string spriteName_;
  ImageType type_ = ImageType::Simple;
  bool preserveAspect_ = false;
  bool fillCenter_ = true;
  FillMethod fillMethod_ = FillMethod::Radial360;
  int fillOrigin_ = 0;
  bool fillClockwise_ = true;
  float fillAmount_ = 1;
};

}  // namespace eng
