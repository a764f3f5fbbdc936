#pragma once
// The kinds of named assets the game loads (text assets, object templates, sound clips, textures
// and sprite atlases) and how a file or bundle entry tells its kind: by its extension.
//
//   text      .txt .json .bytes .lua .csv .xml .html .htm .yaml .yml .fnt, or no extension
//   template  .prefab   an object template (engine template JSON, see eng::ParseTemplate)
//   sound     .wav .ogg .opus .flac
//   texture   .png .jpg .jpeg
//   atlas     .atlas    the atlas description of eng::Gfx::AtlasFromJson; its "texture" names an
//                       entry beside it (same folder), usually "<Name>.png"
//
// An asset's name is its entry without the extension: "Level_7" is "Level_7.txt". Extensions are
// matched in any ASCII case.
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/audio_clip.h"
#include "engine/core/scene.h"
#include "engine/gfx/gfx.h"

namespace Common {

/// The bytes of a text asset as they were stored (scrambled texts stay scrambled).
struct TextAsset {
  std::string name;  ///< the asset's name: the entry's last part without its extension
  std::string text;  ///< the stored bytes, usually UTF-8
};

enum class AssetKind { None, Text, Template, Sound, Texture, Atlas };

/// What a load of kind T yields; nullptr is "nothing".
template <class T>
using AssetPtr = std::shared_ptr<T>;

template <class T>
inline constexpr AssetKind kAssetKindOf = AssetKind::None;
template <>
inline constexpr AssetKind kAssetKindOf<TextAsset> = AssetKind::Text;
template <>
inline constexpr AssetKind kAssetKindOf<eng::ObjectDesc> = AssetKind::Template;
template <>
inline constexpr AssetKind kAssetKindOf<eng::AudioClip> = AssetKind::Sound;
template <>
inline constexpr AssetKind kAssetKindOf<eng::Texture> = AssetKind::Texture;
template <>
inline constexpr AssetKind kAssetKindOf<eng::SpriteAtlas> = AssetKind::Atlas;

/// True for the five asset types a load may ask for.
template <class T>
concept LoadableAsset = kAssetKindOf<T>
!= AssetKind::None;

/// The kind of a file or entry by its extension ("a/Level_7.TXT" is Text); None for an extension
/// of no kind (".meta", ".dat").
AssetKind KindOfEntry(std::string_view entry);

/// "text", "template", "sound", "texture", "atlas" or "none" (for messages).
const char* KindName(AssetKind kind);

}  // namespace Common
