#pragma once
// Keeps rendered labels as textures so a text is shaped and rasterised once, not every frame.
// Entries are keyed by (renderer, text, style) and dropped least-recently-used first once more
// than `capacity` are held. The cache empties itself when its FontLibrary's Revision() changes.
#include <cstddef>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/text/font_library.h"
#include "engine/text/text_layout.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace eng {

/// A cached label: `texture` is nullptr for empty text or when rendering failed. The texture holds
/// all the glyphs' ink; the text's layout box (what alignment places) starts at (boxX, boxY) in it.
struct CachedText {
  SDL_Texture* texture = nullptr;
  int w = 0;  ///< the texture's size
  int h = 0;
  int boxX = 0, boxY = 0;
  int boxW = 0, boxH = 0;
};

class TextCache {
 public:
  /// `lib` must outlive the cache. `capacity` (at least 1) is the number of textures kept.
  explicit TextCache(FontLibrary& lib, size_t capacity = 256);
  /// Destroys every texture: destroy the cache (or call ForgetRenderer) before the renderers.
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  /// Texture of `utf8` drawn with `style` on `renderer`, rendered on first use. The cache owns
  /// the texture; it stays valid until evicted, i.e. at least until `capacity` other texts have
  /// been asked for. Failures are remembered (and logged once) until the entry is evicted.
  CachedText Get(SDL_Renderer* renderer, std::string_view utf8, const TextStyle& style);

  /// Destroys every texture made for `renderer`; call it before SDL_DestroyRenderer.
  void ForgetRenderer(SDL_Renderer* renderer);
  /// Destroys every texture.
  void Clear();

  void SetCapacity(size_t capacity);
  size_t Capacity() const { return capacity_; }
  size_t Size() const { return entries_.size(); }
  /// Textures rendered since construction (cache misses).
  size_t RenderCount() const { return renders_; }

 private:
  struct Key {
    SDL_Renderer* renderer = nullptr;
    std::string text;
    TextStyle style;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };
  struct Entry {
    Key key;
    CachedText value;
  };

  void EvictToCapacity();
  void Destroy(Entry& e);

  FontLibrary& lib_;
  size_t capacity_ = 256;
  uint32_t revision_ = 0;
  size_t renders_ = 0;
  std::list<Entry> entries_;  // most recently used first
  std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> index_;
};

}  // namespace eng
