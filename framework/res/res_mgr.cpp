/*
 * Resolves a bundle name and an asset name to a decoded asset, keeping opened zip bundles and
 * loaded atlases in one process-wide state. A typed load asks the pooled bundle first; failing
 * that, the load type in force picks the packaged folder or a bundle file, and a newly opened
 * bundle joins the pool before it is searched. Sprite loads are built on the same typed load. The
 * scene object holds no assets itself: waking sets the load type, and destroying the object in
 * charge empties the state.
 */
#include "framework/res/res_mgr.h"

#include <filesystem>
#include <map>
#include <system_error>

#include "common/appface/asset_files.h"
#include "engine/core/desc.h"
#include "engine/core/log.h"
#include "engine/core/process_resets.h"
#include "engine/core/world.h"
#include "framework/res/path_helper.h"

namespace ZarResFrame {
namespace {

using Common::AssetFiles;
using Common::AssetPtr;

// Both maps compare with std::less<>, so a string_view can be looked up without building a string.
// abPool owns its bundles and is keyed by the bundle name as requested, not by the file name made
// from it.
struct Shared {
  bool isInit = false;
  ZarResFrame::LoadType loadType = ZarResFrame::LoadType::Resources;
  std::map<std::string, std::unique_ptr<eng::Bundle>, std::less<>> abPool;
  std::map<std::string, eng::AtlasPtr, std::less<>> spriteAtlasDic;
  uint64_t instance = 0;  // component id of the scene object in charge
};

Shared& State() {
  static Shared shared;
  return shared;
}

// Flattens a bundle name into one file name, so no subfolders are needed:
// "Levels_Conquest/Encrypt" becomes "levels_conquest_encrypt" with lowerCase set. Only ASCII
// letters are lowered; other bytes pass unchanged.
std::string FileName(std::string_view bundleName, bool lowerCase) {
  std::string out(bundleName);
  for (char& c : out) {
    if (c == '/') c = '_';
    if (lowerCase && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Three answers instead of a plain null, because LoadAb reopens the file for NoAsset alone.
enum class BundleAnswer { Asset, NoAsset, Refused };

// The asset of an open bundle. NoAsset when the bundle holds nothing of that name; Refused when
// it holds something that cannot be given (another kind, damaged bytes), which is logged.
template <Common::LoadableAsset T>
BundleAnswer FromBundle(const eng::Bundle& bundle, std::string_view bundleName, std::string_view abName,
                        AssetPtr<T>& out) {
  const AssetFiles::Lookup found = AssetFiles::Find(bundle.AssetNames(), abName, Common::kAssetKindOf<T>);
  const std::string where = std::string(bundleName) + ":" + found.entry;
  switch (found.match) {
    case AssetFiles::Match::Missing:
      return BundleAnswer::NoAsset;
    case AssetFiles::Match::OtherKind:
      eng::LogError("asset " + std::string(abName) + " of bundle " + std::string(bundleName) + " is a " +
                    Common::KindName(Common::KindOfEntry(found.entry)) + " (" + found.entry + "), not a " +
                    Common::KindName(Common::kAssetKindOf<T>));
      return BundleAnswer::Refused;
    case AssetFiles::Match::Found:
      break;
  }
  std::optional<std::string> bytes = bundle.Read(found.entry);
  if (!bytes) return BundleAnswer::Refused;
  // The callback lets the decoder fetch other entries of the same bundle; an absent entry comes
  // back as nullopt without a read being tried.
  out = AssetFiles::Decode<T>(
      found.entry, *bytes,
      [&bundle](const std::string& e) { return bundle.Has(e) ? bundle.Read(e) : std::nullopt; }, where);
  return out ? BundleAnswer::Asset : BundleAnswer::Refused;
}

}  // namespace

std::string ToString(ABType type) {
  switch (type) {
    case ABType::UI:
      return "UI";
    case ABType::lua:
      return "lua";
    case ABType::Table:
      return "Table";
  }
  // Reached only by a value cast from outside the enum, so 7 gives "7".
  return std::to_string(static_cast<int32_t>(type));
}

std::string ToString(LoadType type) {
  switch (type) {
    case LoadType::Resources:
      return "Resources";
    case LoadType::StreamingAssets:
      return "StreamingAssets";
    case LoadType::WebAB:
      return "WebAB";
    case LoadType::Editor_Res:
      return "Editor_Res";
  }
  return std::to_string(static_cast<int32_t>(type));
}

void ResMgr::Load(const eng::DescReader& reader) {
  // The result is cast straight to the enum, so the names must stay in the order of its values:
  // "WebAB" is third here and has value 2.
  loadType = static_cast<ZarResFrame::LoadType>(
      reader.Enum("loadType", {"Resources", "StreamingAssets", "WebAB", "Editor_Res"}, 0));
}

void ResMgr::Awake() {
  Shared& s = State();
  if (s.isInit) {
    // A later object leaves before touching the shared state, so the load type and the id of the
    // one in charge stay as they were.
    GetWorld().Destroy(&Owner());
    return;
  }
  GetWorld().DontDestroyOnLoad(&Owner());
  s.isInit = true;
  s.instance = Id();
  s.loadType = loadType;
}

void ResMgr::OnDestroy() {
  // The id check keeps a duplicate that destroys itself from emptying the state the first object
  // set up.
  if (State().instance == Id()) Reset();
}

// The pool is asked before the load type, so a bundle already open still answers after SetLoadType
// has changed the mode.
template <Common::LoadableAsset T>
AssetPtr<T> ResMgr::LoadAb(std::string_view resPathObj, std::string_view abName) {
  Shared& s = State();
  const std::string_view name = resPathObj;
  AssetPtr<T> asset;
  if (auto it = s.abPool.find(name); it != s.abPool.end()) {
    // Refused also ends here, with a null asset: reopening is kept for a name the open bundle
    // lacks.
    if (FromBundle<T>(*it->second, name, abName, asset) != BundleAnswer::NoAsset) return asset;
    // The file may have been replaced since it was opened (a resource update): open it anew.
    s.abPool.erase(it);
  }

  std::unique_ptr<eng::Bundle> bundle;
  std::string file;
  switch (s.loadType) {
    case ZarResFrame::LoadType::Resources: {
      // With an empty bundle name the asset name is the whole path, without a leading "/";
      // "Level1" and "Level_7" give "Level1/Level_7". Packaged assets never enter the pool.
      const std::string path =
          name.empty() ? std::string(abName) : std::string(name) + "/" + std::string(abName);
      asset = AssetFiles::LoadPackaged<T>(path);
      if (!asset) eng::LogError("内部资源为空！ " + path);
      return asset;
    }
    case ZarResFrame::LoadType::StreamingAssets:
      file = BundleFile(s.loadType, name);
      bundle = eng::Bundle::OpenFile(file);
      break;
    case ZarResFrame::LoadType::WebAB: {
      file = BundleFile(s.loadType, name);
      std::error_code ec;
      // The error_code overload turns a failed file query into false instead of an exception; a
      // missing download then ends in the error below.
      if (std::filesystem::is_regular_file(file, ec)) bundle = eng::Bundle::OpenFile(file);
      break;
    }
    default:
      return nullptr;
  }
  if (!bundle) {
    eng::LogError("外部资源为空！ " + file);
    return nullptr;
  }
  // Taken before the move: the map receives the pointer while the bundle stays at the same
  // address, so the reference remains valid.
  const eng::Bundle& opened = *bundle;
  s.abPool.emplace(std::string(name), std::move(bundle));
  // The answer is dropped because the file has just been opened: NoAsset is final here and leaves
  // the asset null, with no second reopening.
  FromBundle<T>(opened, name, abName, asset);
  return asset;
}

// The template's body is in this source file, so other sources can link only against the types
// instantiated here; a new asset type needs its own line.
template AssetPtr<Common::TextAsset> ResMgr::LoadAb<Common::TextAsset>(std::string_view, std::string_view);
template AssetPtr<eng::ObjectDesc> ResMgr::LoadAb<eng::ObjectDesc>(std::string_view, std::string_view);
template AssetPtr<eng::AudioClip> ResMgr::LoadAb<eng::AudioClip>(std::string_view, std::string_view);
template AssetPtr<eng::Texture> ResMgr::LoadAb<eng::Texture>(std::string_view, std::string_view);
template AssetPtr<eng::SpriteAtlas> ResMgr::LoadAb<eng::SpriteAtlas>(std::string_view, std::string_view);

eng::SpritePtr ResMgr::LoadAb_Sprite(std::string_view aBType, std::string_view abName) {
  eng::TexturePtr texture = LoadAb<eng::Texture>(aBType, abName);
  return texture ? eng::Gfx::WholeSprite(texture, 100) : nullptr;
}

eng::SpritePtr ResMgr::LoadSpriteWithAtlas(std::string_view aBType, std::string_view atlasName,
                                           std::string_view spriteName) {
  auto& atlases = State().spriteAtlasDic;
  eng::AtlasPtr atlas;
  if (auto it = atlases.find(atlasName); it != atlases.end()) {
    atlas = it->second;
  } else {
    // aBType matters only on this path; a hit above never looks at it.
    atlas = LoadAb<eng::SpriteAtlas>(aBType, atlasName);
    if (!atlas) return nullptr;
    // Stored after the null check, so each kept atlas is a loaded one.
    atlases.emplace(std::string(atlasName), atlas);
  }
  return atlas->Get(std::string(spriteName));
}

bool ResMgr::IsInit() { return State().isInit; }

ZarResFrame::LoadType ResMgr::LoadType() { return State().loadType; }

void ResMgr::SetLoadType(ZarResFrame::LoadType type) { State().loadType = type; }

// Only shipped files have their names lowered. "Levels_Conquest/Encrypt" maps to
// "levels_conquest_encrypt" in the internal folder and to "Levels_Conquest_Encrypt" in the
// external one.
std::string ResMgr::BundleFile(ZarResFrame::LoadType type, std::string_view bundleName) {
  switch (type) {
    case ZarResFrame::LoadType::StreamingAssets:
      return PathHelper::ResInternalPath() + "/" + FileName(bundleName, true);
    case ZarResFrame::LoadType::WebAB:
      return PathHelper::ResExternalPath() + "/" + FileName(bundleName, false);
    default:
      return {};
  }
}

bool ResMgr::HasOpenBundle(std::string_view bundleName) {
  return State().abPool.find(bundleName) != State().abPool.end();
}

bool ResMgr::HasAtlas(std::string_view atlasName) {
  return State().spriteAtlasDic.find(atlasName) != State().spriteAtlasDic.end();
}

// Replacing the whole struct also clears isInit and the recorded id, so the next ResMgr to wake
// takes charge.
void ResMgr::Reset() { State() = Shared(); }

void RegisterResComponents(eng::ComponentRegistry& registry) { registry.Register<ResMgr>("ResMgr"); }

namespace {
// The initialiser does the work: it registers Reset during static initialisation, and the variable
// itself is never read.
[[maybe_unused]] const bool kReset = eng::RegisterProcessReset("ResMgr", &ResMgr::Reset);
}  // namespace

}  // namespace ZarResFrame
