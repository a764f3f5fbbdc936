#pragma once
// The screen system: lays out every active canvas and draws it over the world, and answers the
// event system's hit tests. The engine owns one and offers it as a world service
// (world.SetService<UiSystem>(&ui)); components find fonts, the text cache and the render size
// through it.
//
// Per frame: Layout places every rectangle (fitters and layout groups included) and records the
// drawing order; Draw lays out again (so what is drawn is never stale) and draws canvases in
// sortingOrder (ties in tree order), graphics in tree order, with masks as clip rectangles and
// canvas-group alpha. The whole tree is laid out each time; text is measured and rendered only
// when it changes (labels keep their measurements, the text cache keeps the textures).
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/gfx/gfx.h"
#include "engine/ui/event_system.h"

namespace eng {

class World;
class Canvas;
class Graphic;
class RectTransform;
class FontLibrary;
class TextCache;

class UiSystem {
 public:
  UiSystem() = default;
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  /// The picture's size in pixels (default 1080 x 1920); Draw takes it from the Gfx.
  void SetRenderSize(Vec2 size);
  Vec2 RenderSize() const { return renderSize_; }

  /// The part of the picture free of notches and rounded corners, in render pixels with the
  /// origin at the top left (like the rest of the engine). The whole picture unless set.
  Rect SafeArea() const;
  void SetSafeArea(Rect area);
  void ClearSafeArea() { hasSafeArea_ = false; }

  /// Fonts and the texture cache labels draw with (not owned; both must outlive the system).
  void SetText(FontLibrary* fonts, TextCache* cache) {
    fonts_ = fonts;
    texts_ = cache;
  }
  FontLibrary* Fonts() const { return fonts_; }
  TextCache* Texts() const { return texts_; }

  /// Places every rectangle of every active canvas of `world`.
  void Layout(World& world);
  /// Lays out for the Gfx's render size, then draws every active canvas.
  void Draw(World& world, Gfx& gfx);
  /// The hits at a render-pixel point, topmost first (see EventSystem::RaycastAll).
  void Raycast(World& world, Vec2 position, std::vector<RaycastResult>& out);

  /// Graphics drawn by the last Draw.
  int DrawnCount() const { return drawn_; }
  /// Graphics in drawing order as of the last layout.
  int GraphicCount() const { return static_cast<int>(items_.size()); }

 private:
  struct Item {
    Graphic* graphic = nullptr;
    Affine screen;  // local canvas units to render pixels
    Rect clip;
    bool clipped = false;
    float alpha = 1;
    bool blocks = true;
    int order = 0;
    float scale = 1;
  };
  struct State {
    Rect clip;
    bool clipped = false;
    float alpha = 1;
    bool blocks = true;
    int order = 0;
    float scale = 1;
  };
  struct CanvasEntry {
    Canvas* canvas = nullptr;
    std::vector<int> key;  // tree position: root index, then sibling indices
  };

  void Visit(GameObject& o, RectTransform* rt, const Rect& parentRect, const Affine& parentWorld, State st,
             bool rootCanvas);
  void ApplySafeArea(RectTransform& rt) const;

  Vec2 renderSize_{1080, 1920};
  Rect safeArea_;
  bool hasSafeArea_ = false;
  FontLibrary* fonts_ = nullptr;
  TextCache* texts_ = nullptr;
  std::vector<Item> items_;
  std::vector<CanvasEntry> canvases_;
  std::vector<GameObject*> roots_;
  std::vector<Vertex> vertices_;
  Affine flip_;
  int drawn_ = 0;
};

}  // namespace eng
