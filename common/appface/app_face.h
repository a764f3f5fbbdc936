#pragma once
// The common library's way to the game: an interface the game implements, and the façade that
// holds the installed implementation. Until the game installs itself, the façade is its own
// implementation, with harmless built-in behaviour.
//
//   auto table = Common::AppFace::Instance().LoadAb<Common::TextAsset>("Table", "TBL_Color");
//   if (!table) { /* logged; the caller decides */ }
#include <string_view>

#include "common/appface/asset_types.h"

namespace Common {

class IAppFace {
 public:
  virtual ~IAppFace() = default;

  /// The asset `abName` of bundle `resPathObj` (a bundle name such as "Table" or "Audio"), of
  /// type T: TextAsset, eng::ObjectDesc, eng::AudioClip, eng::Texture or eng::SpriteAtlas.
  /// nullptr when there is none (the implementation logs why).
  template <LoadableAsset T>
  AssetPtr<T> LoadAb(std::string_view resPathObj, std::string_view abName) {
    if constexpr (kAssetKindOf<T> == AssetKind::Text) {
      return LoadAbText(resPathObj, abName);
    } else if constexpr (kAssetKindOf<T> == AssetKind::Template) {
      return LoadAbTemplate(resPathObj, abName);
    } else if constexpr (kAssetKindOf<T> == AssetKind::Sound) {
      return LoadAbSound(resPathObj, abName);
    } else if constexpr (kAssetKindOf<T> == AssetKind::Texture) {
      return LoadAbTexture(resPathObj, abName);
    } else {
      return LoadAbAtlas(resPathObj, abName);
    }
  }

  // One entry per asset type, since a virtual function cannot be a template. Implementations
  // usually forward each to the resource loader.
  virtual AssetPtr<TextAsset> LoadAbText(std::string_view resPathObj, std::string_view abName) = 0;
  virtual AssetPtr<eng::ObjectDesc> LoadAbTemplate(std::string_view resPathObj, std::string_view abName) = 0;
  virtual AssetPtr<eng::AudioClip> LoadAbSound(std::string_view resPathObj, std::string_view abName) = 0;
  virtual AssetPtr<eng::Texture> LoadAbTexture(std::string_view resPathObj, std::string_view abName) = 0;
  virtual AssetPtr<eng::SpriteAtlas> LoadAbAtlas(std::string_view resPathObj, std::string_view abName) = 0;
};

/// The façade: one instance for the run (`Self`), holding the implementation in force (`iFace`).
/// Its own loads look the packaged asset up at resPathObj + "/" + abName (under
/// AssetFiles::PackagedRoot()) and log "内部资源为空！ " + that path when there is none.
class AppFace : public IAppFace {
 public:
  /// The façade, created on first use.
  static AppFace& Self();
  /// The implementation in force: the façade itself until another is installed.
  static IAppFace& Instance() { return *Self().iFace; }
  /// Installs `appFace` (not owned: it must outlive its use, the game's app manager lives for
  /// the run). nullptr puts the façade's own implementation back.
  static void AssembleAppFace(IAppFace* appFace);

  AssetPtr<TextAsset> LoadAbText(std::string_view resPathObj, std::string_view abName) override;
  AssetPtr<eng::ObjectDesc> LoadAbTemplate(std::string_view resPathObj, std::string_view abName) override;
  AssetPtr<eng::AudioClip> LoadAbSound(std::string_view resPathObj, std::string_view abName) override;
  AssetPtr<eng::Texture> LoadAbTexture(std::string_view resPathObj, std::string_view abName) override;
  AssetPtr<eng::SpriteAtlas> LoadAbAtlas(std::string_view resPathObj, std::string_view abName) override;

  IAppFace* iFace = this;

 private:
  AppFace() = default;
  template <LoadableAsset T>
  AssetPtr<T> LoadBuiltIn(std::string_view resPathObj, std::string_view abName);
};

}  // namespace Common
