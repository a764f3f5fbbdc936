/*
 * Turns surfaces into PNG or JPEG Base64 text and back, and makes sprites from them. Encoding lets
 * the image library write into a StringSink through a custom SDL stream, then passes the collected
 * bytes to Base64Encode. Decoding goes through Base64Decode and eng::DecodePicture, converts the
 * result to RGBA32 and hands it to AdoptSurface for shared ownership. Failures are logged, and the
 * caller gets an empty or null result.
 */
#include "common/utils/image.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstring>

#include "engine/core/log.h"
#include "engine/gfx/image_library.h"
#include "engine/runtime/engine.h"

namespace Common::Utils {

namespace {
constexpr int kJpegQuality = 75;

// An SDL stream that writes into a growing string (SDL has no growable memory stream).
struct StringSink {
  std::string bytes;
  // May lie past the end of bytes after a seek; the next write then fills the gap with zeros.
  size_t pos = 0;
};

Sint64 SinkSize(SDL_RWops* rw) {
  return static_cast<Sint64>(static_cast<StringSink*>(rw->hidden.unknown.data1)->bytes.size());
}

// Returns the new offset, or the -1 of SDL_SetError with the position unchanged. Any whence other
// than SET and CUR counts from the end.
Sint64 SinkSeek(SDL_RWops* rw, Sint64 offset, int whence) {
  auto* s = static_cast<StringSink*>(rw->hidden.unknown.data1);
  Sint64 base = whence == RW_SEEK_SET   ? 0
                : whence == RW_SEEK_CUR ? static_cast<Sint64>(s->pos)
                                        : static_cast<Sint64>(s->bytes.size());
  Sint64 to = base + offset;
  if (to < 0) return SDL_SetError("seek before the start");
  s->pos = static_cast<size_t>(to);
  return to;
}

// The stream is write-only, so a read reports zero objects.
size_t SinkRead(SDL_RWops*, void*, size_t, size_t) { return 0; }

size_t SinkWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
  auto* s = static_cast<StringSink*>(rw->hidden.unknown.data1);
  size_t n = size * count;
  // Grows only by what does not fit: with 10 bytes held and pos 8, writing 4 overwrites two and
  // extends the string to 12. This lets an encoder seek back and patch earlier bytes.
  if (s->pos + n > s->bytes.size()) s->bytes.resize(s->pos + n);
  std::memcpy(s->bytes.data() + s->pos, data, n);
  s->pos += n;
  // SDL expects the number of objects written here, not the number of bytes.
  return count;
}

int SinkClose(SDL_RWops* rw) {
  // Frees the stream alone. The sink belongs to the caller, which reads its bytes after the close.
  SDL_FreeRW(rw);
  return 0;
}

SDL_RWops* OpenSink(StringSink& sink) {
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return nullptr;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->size = SinkSize;
  rw->seek = SinkSeek;
  rw->read = SinkRead;
  rw->write = SinkWrite;
  rw->close = SinkClose;
  // Stores the sink's address, so the sink must outlive the stream and must not move while it is
  // open.
  rw->hidden.unknown.data1 = &sink;
  return rw;
}

std::string Encode(const SDL_Surface* t2d, bool jpeg) {
  const char* kind = jpeg ? "JPEG" : "PNG";
  if (!t2d) {
    eng::LogError(std::string("no picture to encode as ") + kind);
    return {};
  }
  std::string unavailable;
  const eng::ImageLibrary* img = eng::LoadImageLibrary(&unavailable);
  if (!img) {
    eng::LogError(std::string("the picture does not encode as ") + kind + ": " + unavailable);
    return {};
  }
  StringSink sink;
  SDL_RWops* rw = OpenSink(sink);
  // SDL takes the surface as mutable but only reads it.
  auto* surface = const_cast<SDL_Surface*>(t2d);
  // The argument 1 makes the library close the stream itself, so rw must not be used or closed
  // after this call. A failed stream allocation takes the same error path through -1.
  int rc = !rw ? -1 : jpeg ? img->saveJPG_RW(surface, rw, 1, kJpegQuality) : img->savePNG_RW(surface, rw, 1);
  if (rc != 0 || sink.bytes.empty()) {
    eng::LogError(std::string("the picture does not encode as ") + kind + ": " + SDL_GetError());
    return {};
  }
  return Base64Encode(sink.bytes);
}
}  // namespace

