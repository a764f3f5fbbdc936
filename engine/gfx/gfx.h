#pragma once
// The drawing layer every renderer of the engine goes through: textures, sprites and atlases,
// and batched geometry on SDL's renderer (SDL_RenderGeometry for quads and strips).
//
// Coordinates here are render pixels, origin at the top left, y down. Cameras and canvases
// convert from world and canvas units before they draw.
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"

// Only named here: <SDL.h> is left to the files that call SDL.
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Vertex;

namespace eng {

/// A picture decoded off the main thread: the surface, or why there is none.
struct DecodedPicture {
  SDL_Surface* surface = nullptr;
  std::string error;
};

/// A texture owned by the engine (destroyed with the last reference).
class Texture {
 public:
  Texture(SDL_Texture* t, int w, int h, std::string name) : tex_(t), w_(w), h_(h), name_(std::move(name)) {}
  /// A texture of `w` x `h` whose picture a worker is still decoding: it is made on `renderer`
  /// at its first use (Sdl), after waiting for the decode if that has not ended. A decode that
  /// fails, or gives another size, is logged then and leaves no texture.
  Texture(SDL_Renderer* renderer, std::future<DecodedPicture> decoding, int w, int h, std::string name);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  /// The SDL texture; null when there is none.
  SDL_Texture* Sdl() const;
  int Width() const { return w_; }
  int Height() const { return h_; }
  const std::string& Name() const { return name_; }

 private:
  struct Decoding {
    SDL_Renderer* renderer = nullptr;
    std::future<DecodedPicture> picture;
  };
  void Finish() const;

  mutable SDL_Texture* tex_ = nullptr;
  mutable std::unique_ptr<Decoding> decoding_;
  int w_ = 0, h_ = 0;
  std::string name_;
};
using TexturePtr = std::shared_ptr<Texture>;

/// A region of a texture with a pivot, a size in world units and optional 9-slice borders.
struct Sprite {
  std::string name;
  TexturePtr texture;
  Rect rect;                  ///< pixels in the texture, origin top left
  Vec2 pivot{0.5f, 0.5f};     ///< 0..1 of the rect, (0, 0) = bottom left
  float pixelsPerUnit = 100;  ///< world size = rect size / pixelsPerUnit
  Rect border;                ///< 9-slice borders in pixels: x = left, y = bottom, w = right, h = top
  Vec2 WorldSize() const { return {rect.w / pixelsPerUnit, rect.h / pixelsPerUnit}; }
  bool HasBorder() const { return border.x > 0 || border.y > 0 || border.w > 0 || border.h > 0; }
};
using SpritePtr = std::shared_ptr<const Sprite>;

/// Sprites packed into one texture. The description lists each sprite:
///   { "texture": "icons.png", "pixelsPerUnit": 100,
///     "sprites": { "star": { "rect": [0, 0, 64, 64], "pivot": [0.5, 0.5], "border": [0,0,0,0] } } }
class SpriteAtlas {
 public:
  SpriteAtlas(std::string name, TexturePtr texture) : name_(std::move(name)), texture_(std::move(texture)) {}
  const std::string& Name() const { return name_; }
  SpritePtr Get(const std::string& sprite) const;
  std::vector<std::string> Names() const;
  void Add(Sprite s);
  const TexturePtr& GetTexture() const { return texture_; }

 private:
  std::string name_;
  TexturePtr texture_;
  std::map<std::string, SpritePtr> sprites_;
};
using AtlasPtr = std::shared_ptr<SpriteAtlas>;

/// One vertex of batched geometry: render pixels, colour, texture coordinates 0..1.
struct Vertex {
  Vec2 pos;
  Color color;
  Vec2 uv;
};

enum class BlendMode { Alpha, Additive };

class Gfx {
 public:
  /// Draws into `renderer` (not owned). Render size is the renderer's output size.
  explicit Gfx(SDL_Renderer* renderer);
  ~Gfx();
  Gfx(const Gfx&) = delete;
  Gfx& operator=(const Gfx&) = delete;

  SDL_Renderer* Renderer() const { return renderer_; }
  /// Render size in pixels: the size set with SetSize, else the renderer's output size.
  Vec2 Size() const;
  /// Fixes the render size (when drawing into a target texture of that size).
  void SetSize(Vec2 size) { size_ = size; }

  // --- resources
  TexturePtr TextureFromSurface(SDL_Surface* surface, const std::string& name, bool linear = true);
  /// PNG or JPEG bytes; nullptr with an error for anything else.
  TexturePtr TextureFromBytes(const std::string& bytes, const std::string& name);
  TexturePtr TextureFromFile(const std::string& path);
  /// A 1x1 white texture, for untextured shapes.
  const TexturePtr& White() const { return white_; }
  /// A white circle (soft edge) used for dots and particles.
  const TexturePtr& Circle() const { return circle_; }
  /// An atlas from its description text; texture bytes are read through `readFile(name)`. A PNG
  /// texture is decoded on a worker while the atlas is already in use: its sprites know their
  /// rectangles at once, and the picture is waited for only when it is first drawn.
  AtlasPtr AtlasFromJson(const std::string& name, const std::string& json,
                         const std::function<std::optional<std::string>(const std::string&)>& readFile);
  /// A sprite covering a whole texture.
  static SpritePtr WholeSprite(const TexturePtr& t, float pixelsPerUnit = 100);

  // --- drawing (batched: consecutive draws with the same texture, blend and clip go together)
  void Clear(Color c);
  void DrawTriangles(const TexturePtr& tex, const Vertex* v, int count, BlendMode blend = BlendMode::Alpha);
  /// A quad: corners in order top-left, top-right, bottom-right, bottom-left, with the texture
  /// region `uv` (0..1; x, y = top left).
  void DrawQuad(const TexturePtr& tex, const Vec2 corners[4], Rect uv, Color color,
                BlendMode blend = BlendMode::Alpha);
  void DrawRect(Rect r, Color color);
  /// Clip rectangle in render pixels; nested clips intersect.
  void PushClip(Rect r);
  void PopClip();
  /// Sends what is batched to SDL.
  void Flush();
  /// Number of SDL geometry calls since the last ResetStats (benchmarks read it).
  int DrawCalls() const { return drawCalls_; }
  void ResetStats() { drawCalls_ = 0; }
  /// The rendered picture (after Flush) as an RGBA surface; caller frees.
  SDL_Surface* ReadPixels();
  /// Writes the rendered picture to a PNG file as a whole (eng::WriteWholeFile). False (logged,
  /// the reason also in `error` when given) when it cannot be encoded or written.
  bool SavePng(const std::string& path, std::string* error = nullptr);

 private:
  void Apply();
  SDL_Renderer* renderer_ = nullptr;
  TexturePtr white_, circle_;
  std::vector<SDL_Vertex> batch_;
  SDL_Texture* batchTex_ = nullptr;
  BlendMode batchBlend_ = BlendMode::Alpha;
  std::vector<Rect> clips_;
  int drawCalls_ = 0;
  Vec2 size_{0, 0};
};

}  // namespace eng
