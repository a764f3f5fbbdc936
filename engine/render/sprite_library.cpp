/*
 * Keeps sprites and atlases by name and turns a reference such as "Atlas/sprite" into a sprite.
 * Atlas lookups go through FindAtlas, which returns a made atlas or runs its loader and keeps the
 * result, so even a const lookup may change the maps. Find adds a report of misses to TryFind, and
 * ResolveSprite serves callers that hold just a World.
 */
#include "engine/render/sprite_library.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace eng {

void SpriteLibrary::AddAtlas(AtlasPtr atlas) {
  if (!atlas) return;
  std::string name = atlas->Name();
  loaders_.erase(name);
  atlases_[name] = std::move(atlas);
}

void SpriteLibrary::AddAtlasLoader(const std::string& name, std::function<AtlasPtr()> load) {
  if (!load) return;
  // FindAtlas looks in atlases_ first, so an entry left there would keep the new loader from
  // running.
  atlases_.erase(name);
  loaders_[name] = std::move(load);
}

void SpriteLibrary::RemoveAtlas(const std::string& name) {
  atlases_.erase(name);
  loaders_.erase(name);
}

AtlasPtr SpriteLibrary::FindAtlas(const std::string& name) const {
  if (auto it = atlases_.find(name); it != atlases_.end()) return it->second;
  auto loader = loaders_.find(name);
  if (loader == loaders_.end()) return nullptr;
  // Taken out first: a loader runs once even when it fails or looks atlases up itself.
  std::function<AtlasPtr()> load = std::move(loader->second);
  loaders_.erase(loader);
  AtlasPtr atlas = load();
  // A null result is stored too: the next lookup finds that entry and returns nullptr without
  // needing a loader.
  atlases_[name] = atlas;
  return atlas;
}

bool SpriteLibrary::HasAtlas(const std::string& name) const {
  auto it = atlases_.find(name);
  // An entry holding nullptr is a loader that failed, so it does not count as known.
  return (it != atlases_.end() && it->second) || loaders_.count(name) > 0;
}

bool SpriteLibrary::IsAtlasLoaded(const std::string& name) const {
  auto it = atlases_.find(name);
  return it != atlases_.end() && it->second;
}

void SpriteLibrary::AddSprite(const std::string& name, SpritePtr sprite) {
  if (sprite) sprites_[name] = std::move(sprite);
}

SpritePtr SpriteLibrary::TryFind(const std::string& ref) const {
  auto loose = sprites_.find(ref);
  if (loose != sprites_.end()) return loose->second;
  // "UI/icons/star" becomes atlas "UI/icons" and sprite "star".
  size_t slash = ref.rfind('/');
  if (slash == std::string::npos) return nullptr;
  AtlasPtr atlas = FindAtlas(ref.substr(0, slash));
  return atlas ? atlas->Get(ref.substr(slash + 1)) : nullptr;
}

SpritePtr SpriteLibrary::Find(const std::string& ref) const {
  SpritePtr s = TryFind(ref);
  if (!s) ReportMissing(ref);
  return s;
}

// Goes straight to the atlas, so a loose sprite named "atlas/sprite" is not considered.
SpritePtr SpriteLibrary::Find(const std::string& atlas, const std::string& sprite) const {
  AtlasPtr a = FindAtlas(atlas);
  SpritePtr s = a ? a->Get(sprite) : nullptr;
  if (!s) ReportMissing(atlas + "/" + sprite);
  return s;
}

void SpriteLibrary::ReportMissing(const std::string& ref) const {
  // A missing sprite is usually referenced by many objects; one line per name is enough.
  if (!reported_.insert(ref).second) return;
  size_t slash = ref.rfind('/');
  // Find has already tried this atlas, so the lookup here just picks the message.
  if (slash != std::string::npos && !FindAtlas(ref.substr(0, slash)))
    LogError("sprite '" + ref + "': there is no atlas '" + ref.substr(0, slash) + "'");
  else
    LogError("sprite '" + ref + "' is missing");
}

SpritePtr ResolveSprite(const World& world, const std::string& ref) {
  if (ref.empty()) return nullptr;
  const SpriteLibrary* lib = world.Service<SpriteLibrary>();
  if (!lib) {
    LogError("sprite '" + ref + "': the world has no SpriteLibrary");
    return nullptr;
  }
  return lib->Find(ref);
}

void SpriteLibrary::Clear() {
  atlases_.clear();
  loaders_.clear();
  sprites_.clear();
  reported_.clear();
}

}  // namespace eng
