#pragma once
// Draws the world: every active camera in depth order, and in each the active renderers its
// culling mask sees, back to front. Also advances animation clips once a frame (Animate), after
// LateUpdate and before drawing, so clips have the last word over scripts.
//
// The engine owns one RenderSystem and offers it as a world service; cameras read the render
// size from it. The lists it sorts are kept between frames, so a frame allocates (almost) nothing.
#include <vector>

#include "engine/core/object.h"
#include "engine/gfx/gfx.h"

namespace eng {

class World;
class Camera;
class Renderer;
class AnimationBase;

/// How textured rectangles (sprites, particles) reach SDL.
enum class RectCopy {
  Auto,    ///< copies on SDL's software renderer, which fills them far faster than triangles
  Always,  ///< SDL_RenderCopyExF whenever the quad is an unskewed rectangle
  Never,   ///< always Gfx's batched triangles (one call for many sprites on GPU renderers)
};

class RenderSystem {
 public:
  /// Draws every active camera (ascending depth, then tree order): clears as the camera asks,
  /// clips to its viewport, draws every renderer on a layer it sees sorted by (sorting order
  /// ascending, world z descending, tree order) and flushes. Without cameras nothing is drawn.
  void Draw(World& world, Gfx& gfx);
  /// Advances every playing Animation and Animator of active objects to the world's game time
  /// and applies the sampled values. Call once a frame after World::LateUpdate.
  void Animate(World& world);

  /// Render size cameras use between frames: the size set here, else the size of the last Draw.
  Vec2 RenderSize() const { return fixedSize_.x > 0 ? fixedSize_ : lastSize_; }
  /// Fixes the render size (tests and tools); {0, 0} goes back to Gfx::Size().
  void SetRenderSize(Vec2 size) { fixedSize_ = size; }

  RectCopy GetRectCopy() const { return rectCopy_; }
  void SetRectCopy(RectCopy mode) { rectCopy_ = mode; }

  /// Renderers drawn by the last Draw, counted once per camera that drew them.
  int DrawnRenderers() const { return drawn_; }

 private:
  struct Item {
    Renderer* renderer = nullptr;
    Affine world;
    int order = 0;
    float z = 0;
    int layer = 0;
    int treeIndex = 0;
  };
  // Gathers renderers and cameras (forDraw) or animations, in tree order.
  void Collect(World& world, bool forDraw);

  RectCopy rectCopy_ = RectCopy::Auto;
  SDL_Renderer* probed_ = nullptr;  // renderer whose kind was looked up
  bool software_ = false;
  Vec2 fixedSize_{0, 0};
  Vec2 lastSize_{1, 1};
  int drawn_ = 0;
  struct Frame {
    const GameObject* object = nullptr;
    Affine world;
  };
  std::vector<Frame> stack_;
  std::vector<Item> items_;
  std::vector<Camera*> cameras_;
  std::vector<AnimationBase*> animations_;
};

}  // namespace eng