Texture2D AdoptSurface(SDL_Surface* surface) {
  if (!surface) return nullptr;
  // The shared pointer frees the surface through SDL, so the caller must not free it as well.
  return Texture2D(surface, SDL_FreeSurface);
}

std::string Base64Encode(std::string_view bytes) {
  // Four characters for each group of three bytes begun: 4 bytes need 8 characters.
  // EVP_EncodeBlock also writes a closing NUL, which falls on the string's own terminator.
  std::string out(4 * ((bytes.size() + 2) / 3), '\0');
  int n =
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                      reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(static_cast<size_t>(std::max(n, 0)));
  return out;
}

std::optional<std::string> Base64Decode(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') clean += c;
  // EVP_DecodeBlock accepts only whole groups of four, and counts the padding as zero bytes.
  if (clean.size() % 4 != 0) {
    eng::LogError("Base64: the text's length is not a multiple of four");
    return std::nullopt;
  }
  size_t padding = 0;
  while (padding < 2 && padding < clean.size() && clean[clean.size() - 1 - padding] == '=') padding++;
  // With no "=" find returns npos, which is larger than any length, so unpadded text passes.
  // "TQ==TWFu" has no trailing padding but a "=" at index 2, and is refused.
  if (clean.find('=') < clean.size() - padding) {
    eng::LogError("Base64: padding in the middle of the text");
    return std::nullopt;
  }
  std::string out(clean.size() / 4 * 3, '\0');
  int n =
      EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                      reinterpret_cast<const unsigned char*>(clean.data()), static_cast<int>(clean.size()));
  if (n < 0) {
    eng::LogError("Base64: the text is not Base64");
    return std::nullopt;
  }
  // Drops the zero bytes that stand for padding: "TQ==" decodes to three bytes, of which 3 - 2 = 1
  // is kept.
  out.resize(static_cast<size_t>(n) - padding);
  return out;
}

std::string Texture2DToBase64(const SDL_Surface* t2d) { return Encode(t2d, false); }
std::string Texture2DToBase64_JPG(const SDL_Surface* t2d) { return Encode(t2d, true); }

Texture2D Base64ToTexture2D(std::string_view Base64STR) {
  std::optional<std::string> bytes = Base64Decode(Base64STR);
  if (!bytes) return nullptr;
  if (bytes->empty()) {
    eng::LogError("Base64ToTexture2D: the text holds no picture");
    return nullptr;
  }
  std::string error;
  bool unavailable = false;
  // The unavailable flag separates a decoder that could not be used from data that is not a
  // picture, so that the log names the right cause.
  SDL_Surface* loaded = eng::DecodePicture(bytes->data(), bytes->size(), error, &unavailable);
  if (!loaded) {
    eng::LogError(std::string("Base64ToTexture2D: ") +
                  (unavailable ? "cannot decode the picture: " : "not a PNG or JPEG picture: ") + error);
    return nullptr;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  // The conversion made a separate surface, so the loaded one is released whether or not it
  // succeeded.
  SDL_FreeSurface(loaded);
  if (!rgba) eng::LogError(std::string("Base64ToTexture2D: ") + SDL_GetError());
  return AdoptSurface(rgba);
}

eng::SpritePtr Texture2DToSprite(const SDL_Surface* tex, eng::Gfx* gfx) {
  if (!tex) {
    eng::LogError("Texture2DToSprite: no picture");
    return nullptr;
  }
  if (!gfx) {
    eng::Engine* engine = eng::Engine::Current();
    // Before Init the engine has no drawing layer yet.
    gfx = engine && engine->GetWorld().Service<eng::Gfx>() ? &engine->GetGfx() : nullptr;
  }
  if (!gfx) {
    eng::LogError("Texture2DToSprite: no renderer to make a texture with");
    return nullptr;
  }
  eng::TexturePtr t = gfx->TextureFromSurface(const_cast<SDL_Surface*>(tex), "Texture2DToSprite");
  // At 100 pixels per unit, a picture 200 pixels wide becomes a sprite 2 world units wide.
  return eng::Gfx::WholeSprite(t, 100);
}

}  // namespace Common::Utils
