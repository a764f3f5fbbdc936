#pragma once
// Geometry of wide polylines (line and trail renderers): miter joins that fall back to a bevel
// at sharp turns, width and colour per point, and textures repeated along and across the strip.
//
// SDL clamps texture coordinates, so a repeated texture cannot be drawn with u beyond 0..1: the
// strip is cut at every integer u (and v) and each piece maps its own fractional range.
#include <vector>

#include "engine/core/object.h"
#include "engine/gfx/gfx.h"

namespace eng {

struct StripPoint {
  Vec2 pos;             ///< world units
  float halfWidth = 0;  ///< world units
  eng::Color color;
  float u = 0;  ///< texture coordinate along the strip before scale and offset
};

struct StripMaterial {
  TexturePtr texture;   ///< nullptr: untextured (Gfx's white), no cutting needed
  Rect uv{0, 0, 1, 1};  ///< the sprite's region of `texture`, 0..1, origin top left
  Vec2 scale{1, 1};     ///< u' = u * scale.x + offset.x; v' = v * scale.y + offset.y (v 0..1 across)
  Vec2 offset{0, 0};
  BlendMode blend = BlendMode::Alpha;
};

class StripBuilder {
 public:
  /// Most pieces one strip may be cut into; beyond that Build fails rather than stall the frame.
  static constexpr int kMaxPieces = 20000;
  /// A join turns into a bevel once the miter would be longer than this many half widths.
  static constexpr float kMiterLimit = 2.0f;

  /// Fill these, then Build. For a closed strip the last point repeats the first one.
  std::vector<StripPoint>& Points() { return points_; }

  /// Appends triangles (render pixels through `toPixels`) to `out`. `closed` joins the last
  /// segment to the first (needs three distinct corners, else the strip stays open). Returns
  /// false, appending nothing, when the texture repeats more than kMaxPieces times.
  bool Build(bool closed, const StripMaterial& material, const Affine& toPixels, std::vector<Vertex>& out);

 private:
  struct Section {
    Vec2 left, right;
    eng::Color color;
    float u = 0;
  };
  void AddSection(const StripPoint& p, Vec2 offset);
  void AddJoin(const StripPoint& p, Vec2 nIn, Vec2 nOut, bool incomingOnly);
  bool EmitQuad(const Section& a, const Section& b, const StripMaterial& m, const Affine& toPixels,
                std::vector<Vertex>& out, int& pieces);

  std::vector<StripPoint> points_;
  std::vector<StripPoint> distinct_;
  std::vector<Section> sections_;
  std::vector<float> cutsU_, cutsV_;
};

}  // namespace eng
