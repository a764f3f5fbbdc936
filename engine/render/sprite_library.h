#pragma once
// Sprites by the names descriptions use: "Atlas/sprite" for a sprite of a registered atlas, or
// the name of a loose sprite. The engine owns one library and offers it as a world service.
// Atlases may be registered as loaders: their texture is read on the first lookup, so start-up
// pays only for the atlases the first screens use.
#include <functional>
#include <map>
#include <set>
#include <string>

#include "engine/gfx/gfx.h"

namespace eng {

class World;

class SpriteLibrary {
 public:
  /// Registers (or replaces) an atlas under its own name. Null atlases are ignored.
  void AddAtlas(AtlasPtr atlas);
  /// Registers (or replaces) the atlas `name`, made by `load` on its first lookup. A loader that
  /// gives nullptr (it logs why) is not asked again; the atlas then counts as missing.
  void AddAtlasLoader(const std::string& name, std::function<AtlasPtr()> load);
  void RemoveAtlas(const std::string& name);
  /// The atlas, loading it now when it was registered with a loader; nullptr when unknown.
  AtlasPtr FindAtlas(const std::string& name) const;
  /// Whether `name` is known, loaded or not (never loads).
  bool HasAtlas(const std::string& name) const;
  /// Whether the atlas `name` has been made (added, or its loader has run).
  bool IsAtlasLoaded(const std::string& name) const;
  /// Registers (or replaces) a sprite that belongs to no atlas, e.g. "Background".
  void AddSprite(const std::string& name, SpritePtr sprite);

  /// A sprite by reference: a loose sprite of that exact name, else "Atlas/sprite" split at the
  /// last '/'. Missing: nullptr, with one error per name for the library's lifetime.
  SpritePtr Find(const std::string& ref) const;
  SpritePtr Find(const std::string& atlas, const std::string& sprite) const;
  /// Like Find, without logging (for code that checks on its own).
  SpritePtr TryFind(const std::string& ref) const;

  /// Forgets every atlas and sprite (and which missing names were reported).
  void Clear();

 private:
  void ReportMissing(const std::string& ref) const;
  // Loaders move into atlases_ when they run; both are mutable because a lookup may load.
  mutable std::map<std::string, AtlasPtr, std::less<>> atlases_;
  mutable std::map<std::string, std::function<AtlasPtr()>, std::less<>> loaders_;
  std::map<std::string, SpritePtr, std::less<>> sprites_;
  mutable std::set<std::string, std::less<>> reported_;
};

/// The sprite `ref` names, through `world`'s SpriteLibrary service. An empty ref gives nullptr
/// quietly; a missing sprite or a world without a library gives nullptr with an error.
SpritePtr ResolveSprite(const World& world, const std::string& ref);

}  // namespace eng
