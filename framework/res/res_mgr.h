#pragma once
// The one loader of named assets. An asset is named by a bundle name ("Level1", "Atlas",
// "Levels_Conquest/Encrypt") and an asset name in that bundle ("Level_7"); the load type in
// force decides where the pair is looked up:
//
//   Resources        <packaged root>/<bundle>/<asset>.<ext>         (Common::AssetFiles::PackagedRoot)
//   StreamingAssets  zip file PathHelper::ResInternalPath() + "/" + lower(F)
//   WebAB            zip file PathHelper::ResExternalPath() + "/" + F
//   Editor_Res       nothing, silently
//
// where F is the bundle name with every "/" made "_" ("Levels_Conquest/Encrypt" ->
// "Levels_Conquest_Encrypt"), the file having no extension. Inside a bundle (and the packaged
// folder) an asset is its entry name without extension; the extension tells its kind (see
// common/appface/asset_types.h). A bundle file, once opened, stays open for the run, so later
// requests of that bundle name read the open bundle.
//
// The ResMgr scene object (registered as "ResMgr", setting "loadType") fixes the load type:
// the first one to wake keeps itself across scene changes and sets it; later ones destroy
// themselves. All loads run on the main thread.
#include <memory>
#include <string>
#include <string_view>

#include "common/appface/asset_types.h"
#include "engine/bundle/bundle.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/gfx/gfx.h"
#include "framework/res/res_types.h"

namespace ZarResFrame {

class ResMgr : public eng::Component {
 public:
  /// The load type this scene object sets when it is the first to wake (authored).
  ZarResFrame::LoadType loadType = ZarResFrame::LoadType::Resources;

  /// Reads "loadType": "Resources", "StreamingAssets", "WebAB" or "Editor_Res" (any case).
  void Load(const eng::DescReader& reader) override;

  /// The asset `abName` of bundle `resPathObj`, of type T (Common::TextAsset, eng::ObjectDesc,
  /// eng::AudioClip, eng::Texture or eng::SpriteAtlas), or nullptr:
  /// - Resources mode, no packaged asset of that kind: error "内部资源为空！ " + path;
  /// - bundle-file modes, no bundle file (or it cannot be opened): error "外部资源为空！ " + file;
  /// - bundle open but no such asset: nothing said;
  /// - bundle-file modes, an asset of another kind under that name: an error naming both kinds;
  /// - Editor_Res: nothing said.
  template <Common::LoadableAsset T>
  static Common::AssetPtr<T> LoadAb(std::string_view resPathObj, std::string_view abName);
  template <Common::LoadableAsset T>
  static Common::AssetPtr<T> LoadAb(ABType resPathObj, std::string_view abName) {
    return LoadAb<T>(ToString(resPathObj), abName);
  }

  /// A sprite of the whole texture `abName` (pivot at its centre, 100 texture pixels per world
  /// unit), made anew on every call; nullptr when the texture is missing.
  static eng::SpritePtr LoadAb_Sprite(std::string_view aBType, std::string_view abName);
  /// The sprite `spriteName` of the atlas `atlasName` of bundle `aBType`. Atlases are kept for
  /// the run by atlas name alone (the first one loaded under a name wins, whatever its bundle);
  /// a missing atlas is not remembered, so the next call tries again. nullptr when the atlas or
  /// the sprite is missing.
  static eng::SpritePtr LoadSpriteWithAtlas(std::string_view aBType, std::string_view atlasName,
                                            std::string_view spriteName);

  /// True once the first ResMgr scene object has woken.
  static bool IsInit();
  /// The load type in force; Resources until a ResMgr scene object wakes.
  static ZarResFrame::LoadType LoadType();
  /// Sets the load type directly (tools and tests; the game sets it through the scene object).
  static void SetLoadType(ZarResFrame::LoadType type);

  /// The bundle file a bundle name maps to in `type`'s mode; empty for the modes without files.
  static std::string BundleFile(ZarResFrame::LoadType type, std::string_view bundleName);
  /// True while the bundle named `bundleName` is open in the pool.
  static bool HasOpenBundle(std::string_view bundleName);
  /// True when an atlas is kept under `atlasName`.
  static bool HasAtlas(std::string_view atlasName);

  /// Back to the state at process start: bundles and atlases released, load type Resources, not
  /// initialised. Runs when the ResMgr scene object in charge is destroyed (the engine shutting
  /// down: atlas textures must go before their renderer); tests call it between cases.
  static void Reset();

 protected:
  void Awake() override;
  void OnDestroy() override;
};

/// Registers the scene components of this library ("ResMgr").
void RegisterResComponents(eng::ComponentRegistry& registry);

}  // namespace ZarResFrame
