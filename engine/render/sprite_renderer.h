#pragma once
// Draws a sprite at its object: the sprite's pivot sits on the object's position, its size is
// the sprite's pixels / pixelsPerUnit (simple) or `size` world units with the borders kept
// (sliced, 9-slice from the sprite's border).
//
//   { "type": "SpriteRenderer", "sprite": "Atlas/sprite", "color": "#FFFFFF",
//     "flipX": false, "flipY": false, "sortingOrder": 0,
//     "drawMode": "simple" | "sliced", "size": [1, 1] }
#include <string>

#include "engine/render/color_target.h"
#include "engine/render/renderer.h"

namespace eng {

enum class SpriteDrawMode { Simple, Sliced };

class SpriteRenderer : public Renderer, public IColorTarget {
 public:
  /// The sprite drawn; nullptr draws nothing.
  const SpritePtr& Sprite() const { return sprite_; }
  void SetSprite(SpritePtr sprite);
  /// Looks `ref` ("Atlas/sprite") up in the world's SpriteLibrary (missing: logged once, nothing
  /// drawn). Before the component wakes, only the name is kept.
  void SetSpriteName(const std::string& ref);
  /// The reference it was given, else the sprite's own name ("" without a sprite).
  std::string SpriteName() const;

  /// Multiplies the sprite's pixels (default white).
  eng::Color Color() const override { return color_; }
  void SetColor(eng::Color c) override { color_ = c; }
  /// Mirrors about the pivot.
  bool FlipX() const { return flipX_; }
  void SetFlipX(bool f) { flipX_ = f; }
  bool FlipY() const { return flipY_; }
  void SetFlipY(bool f) { flipY_ = f; }
  SpriteDrawMode DrawMode() const { return drawMode_; }
  void SetDrawMode(SpriteDrawMode m) { drawMode_ = m; }
  /// World size in sliced mode (default {1, 1}).
  Vec2 Size() const { return size_; }
  void SetSize(Vec2 s) { size_ = s; }

  /// Local size as drawn: the sprite's world size (simple) or Size() (sliced); {0, 0} without a sprite.
  Vec2 DrawnSize() const;

  void Render(const RenderContext& ctx, const Affine& world) override;
  void Load(const DescReader& r) override;

 protected:
  void Awake() override;

 private:
  void Quad(const RenderContext& ctx, const Affine& toPixels, float x0, float y0, float x1, float y1, Rect uv,
            bool wholePixels = false);

  SpritePtr sprite_;
  std::string spriteName_;
  eng::Color color_;
  bool flipX_ = false, flipY_ = false;
  SpriteDrawMode drawMode_ = SpriteDrawMode::Simple;
  Vec2 size_{1, 1};
  bool awake_ = false;
};

}  // namespace eng
