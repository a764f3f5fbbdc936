/*
 * Turns encoded pictures into SDL textures, cuts them into named sprites, and gathers triangles
 * into batches for SDL's renderer. Bytes are decoded to a surface, uploaded and wrapped in a
 * Texture; a PNG atlas instead hands its decode to a background task, and the upload waits for the
 * first Sdl() call. Quads and rectangles end up in DrawTriangles, which appends to a single
 * pending batch. Clearing, changing the clip, reading pixels or switching texture or blend mode
 * flushes that batch first, so drawing order is kept. Vertices added last stay pending until the
 * next Flush.
 */
#include "engine/gfx/gfx.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/background.h"
#include "engine/core/json_depth.h"
#include "engine/core/log.h"
#include "engine/core/whole_file.h"
#include "engine/gfx/image_library.h"

namespace eng {

Texture::Texture(SDL_Renderer* renderer, std::future<DecodedPicture> decoding, int w, int h, std::string name)
    : decoding_(std::make_unique<Decoding>(Decoding{renderer, std::move(decoding)})),
      w_(w),
      h_(h),
      name_(std::move(name)) {}

Texture::~Texture() {
  // A texture that was never drawn still owns its decode. get() waits for the worker to end, then
  // the surface is freed here because Finish never took it; a failed decode gives null, which
  // SDL_FreeSurface accepts.
  if (decoding_ && decoding_->picture.valid()) SDL_FreeSurface(decoding_->picture.get().surface);
  if (tex_) SDL_DestroyTexture(tex_);
}

SDL_Texture* Texture::Sdl() const {
  if (decoding_) Finish();
  return tex_;
}

void Texture::Finish() const {
  // Moving the state out empties decoding_ before anything can fail, so the decode is collected
  // once. After a failure, later Sdl() calls return null without waiting or logging again.
  std::unique_ptr<Decoding> d = std::move(decoding_);
  DecodedPicture picture = d->picture.get();
  SDL_Surface* surface = picture.surface;
  if (!surface) {
    LogError("'" + name_ + "' is not a picture: " + picture.error);
    return;
  }
  // Width() and Height() have reported the header's size since construction, and sprite rectangles
  // rely on it, so a picture of another size is refused rather than drawn from the wrong places.
  if (surface->w != w_ || surface->h != h_) {
    LogError("'" + name_ + "' is " + std::to_string(surface->w) + "x" + std::to_string(surface->h) +
             " but its header says " + std::to_string(w_) + "x" + std::to_string(h_));
  } else {
    // SDL reads this hint when a texture is created, so it must be set before the next call. An
    // earlier TextureFromSurface may have left it at "0".
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    tex_ = SDL_CreateTextureFromSurface(d->renderer, surface);
    if (tex_)
      SDL_SetTextureBlendMode(tex_, SDL_BLENDMODE_BLEND);
    else
      LogError("cannot make a texture of '" + name_ + "': " + SDL_GetError());
  }
  SDL_FreeSurface(surface);
}

namespace {

// The size a PNG's header gives (its first chunk is IHDR); false when it is not a PNG.
bool PngSize(const std::string& bytes, int& w, int& h) {
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // 33 bytes cover the 8-byte signature plus a whole IHDR chunk: 4 of length, 4 of type, 13 of
  // data and 4 of checksum. This also keeps the reads at 16 and 20 in bounds.
  if (bytes.size() < 33 || bytes.compare(0, 8, reinterpret_cast<const char*>(kSignature), 8) != 0 ||
      bytes.compare(12, 4, "IHDR") != 0)
    return false;
  // PNG integers are big-endian. Reading through unsigned char avoids sign extension: bytes 00 00
  // 04 00 give 1024.
  auto be32 = [&](size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
  };
  const uint32_t pw = be32(16), ph = be32(20);
  // A size outside 1..16384 counts as not a PNG here, which sends the atlas loader to the
  // immediate decode. w and h are left untouched.
  if (pw == 0 || ph == 0 || pw > 16384 || ph > 16384) return false;
  w = static_cast<int>(pw);
  h = static_cast<int>(ph);
  return true;
}

}  // namespace

SpritePtr SpriteAtlas::Get(const std::string& sprite) const {
  auto it = sprites_.find(sprite);
  return it == sprites_.end() ? nullptr : it->second;
}

std::vector<std::string> SpriteAtlas::Names() const {
  std::vector<std::string> out;
  for (const auto& [n, s] : sprites_) out.push_back(n);
  return out;
}

void SpriteAtlas::Add(Sprite s) {
  s.texture = texture_;
  // The name is copied first because s is moved from in the next statement. Adding a name twice
  // replaces the atlas entry, while holders of the earlier SpritePtr keep the old sprite.
  std::string n = s.name;
  sprites_[n] = std::make_shared<const Sprite>(std::move(s));
}

Gfx::Gfx(SDL_Renderer* renderer) : renderer_(renderer) {
  SDL_Surface* w = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(w, nullptr, SDL_MapRGBA(w->format, 255, 255, 255, 255));
  white_ = TextureFromSurface(w, "white", false);
  SDL_FreeSurface(w);
  const int n = 64;
  SDL_Surface* c = SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_RGBA32);
  auto* px = static_cast<uint32_t*>(c->pixels);
  for (int y = 0; y < n; y++)
    for (int x = 0; x < n; x++) {
      float dx = x + 0.5f - n / 2.0f, dy = y + 0.5f - n / 2.0f;
      float d = std::sqrt(dx * dx + dy * dy);
      // Alpha falls from 1 to 0 over the last pixel of the radius of 32. Pixel (0, 32) has its
      // centre about 31.504 away, giving 0.496 and an alpha byte of 126; a corner is about 44.5
      // away and clamps to 0.
      float a = std::clamp(n / 2.0f - d, 0.0f, 1.0f);  // one pixel of antialiasing
      // The pitch is in bytes, so it is divided by 4 to index 32-bit pixels.
      px[y * (c->pitch / 4) + x] = SDL_MapRGBA(c->format, 255, 255, 255, static_cast<Uint8>(a * 255));
    }
  circle_ = TextureFromSurface(c, "circle", true);
  SDL_FreeSurface(c);
}

