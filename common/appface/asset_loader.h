#pragma once
// Loading a named asset by bundle and asset name: the part that the common and the platform
// façades share. The game installs one implementation (its app manager) into both.
#include <string>
#include <string_view>

#include "common/appface/asset_files.h"
#include "common/appface/asset_types.h"
#include "engine/core/log.h"

namespace Common {

class IAssetLoader {
 public:
  virtual ~IAssetLoader() = default;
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

/// The façades' own loads, in force until the game installs itself: the packaged asset at
/// resPathObj + "/" + abName (under AssetFiles::PackagedRoot()), or the error
/// "内部资源为空！ " + that path.
template <class Interface>
class BuiltInAssetLoads : public Interface {
 public:
  AssetPtr<TextAsset> LoadAbText(std::string_view b, std::string_view a) override {
    return Load<TextAsset>(b, a);
  }
  AssetPtr<eng::ObjectDesc> LoadAbTemplate(std::string_view b, std::string_view a) override {
    return Load<eng::ObjectDesc>(b, a);
  }
  AssetPtr<eng::AudioClip> LoadAbSound(std::string_view b, std::string_view a) override {
    return Load<eng::AudioClip>(b, a);
  }
  AssetPtr<eng::Texture> LoadAbTexture(std::string_view b, std::string_view a) override {
    return Load<eng::Texture>(b, a);
  }
  AssetPtr<eng::SpriteAtlas> LoadAbAtlas(std::string_view b, std::string_view a) override {
    return Load<eng::SpriteAtlas>(b, a);
  }

 private:
  template <LoadableAsset T>
  static AssetPtr<T> Load(std::string_view resPathObj, std::string_view abName) {
    // Same path rule as the loader's packaged mode: no leading "/" for an empty bundle name.
    const std::string path =
        resPathObj.empty() ? std::string(abName) : std::string(resPathObj) + "/" + std::string(abName);
    AssetPtr<T> asset = AssetFiles::LoadPackaged<T>(path);
    if (!asset) eng::LogError("内部资源为空！ " + path);
    return asset;
  }
};

}  // namespace Common
