/*
 * Logs the drawing calls made on one SDL renderer into a DrawList and, on request, keeps copies of
 * the surfaces that textures are made from. BeginRecording picks the renderer, the wrappers then
 * append an op for each call the list can hold, and EndRecording hands the list over. Each wrapper
 * still forwards to SDL, so the picture is drawn as usual while it is recorded. All of them share
 * the one Recorder behind R(), which has no lock, so the calls must come from one thread.
 */
#include "bench/showcase/draw_recorder.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace bench {

namespace {

// What SDL will apply to a texture when it is drawn. These defaults are what an op without a
// texture gets, since State asks SDL nothing for a null one.
struct TextureState {
  SDL_Color mod{255, 255, 255, 255};
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
};

struct Recorder {
  bool keepSurfaces = false;
  // Owned copies, keyed by texture address. They do not depend on a recording: they last until the
  // texture is destroyed or keeping is switched off.
  std::unordered_map<SDL_Texture*, SDL_Surface*> surfaces;
  SDL_Renderer* target = nullptr;  // recording while set
  SDL_Color drawColor{0, 0, 0, 255};
  // Valid for one recording only. Outside it the setters are not followed, so old entries would be
  // stale; both BeginRecording and EndRecording clear the map.
  std::unordered_map<SDL_Texture*, TextureState> states;
  DrawList list;

  // The first test keeps a null renderer from matching the null target when nothing is being
  // recorded.
  bool Records(SDL_Renderer* r) const { return target && r == target; }

  // The state a texture had before the recording touched it is read from SDL once.
  TextureState& State(SDL_Texture* t) {
    auto it = states.find(t);
    if (it != states.end()) return it->second;
    TextureState s;
    if (t) {
      SDL_GetTextureColorMod(t, &s.mod.r, &s.mod.g, &s.mod.b);
      SDL_GetTextureAlphaMod(t, &s.mod.a);
      SDL_GetTextureBlendMode(t, &s.blend);
    }
    // The reference stays good when the map grows later, as unordered_map does not move its
    // elements.
    return states.emplace(t, s).first->second;
  }

  // Copies the texture's state into the op by value, so a colour or blend change made later in the
  // frame leaves earlier ops as they were drawn.
  DrawOp Textured(DrawOp::Kind kind, SDL_Texture* t) {
    DrawOp op;
    op.kind = kind;
    op.texture = t;
    const TextureState& s = State(t);
    op.color = s.mod;
    op.blend = s.blend;
    return op;
  }

  void FreeSurfaces() {
    for (auto& [t, s] : surfaces) SDL_FreeSurface(s);
    surfaces.clear();
  }
};

// Never destroyed: SDL calls (and so the wrappers) still come from other objects' destructors at
// exit.
Recorder& R() {
  static Recorder& r = *new Recorder;
  return r;
}

}  // namespace

int DrawList::Count(DrawOp::Kind kind) const {
  return static_cast<int>(
      std::count_if(ops.begin(), ops.end(), [&](const DrawOp& o) { return o.kind == kind; }));
}

// Distinct textures in the order of first use; clears, clips and untextured geometry carry none
// and are skipped.
std::vector<SDL_Texture*> DrawList::Textures() const {
  std::vector<SDL_Texture*> out;
  for (const DrawOp& o : ops)
    if (o.texture && std::find(out.begin(), out.end(), o.texture) == out.end()) out.push_back(o.texture);
  return out;
}

// Switch this on before the textures are created, since copies are made only at creation.
// Switching it off frees every copy, and pointers obtained from KeptSurface dangle.
void KeepTextureSurfaces(bool on) {
  Recorder& r = R();
  r.keepSurfaces = on;
  if (!on) r.FreeSurfaces();
}

// The recorder keeps ownership, so the caller must not free the result. It is null for a texture
// made while keeping was off or by another SDL function.
SDL_Surface* KeptSurface(SDL_Texture* texture) {
  auto it = R().surfaces.find(texture);
  return it == R().surfaces.end() ? nullptr : it->second;
}

void BeginRecording(SDL_Renderer* renderer) {
  Recorder& r = R();
  r.list = {};
  r.states.clear();
  r.target = renderer;
  // The colour may have been set before recording began, and a clear that comes first needs it.
  SDL_GetRenderDrawColor(renderer, &r.drawColor.r, &r.drawColor.g, &r.drawColor.b, &r.drawColor.a);
}

DrawList EndRecording() {
  Recorder& r = R();
  r.target = nullptr;
  r.states.clear();
  // Leaves an empty list behind, so a second call without a new BeginRecording returns no ops.
  return std::exchange(r.list, {});
}

}  // namespace bench

using bench::DrawOp;
using bench::R;