Gfx::~Gfx() = default;

Vec2 Gfx::Size() const {
  // Both sides must be positive for the fixed size to count, so SetSize({0, 0}) goes back to the
  // renderer's output size.
  if (size_.x > 0 && size_.y > 0) return size_;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

TexturePtr Gfx::TextureFromSurface(SDL_Surface* surface, const std::string& name, bool linear) {
  if (!surface) return nullptr;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, linear ? "1" : "0");
  SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, surface);
  if (!t) {
    LogError("cannot make a texture of '" + name + "': " + SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  // The surface stays with the caller, who frees it after this returns.
  return std::make_shared<Texture>(t, surface->w, surface->h, name);
}

TexturePtr Gfx::TextureFromBytes(const std::string& bytes, const std::string& name) {
  std::string error;
  SDL_Surface* s = DecodePicture(bytes.data(), bytes.size(), error);
  if (!s) {
    LogError("'" + name + "' is not a picture: " + error);
    return nullptr;
  }
  TexturePtr t = TextureFromSurface(s, name);
  SDL_FreeSurface(s);
  return t;
}

TexturePtr Gfx::TextureFromFile(const std::string& path) {
  std::string why;
  std::optional<std::string> bytes = ReadWholeFile(path, &why);
  if (!bytes) {
    LogError("no picture at '" + path + "': " + why);
    return nullptr;
  }
  return TextureFromBytes(*bytes, path);
}

SpritePtr Gfx::WholeSprite(const TexturePtr& t, float pixelsPerUnit) {
  if (!t) return nullptr;
  auto s = std::make_shared<Sprite>();
  s->name = t->Name();
  s->texture = t;
  s->rect = {0, 0, static_cast<float>(t->Width()), static_cast<float>(t->Height())};
  s->pixelsPerUnit = pixelsPerUnit;
  return s;
}

AtlasPtr Gfx::AtlasFromJson(const std::string& name, const std::string& text,
                            const std::function<std::optional<std::string>(const std::string&)>& readFile) {
  nlohmann::json j = ParseJsonWithin<nlohmann::json>(text);
  if (j.is_discarded() || !j.is_object() || !j.contains("texture") || !j["texture"].is_string() ||
      !j.contains("sprites") || !j["sprites"].is_object()) {
    LogError("atlas '" + name + "': expected {\"texture\": …, \"sprites\": {…}}");
    return nullptr;
  }
  auto bytes = readFile(j["texture"].get<std::string>());
  if (!bytes) {
    LogError("atlas '" + name + "': texture '" + j["texture"].get<std::string>() + "' cannot be read");
    return nullptr;
  }
  TexturePtr tex;
  int w = 0, h = 0;
  // The header alone gives the size, so the texture can report it before any pixel is decoded.
  // Other formats are decoded on the spot.
  if (PngSize(*bytes, w, h)) {
    // Decoding a large atlas takes milliseconds the screen that asked for it can spend laying
    // itself out; only its drawing waits.
    auto decode = [png = std::move(*bytes)]() {
      // The task owns the PNG bytes and makes no renderer call; the upload is left to the thread
      // that first calls Sdl().
      DecodedPicture out;
      out.surface = DecodePicture(png.data(), png.size(), out.error);
      return out;
    };
    tex = std::make_shared<Texture>(renderer_, RunInBackground(std::move(decode)), w, h, name);
  } else {
    tex = TextureFromBytes(*bytes, name);
  }
  // Only the immediate decode can give null here. A background decode that fails still yields an
  // atlas, and the error is logged at its first use.
  if (!tex) return nullptr;
  auto atlas = std::make_shared<SpriteAtlas>(name, tex);
  float ppu = j.value("pixelsPerUnit", 100.0f);
  auto floats = [](const nlohmann::json& a, size_t n, float* out) {
    if (!a.is_array() || a.size() != n) return false;
    for (size_t i = 0; i < n; i++) {
      if (!a[i].is_number()) return false;
      out[i] = a[i].get<float>();
    }
    return true;
  };
  for (auto it = j["sprites"].begin(); it != j["sprites"].end(); ++it) {
    Sprite s;
    s.name = it.key();
    s.pixelsPerUnit = ppu;
    // r has no default because "rect" is required; it is read only after floats has filled it.
    // Pivot and border keep these values when absent, but a malformed one rejects the sprite, and
    // the loop goes on with the others.
    float r[4], p[2] = {0.5f, 0.5f}, b[4] = {0, 0, 0, 0};
    if (!it->is_object() || !it->contains("rect") || !floats((*it)["rect"], 4, r) ||
        (it->contains("pivot") && !floats((*it)["pivot"], 2, p)) ||
        (it->contains("border") && !floats((*it)["border"], 4, b))) {
      LogError("atlas '" + name + "': sprite '" + it.key() + "' needs \"rect\": [x, y, w, h]");
      continue;
    }
    s.rect = {r[0], r[1], r[2], r[3]};
    s.pivot = {p[0], p[1]};
    s.border = {b[0], b[1], b[2], b[3]};
    if (it->contains("pixelsPerUnit") && (*it)["pixelsPerUnit"].is_number())
      s.pixelsPerUnit = (*it)["pixelsPerUnit"];
    atlas->Add(std::move(s));
  }
  return atlas;
}

void Gfx::Clear(Color c) {
  Flush();
  SDL_SetRenderDrawColor(renderer_, Color::Byte(c.r), Color::Byte(c.g), Color::Byte(c.b), Color::Byte(c.a));
  SDL_RenderClear(renderer_);
}

void Gfx::DrawTriangles(const TexturePtr& tex, const Vertex* v, int count, BlendMode blend) {
  // The first draw of an atlas may block here until its decode ends.
  SDL_Texture* t = tex ? tex->Sdl() : white_->Sdl();
  // The flush must come before the batch fields change, since Flush draws with them. Draws with
  // textures A, A, B make two SDL calls: the first when B arrives, the second at the next flush.
  if (t != batchTex_ || blend != batchBlend_) {
    Flush();
    batchTex_ = t;
    batchBlend_ = blend;
  }
  for (int i = 0; i < count; i++) {
    SDL_Vertex sv;
    sv.position = {v[i].pos.x, v[i].pos.y};
    sv.color = {Color::Byte(v[i].color.r), Color::Byte(v[i].color.g), Color::Byte(v[i].color.b),
                Color::Byte(v[i].color.a)};
    sv.tex_coord = {v[i].uv.x, v[i].uv.y};
    batch_.push_back(sv);
  }
}

void Gfx::DrawQuad(const TexturePtr& tex, const Vec2 c[4], Rect uv, Color color, BlendMode blend) {
  Vertex v[6];
  Vec2 t[4] = {{uv.x, uv.y}, {uv.xMax(), uv.y}, {uv.xMax(), uv.yMax()}, {uv.x, uv.yMax()}};
  // Two triangles share the diagonal from top-left to bottom-right: corners 0, 1, 2 and 0, 2, 3.
  const int order[6] = {0, 1, 2, 0, 2, 3};
  for (int i = 0; i < 6; i++) v[i] = {c[order[i]], color, t[order[i]]};
  DrawTriangles(tex, v, 6, blend);
}

void Gfx::DrawRect(Rect r, Color color) {
  Vec2 c[4] = {{r.x, r.y}, {r.xMax(), r.y}, {r.xMax(), r.yMax()}, {r.x, r.yMax()}};
  DrawQuad(white_, c, {0, 0, 1, 1}, color);
}

void Gfx::Apply() {
  if (clips_.empty()) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  const Rect& r = clips_.back();
  // Rounding outward keeps partly covered pixels: x = 10.4 with width 5.2 ends at 15.6, so the
  // clip starts at 10 and is 16 - 10 = 6 wide.
  SDL_Rect sr{static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)),
              static_cast<int>(std::ceil(r.xMax()) - std::floor(r.x)),
              static_cast<int>(std::ceil(r.yMax()) - std::floor(r.y))};
  if (sr.w <= 0 || sr.h <= 0) sr = {0, 0, 0, 0};
  SDL_RenderSetClipRect(renderer_, &sr);
}

