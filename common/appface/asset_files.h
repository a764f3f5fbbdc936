#pragma once
// Finding a named asset among files or bundle entries, and turning its bytes into an asset. The
// resource loader and the façade's built-in loader share these, so every place assets come from
// (the packaged-asset folder, bundle files) answers a name the same way.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/appface/asset_types.h"
#include "engine/core/registry.h"

namespace Common {

class AssetFiles {
 public:
  /// Reads the bytes of another entry of the same place (an atlas's texture); nullopt when absent.
  using ReadEntry = std::function<std::optional<std::string>(const std::string& entry)>;

  enum class Match { Found, Missing, OtherKind };
  struct Lookup {
    Match match = Match::Missing;
    std::string entry;  ///< the entry found (Found), or the first entry of another kind (OtherKind)
  };

  /// The entry `name` means among `entries` ('/' between folders), looked for by these rules in
  /// order: the exact entry, the entry in any ASCII case, then the entry without its extension in
  /// any case ("Level_7" finds "Level_7.txt"). Within the first rule that matches anything, the
  /// first entry of `kind` wins, so "Game3" finds the atlas "Game3.atlas" beside its texture
  /// "Game3.png". OtherKind when entries match the name but none is of `kind`.
  static Lookup Find(const std::vector<std::string>& entries, std::string_view name, AssetKind kind);

  /// The files of the folder `root`/<folder part of `name`>, as entries relative to `root`
  /// ("Level1/Level_7.txt" for root ".../Resources" and name "Level1/Level_7"). Empty when the
  /// folder is missing. Sorted, so the first match is the same on every machine.
  static std::vector<std::string> FolderEntries(const std::string& root, std::string_view name);

  /// The asset of type T made from an entry's bytes: a text asset keeps the bytes, a template is
  /// parsed with Components(), a sound is decoded as an eng::AudioClip, a texture and an atlas are
  /// made with Graphics() (an atlas reads its texture through `read`, relative to the atlas's
  /// folder). nullptr, with an error naming `where`, when the bytes are not a valid asset or no
  /// renderer / component registry is there to make it.
  template <LoadableAsset T>
  static AssetPtr<T> Decode(const std::string& entry, const std::string& bytes, const ReadEntry& read,
                            const std::string& where);

  /// The renderer textures are made with: the one set here, else the current world's eng::Gfx
  /// service (the engine's), else none.
  static eng::Gfx* Graphics();
  /// Sets the renderer for textures (tools and tests); nullptr goes back to the engine's.
  static void SetGraphics(eng::Gfx* gfx);
  /// The registry templates are checked against: the one set here, else the current world's.
  static const eng::ComponentRegistry* Components();
  static void SetComponents(const eng::ComponentRegistry* registry);

  /// Folder of the assets packaged into the application (empty until set: nothing is packaged).
  /// The program sets it to the content folder's "Resources"; tests set a temp folder.
  static const std::string& PackagedRoot();
  static void SetPackagedRoot(std::string root);

  /// The packaged asset of type T at `path` (bundle name + "/" + asset name), looked up with
  /// Find among the files of its folder under PackagedRoot(). nullptr, silently, when there is
  /// none or only assets of other kinds; decoding faults are logged.
  template <LoadableAsset T>
  static AssetPtr<T> LoadPackaged(std::string_view path);
};

}  // namespace Common
