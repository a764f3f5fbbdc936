/*
 * Holds rendered labels in two linked structures: a list of entries in order of use and a hash
 * index from key to list node. Get drops everything if the fonts changed, looks the key up, and on
 * a miss runs layout, rasterising and texture upload before putting the result at the front of the
 * list. Each removal has to keep the list, the index and the texture's lifetime in step.
 */
#include "engine/text/text_cache.h"

#include <SDL.h>

#include <bit>
#include <cmath>
#include <functional>

#include "engine/core/log.h"
#include "engine/text/text_render.h"

namespace eng {
namespace {

void Combine(size_t& seed, size_t v) { seed ^= v + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); }
size_t FloatBits(float f) { return std::bit_cast<uint32_t>(f); }

}  // namespace

size_t TextCache::KeyHash::operator()(const Key& k) const {
  size_t h = std::hash<std::string>()(k.text);
  Combine(h, std::hash<const void*>()(k.renderer));
  const TextStyle& s = k.style;
  for (float f :
       {s.size, s.color.r, s.color.g, s.color.b, s.color.a, s.maxWidth, s.lineSpacing, s.tagScale}) {
    Combine(h, FloatBits(f));
  }
  // Combined alignment flags reach at most 10 (right and bottom), so the two switches use bits
  // well above them.
  Combine(h, static_cast<size_t>(s.align) | (s.richText ? 0x100u : 0u) | (s.bold ? 0x200u : 0u));
  return h;
}

TextCache::TextCache(FontLibrary& lib, size_t capacity)
    : lib_(lib), capacity_(capacity < 1 ? 1 : capacity), revision_(lib.Revision()) {}

TextCache::~TextCache() { Clear(); }

void TextCache::Destroy(Entry& e) {
  if (e.value.texture) SDL_DestroyTexture(e.value.texture);
  e.value = {};
}

void TextCache::Clear() {
  for (Entry& e : entries_) Destroy(e);
  entries_.clear();
  index_.clear();
}

void TextCache::ForgetRenderer(SDL_Renderer* renderer) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->key.renderer == renderer) {
      Destroy(*it);
      // The key is read from the list node, so the index entry has to go before the node does.
      index_.erase(it->key);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

void TextCache::SetCapacity(size_t capacity) {
  capacity_ = capacity < 1 ? 1 : capacity;
  EvictToCapacity();
}

void TextCache::EvictToCapacity() {
  while (entries_.size() > capacity_) {
    Entry& last = entries_.back();
    Destroy(last);
    index_.erase(last.key);
    entries_.pop_back();
  }
}

CachedText TextCache::Get(SDL_Renderer* renderer, std::string_view utf8, const TextStyle& style) {
  if (!renderer) {
    LogError("text: TextCache::Get needs a renderer");
    return {};
  }
  if (utf8.empty()) return {};
  if (lib_.Revision() != revision_) {
    // Fonts may be chosen differently now: everything drawn before may be wrong.
    Clear();
    revision_ = lib_.Revision();
  }
  Key key{renderer, std::string(utf8), style};
  auto found = index_.find(key);
  if (found != index_.end()) {
    // Splicing moves the node without invalidating its iterator, so the index needs no update.
    entries_.splice(entries_.begin(), entries_, found->second);
    return found->second->value;
  }

  CachedText value;
  ++renders_;
  const TextLayout layout = LayoutText(lib_, utf8, style);
  TextBoxOrigin origin;
  if (SDL_Surface* surface = RenderTextLayout(lib_, layout, &origin)) {
    value.texture = SDL_CreateTextureFromSurface(renderer, surface);
    if (value.texture) {
      SDL_SetTextureBlendMode(value.texture, SDL_BLENDMODE_BLEND);
      value.w = surface->w;
      value.h = surface->h;
      value.boxX = origin.x;
      value.boxY = origin.y;
      value.boxW = static_cast<int>(std::ceil(layout.width));
      value.boxH = static_cast<int>(std::ceil(layout.height));
    } else {
      LogError(std::string("text: cannot create a texture for a label: ") + SDL_GetError());
    }
    SDL_FreeSurface(surface);
  }
  // A failed render is stored as well, with a null texture. `key` is moved from here, which is why
  // the index copies it from the new node. The new entry is at the front and the capacity is at
  // least 1, so the eviction below cannot take it.
  entries_.push_front({std::move(key), value});
  index_[entries_.front().key] = entries_.begin();
  EvictToCapacity();
  return value;
}

}  // namespace eng
