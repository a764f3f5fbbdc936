#include "common/appface/app_face.h"

#include <string>

#include "common/appface/asset_files.h"
#include "engine/core/log.h"

namespace Common {

AppFace& AppFace::Self() {
  static AppFace self;
  return self;
}

void AppFace::AssembleAppFace(IAppFace* appFace) { Self().iFace = appFace ? appFace : &Self(); }

template <LoadableAsset T>
AssetPtr<T> AppFace::LoadBuiltIn(std::string_view resPathObj, std::string_view abName) {
  // Same path rule as the loader's packaged mode: no leading "/" for an empty bundle name.
  const std::string path =
      resPathObj.empty() ? std::string(abName) : std::string(resPathObj) + "/" + std::string(abName);
  AssetPtr<T> asset = AssetFiles::LoadPackaged<T>(path);
  if (!asset) eng::LogError("内部资源为空！ " + path);
  return asset;
}

AssetPtr<TextAsset> AppFace::LoadAbText(std::string_view resPathObj, std::string_view abName) {
  return LoadBuiltIn<TextAsset>(resPathObj, abName);
}
AssetPtr<eng::ObjectDesc> AppFace::LoadAbTemplate(std::string_view resPathObj, std::string_view abName) {
  return LoadBuiltIn<eng::ObjectDesc>(resPathObj, abName);
}
AssetPtr<eng::AudioClip> AppFace::LoadAbSound(std::string_view resPathObj, std::string_view abName) {
  return LoadBuiltIn<eng::AudioClip>(resPathObj, abName);
}
AssetPtr<eng::Texture> AppFace::LoadAbTexture(std::string_view resPathObj, std::string_view abName) {
  return LoadBuiltIn<eng::Texture>(resPathObj, abName);
}
AssetPtr<eng::SpriteAtlas> AppFace::LoadAbAtlas(std::string_view resPathObj, std::string_view abName) {
  return LoadBuiltIn<eng::SpriteAtlas>(resPathObj, abName);
}

}  // namespace Common