// Link-time wrappers (see CMakeLists.txt): every call the engine makes to these SDL functions
// lands here first.
extern "C" {

// The linker sends the engine's calls here and resolves the __real_ name to SDL's own function.
// The surface is duplicated because the caller may free or change it once the texture exists.
SDL_Texture* __wrap_SDL_CreateTextureFromSurface(SDL_Renderer* renderer, SDL_Surface* surface) {
  SDL_Texture* t = __real_SDL_CreateTextureFromSurface(renderer, surface);
  auto& r = R();
  if (t && surface && r.keepSurfaces) {
    if (SDL_Surface* copy = SDL_DuplicateSurface(surface)) {
      auto [it, added] = r.surfaces.emplace(t, copy);
      // emplace does not overwrite. An address can still be present if its texture was freed
      // inside SDL, for instance along with its renderer, so the old copy is swapped for the new
      // one.
      if (!added) {
        SDL_FreeSurface(it->second);
        it->second = copy;
      }
    }
  }
  return t;
}

void __wrap_SDL_DestroyTexture(SDL_Texture* texture) {
  auto& r = R();
  // The address may come back for another texture: forget this one's picture and state.
  if (auto it = r.surfaces.find(texture); it != r.surfaces.end()) {
    SDL_FreeSurface(it->second);
    r.surfaces.erase(it);
  }
  r.states.erase(texture);
  __real_SDL_DestroyTexture(texture);
}

int __wrap_SDL_SetRenderDrawColor(SDL_Renderer* renderer, Uint8 red, Uint8 green, Uint8 blue, Uint8 alpha) {
  auto& r = R();
  if (r.Records(renderer)) r.drawColor = {red, green, blue, alpha};
  return __real_SDL_SetRenderDrawColor(renderer, red, green, blue, alpha);
}

int __wrap_SDL_RenderClear(SDL_Renderer* renderer) {
  auto& r = R();
  if (r.Records(renderer)) {
    DrawOp op;
    op.kind = DrawOp::Kind::Clear;
    op.color = r.drawColor;
    r.list.ops.push_back(op);
  }
  return __real_SDL_RenderClear(renderer);
}

int __wrap_SDL_RenderSetClipRect(SDL_Renderer* renderer, const SDL_Rect* rect) {
  auto& r = R();
  if (r.Records(renderer)) {
    DrawOp op;
    op.kind = DrawOp::Kind::Clip;
    // A null rectangle switches clipping off, which is recorded as a clip op without a rectangle.
    op.hasRect = rect != nullptr;
    if (rect) op.rect = *rect;
    r.list.ops.push_back(op);
  }
  return __real_SDL_RenderSetClipRect(renderer, rect);
}

int __wrap_SDL_SetTextureColorMod(SDL_Texture* texture, Uint8 red, Uint8 green, Uint8 blue) {
  auto& r = R();
  // The texture setters name no renderer, so any texture is followed while a recording runs. They
  // add no op; the values enter the list with the next draw.
  if (r.target) {
    // State must run before SDL is changed, so that the parts not set here are the old ones: with
    // alpha at 128, a first call with 255, 0, 0 gives 255, 0, 0, 128.
    SDL_Color& m = r.State(texture).mod;
    m.r = red;
    m.g = green;
    m.b = blue;
  }
  return __real_SDL_SetTextureColorMod(texture, red, green, blue);
}

int __wrap_SDL_SetTextureAlphaMod(SDL_Texture* texture, Uint8 alpha) {
  auto& r = R();
  if (r.target) r.State(texture).mod.a = alpha;
  return __real_SDL_SetTextureAlphaMod(texture, alpha);
}

int __wrap_SDL_SetTextureBlendMode(SDL_Texture* texture, SDL_BlendMode blend) {
  auto& r = R();
  if (r.target) r.State(texture).blend = blend;
  return __real_SDL_SetTextureBlendMode(texture, blend);
}

int __wrap_SDL_RenderCopyExF(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* src,
                             const SDL_FRect* dst, double angle, const SDL_FPoint* center,
                             SDL_RendererFlip flip) {
  auto& r = R();
  if (r.Records(renderer)) {
    DrawOp op = r.Textured(DrawOp::Kind::Copy, texture);
    // Null arguments have their own meaning in SDL (whole texture, whole target, centre of the
    // destination), so the flags keep them apart from zero values.
    op.hasSrc = src != nullptr;
    if (src) op.src = *src;
    op.hasDst = dst != nullptr;
    if (dst) op.dst = *dst;
    op.hasCenter = center != nullptr;
    if (center) op.center = *center;
    op.angle = angle;
    op.flip = flip;
    r.list.ops.push_back(op);
  }
  return __real_SDL_RenderCopyExF(renderer, texture, src, dst, angle, center, flip);
}

int __wrap_SDL_RenderGeometry(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Vertex* vertices,
                              int numVertices, const int* indices, int numIndices) {
  auto& r = R();
  if (r.Records(renderer) && vertices && numVertices > 0) {
    DrawOp op = r.Textured(DrawOp::Kind::Geometry, texture);
    // All calls share one vertex and one index array. After a call with 4 vertices and 6 indices,
    // the next op has firstVertex 4 and firstIndex 6.
    op.firstVertex = static_cast<int>(r.list.vertices.size());
    op.vertexCount = numVertices;
    r.list.vertices.insert(r.list.vertices.end(), vertices, vertices + numVertices);
    if (indices && numIndices > 0) {
      op.firstIndex = static_cast<int>(r.list.indices.size());
      op.indexCount = numIndices;
      // Indices are stored as passed, counted from the call's own first vertex: index 0 of an op
      // with firstVertex 4 means vertex 4 of the list.
      r.list.indices.insert(r.list.indices.end(), indices, indices + numIndices);
    }
    r.list.ops.push_back(op);
  }
  return __real_SDL_RenderGeometry(renderer, texture, vertices, numVertices, indices, numIndices);
}

// Calls the draw list cannot hold: counted, so a replay that would differ says so.
int __real_SDL_RenderCopy(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_Rect*);
int __real_SDL_RenderCopyF(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_FRect*);
int __real_SDL_RenderCopyEx(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_Rect*, double,
                            const SDL_Point*, SDL_RendererFlip);
int __real_SDL_RenderFillRect(SDL_Renderer*, const SDL_Rect*);
int __real_SDL_RenderFillRectF(SDL_Renderer*, const SDL_FRect*);
int __real_SDL_RenderGeometryRaw(SDL_Renderer*, SDL_Texture*, const float*, int, const SDL_Color*, int,
                                 const float*, int, int, const void*, int, int);
int __real_SDL_SetRenderDrawBlendMode(SDL_Renderer*, SDL_BlendMode);
int __real_SDL_RenderSetViewport(SDL_Renderer*, const SDL_Rect*);
int __real_SDL_RenderSetScale(SDL_Renderer*, float, float);
int __real_SDL_SetRenderTarget(SDL_Renderer*, SDL_Texture*);

// Counts calls, not effects: setting a viewport or blend mode that is already in force counts too.
static void Unrecorded(SDL_Renderer* renderer) {
  if (R().Records(renderer)) R().list.unrecorded++;
}

int __wrap_SDL_RenderCopy(SDL_Renderer* renderer, SDL_Texture* t, const SDL_Rect* s, const SDL_Rect* d) {
  Unrecorded(renderer);
  return __real_SDL_RenderCopy(renderer, t, s, d);
}
int __wrap_SDL_RenderCopyF(SDL_Renderer* renderer, SDL_Texture* t, const SDL_Rect* s, const SDL_FRect* d) {
  Unrecorded(renderer);
  return __real_SDL_RenderCopyF(renderer, t, s, d);
}
int __wrap_SDL_RenderCopyEx(SDL_Renderer* renderer, SDL_Texture* t, const SDL_Rect* s, const SDL_Rect* d,
                            double angle, const SDL_Point* c, SDL_RendererFlip flip) {
  Unrecorded(renderer);
  return __real_SDL_RenderCopyEx(renderer, t, s, d, angle, c, flip);
}
int __wrap_SDL_RenderFillRect(SDL_Renderer* renderer, const SDL_Rect* rect) {
  Unrecorded(renderer);
  return __real_SDL_RenderFillRect(renderer, rect);
}
int __wrap_SDL_RenderFillRectF(SDL_Renderer* renderer, const SDL_FRect* rect) {
  Unrecorded(renderer);
  return __real_SDL_RenderFillRectF(renderer, rect);
}
int __wrap_SDL_RenderGeometryRaw(SDL_Renderer* renderer, SDL_Texture* t, const float* xy, int xyStride,
                                 const SDL_Color* color, int colorStride, const float* uv, int uvStride,
                                 int numVertices, const void* indices, int numIndices, int sizeIndices) {
  Unrecorded(renderer);
  return __real_SDL_RenderGeometryRaw(renderer, t, xy, xyStride, color, colorStride, uv, uvStride,
                                      numVertices, indices, numIndices, sizeIndices);
}
int __wrap_SDL_SetRenderDrawBlendMode(SDL_Renderer* renderer, SDL_BlendMode blend) {
  Unrecorded(renderer);
  return __real_SDL_SetRenderDrawBlendMode(renderer, blend);
}
// Ops hold coordinates as the caller passed them, so under another viewport or scale the same
// numbers land elsewhere.
int __wrap_SDL_RenderSetViewport(SDL_Renderer* renderer, const SDL_Rect* rect) {
  Unrecorded(renderer);
  return __real_SDL_RenderSetViewport(renderer, rect);
}
int __wrap_SDL_RenderSetScale(SDL_Renderer* renderer, float x, float y) {
  Unrecorded(renderer);
  return __real_SDL_RenderSetScale(renderer, x, y);
}
// Ops recorded after this do not say which target they were drawn to; only the count shows that it
// was switched.
int __wrap_SDL_SetRenderTarget(SDL_Renderer* renderer, SDL_Texture* texture) {
  Unrecorded(renderer);
  return __real_SDL_SetRenderTarget(renderer, texture);
}

}  // extern "C"