void Gfx::PushClip(Rect r) {
  Flush();
  // Each entry is stored already intersected with the one below, so Apply needs only the top and a
  // pop restores the outer clip without recomputing it.
  clips_.push_back(clips_.empty() ? r : Rect::Intersect(clips_.back(), r));
  Apply();
}

void Gfx::PopClip() {
  Flush();
  if (!clips_.empty()) clips_.pop_back();
  Apply();
}

void Gfx::Flush() {
  if (batch_.empty()) return;
  // SDL keeps the blend mode on the texture, and one texture may be drawn both ways, so it is set
  // again for each batch.
  SDL_SetTextureBlendMode(batchTex_,
                          batchBlend_ == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
  // Without an index list, every three consecutive vertices form a triangle.
  SDL_RenderGeometry(renderer_, batchTex_, batch_.data(), static_cast<int>(batch_.size()), nullptr, 0);
  drawCalls_++;
  batch_.clear();
}

SDL_Surface* Gfx::ReadPixels() {
  Flush();
  Vec2 s = Size();
  SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(s.x), static_cast<int>(s.y), 32,
                                                     SDL_PIXELFORMAT_RGBA32);
  if (!surf) return nullptr;
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, surf->pixels, surf->pitch) != 0) {
    LogError(std::string("cannot read the picture: ") + SDL_GetError());
    SDL_FreeSurface(surf);
    return nullptr;
  }
  return surf;
}

