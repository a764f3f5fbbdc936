#pragma once
// Records what the engine hands to SDL during one frame, so a bare SDL loop can draw the very same
// picture without the engine.
//
// The SDL calls the engine makes are wrapped at link time (-Wl,--wrap, see CMakeLists.txt). Outside
// a recording the wrappers only forward; while recording they note every clear, clip, copy and
// geometry call made on one renderer, with the texture state (colour and alpha modulation, blend
// mode) each draw was made with. While surfaces are kept, every texture created from a surface
// leaves a copy of that surface behind, so the bare loop can own the same textures on its own
// renderer.
#include <SDL.h>

#include <vector>

namespace bench {

/// One draw call as the bare loop replays it.
struct DrawOp {
  enum class Kind { Clear, Clip, Copy, Geometry };
  Kind kind = Kind::Clear;
  SDL_Texture* texture = nullptr;       ///< the engine's texture (Copy, Geometry)
  SDL_Color color{255, 255, 255, 255};  ///< Clear: the colour; else the texture's colour and alpha mod
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  // Clip: hasRect false means no clip.
  bool hasRect = false;
  SDL_Rect rect{0, 0, 0, 0};
  // Copy (SDL_RenderCopyExF).
  bool hasSrc = false, hasDst = false, hasCenter = false;
  SDL_Rect src{0, 0, 0, 0};
  SDL_FRect dst{0, 0, 0, 0};
  SDL_FPoint center{0, 0};
  double angle = 0;
  SDL_RendererFlip flip = SDL_FLIP_NONE;
  // Geometry (SDL_RenderGeometry): ranges in DrawList::vertices and DrawList::indices.
  int firstVertex = 0, vertexCount = 0;
  int firstIndex = 0, indexCount = 0;
};

/// Everything one renderer received during a recording, in order.
struct DrawList {
  std::vector<DrawOp> ops;
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  /// Draw calls of a kind the list does not hold (filled rects, plain copies, raw geometry,
  /// viewport or scale changes...). Anything above 0 means a replay would not match.
  int unrecorded = 0;

  int Count(DrawOp::Kind kind) const;
  /// The distinct textures the ops draw with, in first-use order.
  std::vector<SDL_Texture*> Textures() const;
};

/// Starts (or stops) keeping a copy of the surface of every texture made with
/// SDL_CreateTextureFromSurface. Stopping frees every kept copy.
void KeepTextureSurfaces(bool on);
/// The surface `texture` was made from, while surfaces are kept; nullptr if unknown.
SDL_Surface* KeptSurface(SDL_Texture* texture);

/// Starts recording the draws made on `renderer` (other renderers are ignored).
void BeginRecording(SDL_Renderer* renderer);
/// Stops recording and hands over what was recorded.
DrawList EndRecording();

}  // namespace bench

// The real SDL entry points behind the wrappers: the bare loop calls these, so it pays for nothing
// but SDL.
extern "C" {
SDL_Texture* __real_SDL_CreateTextureFromSurface(SDL_Renderer* renderer, SDL_Surface* surface);
void __real_SDL_DestroyTexture(SDL_Texture* texture);
int __real_SDL_SetRenderDrawColor(SDL_Renderer* renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a);
int __real_SDL_RenderClear(SDL_Renderer* renderer);
int __real_SDL_RenderSetClipRect(SDL_Renderer* renderer, const SDL_Rect* rect);
int __real_SDL_SetTextureColorMod(SDL_Texture* texture, Uint8 r, Uint8 g, Uint8 b);
int __real_SDL_SetTextureAlphaMod(SDL_Texture* texture, Uint8 a);
int __real_SDL_SetTextureBlendMode(SDL_Texture* texture, SDL_BlendMode blend);
int __real_SDL_RenderCopyExF(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* src,
                             const SDL_FRect* dst, double angle, const SDL_FPoint* center,
                             SDL_RendererFlip flip);
int __real_SDL_RenderGeometry(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Vertex* vertices,
                              int numVertices, const int* indices, int numIndices);
}