namespace {

// SDL_image encodes into this string, so the file is written and checked as a whole.
size_t AppendToString(SDL_RWops* rw, const void* data, size_t size, size_t count) {
  // data1 holds the address of the string SavePng collects into. The return value counts items,
  // not bytes, as SDL expects from a write callback.
  static_cast<std::string*>(rw->hidden.unknown.data1)->append(static_cast<const char*>(data), size * count);
  return count;
}

}  // namespace

bool Gfx::SavePng(const std::string& path, std::string* error) {
  std::string why;
  auto fail = [&](const std::string& reason) {
    LogError("cannot write '" + path + "': " + reason);
    if (error) *error = reason;
    return false;
  };
  const ImageLibrary* img = LoadImageLibrary(&why);
  if (!img) return fail(why);
  SDL_Surface* s = ReadPixels();
  if (!s) return fail("cannot read the picture");
  std::string png;
  SDL_RWops* rw = SDL_AllocRW();
  // Stays -1 when no stream can be allocated, so that case takes the encoding failure path below.
  int encoded = -1;
  if (rw) {
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &png;
    rw->write = AppendToString;
    // The 0 tells SDL_image not to close the stream: no close callback is set on it, and it is
    // released by hand afterwards.
    encoded = img->savePNG_RW(s, rw, 0);
    SDL_FreeRW(rw);
  }
  SDL_FreeSurface(s);
  if (encoded != 0 || png.empty()) return fail(std::string("cannot encode the PNG: ") + SDL_GetError());
  // The file is touched only once the whole PNG is in memory, so a failed encode leaves an
  // existing file as it was.
  if (!WriteWholeFile(path, png, &why)) return fail(why);
  return true;
}

}  // namespace eng
