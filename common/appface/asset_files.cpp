/*
 * Turns an asset name into a typed object in two stages: a lookup among entry names, then a
 * decoder chosen at compile time by the requested type. LoadPackaged runs the whole path: it lists
 * one folder, lets Find pick an entry, reads that file and hands the bytes to Decode, except that
 * a sound is opened from its file directly. Callers holding bytes from another place can use Find
 * and Decode on their own. The renderer, the component registry and the packaged folder sit in one
 * shared settings object, and packaged loads find nothing until the folder is set.
 */
#include "common/appface/asset_files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <span>
#include <system_error>
#include <type_traits>

#include "engine/core/log.h"
#include "engine/core/process_resets.h"
#include "engine/core/whole_file.h"
#include "engine/core/world.h"

namespace Common {
namespace {

namespace fs = std::filesystem;

// Both pointers are borrowed: nothing here deletes them, so whoever sets one keeps it alive or
// sets null before it goes.
struct Settings {
  eng::Gfx* gfx = nullptr;
  const eng::ComponentRegistry* registry = nullptr;
  std::string packagedRoot;
};

// Built on the first call, so static initializers of other sources can use it whatever order they
// run in.
Settings& State() {
  static Settings settings;
  return settings;
}

// Changes only A to Z and ignores the locale, so the bytes of multi-byte UTF-8 characters pass
// through untouched and compare exactly.
std::string Folded(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Position of the extension's dot in the last path part, or npos.
size_t ExtensionDot(std::string_view entry) {
  const size_t slash = entry.rfind('/');
  const size_t dot = entry.rfind('.');
  // A dot before the last slash belongs to a folder name: in "v1.2/Level_7" the dot is at 2 and
  // the slash at 4, so the entry has no extension.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
    return std::string_view::npos;
  return dot;
}

// Without an extension the npos from ExtensionDot makes substr keep the whole entry. Folders stay
// in the result; combine with LastPart for the bare asset name.
std::string_view Stem(std::string_view entry) { return entry.substr(0, ExtensionDot(entry)); }

std::string_view LastPart(std::string_view entry) {
  const size_t slash = entry.rfind('/');
  return slash == std::string_view::npos ? entry : entry.substr(slash + 1);
}

// Keeps the trailing slash so that a file name can be appended directly; an entry at the top level
// gives an empty string, which works the same way.
std::string FolderOf(std::string_view entry) {
  const size_t slash = entry.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(entry.substr(0, slash + 1));
}

// Compares whole parts between slashes, so "a/../b" is caught while "Level..1" passes.
// LoadPackaged's names and an atlas's texture names both go through this before they become part
// of a path.
bool ClimbsOut(std::string_view name) {
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

AssetKind KindOfEntry(std::string_view entry) {
  const size_t dot = ExtensionDot(entry);
  // No dot at all means text, but a trailing dot does not: "Level_7." has an empty extension,
  // matches nothing in the table and ends as None.
  if (dot == std::string_view::npos) return AssetKind::Text;
  const std::string ext = Folded(entry.substr(dot + 1));
  static const std::pair<const char*, AssetKind> kKinds[] = {
      {"txt", AssetKind::Text},     {"json", AssetKind::Text},   {"bytes", AssetKind::Text},
      {"lua", AssetKind::Text},     {"csv", AssetKind::Text},    {"xml", AssetKind::Text},
      {"html", AssetKind::Text},    {"htm", AssetKind::Text},    {"yaml", AssetKind::Text},
      {"yml", AssetKind::Text},     {"fnt", AssetKind::Text},    {"prefab", AssetKind::Template},
      {"wav", AssetKind::Sound},    {"ogg", AssetKind::Sound},   {"opus", AssetKind::Sound},
      {"flac", AssetKind::Sound},   {"png", AssetKind::Texture}, {"jpg", AssetKind::Texture},
      {"jpeg", AssetKind::Texture}, {"atlas", AssetKind::Atlas},
  };
  for (const auto& [e, kind] : kKinds)
    if (ext == e) return kind;
  return AssetKind::None;
}

const char* KindName(AssetKind kind) {
  switch (kind) {
    case AssetKind::Text:
      return "text";
    case AssetKind::Template:
      return "template";
    case AssetKind::Sound:
      return "sound";
    case AssetKind::Texture:
      return "texture";
    case AssetKind::Atlas:
      return "atlas";
    case AssetKind::None:
      break;
  }
  return "none";
}

// Runs one full pass over the entries per rule, and a later rule is tried only when the earlier
// ones matched nothing of any kind. Asking for "Game3.png" as an atlas therefore stops at the
// exact match and answers OtherKind, even with "Game3.atlas" beside it. Ties go to the earlier
// entry, so the caller's order matters.
AssetFiles::Lookup AssetFiles::Find(const std::vector<std::string>& entries, std::string_view name,
                                    AssetKind kind) {
  const std::string folded = Folded(name);
  using Rule = bool (*)(const std::string& entry, std::string_view name, const std::string& folded);
  static const Rule kRules[] = {
      [](const std::string& e, std::string_view n, const std::string&) { return e == n; },
      [](const std::string& e, std::string_view, const std::string& f) { return Folded(e) == f; },
      [](const std::string& e, std::string_view, const std::string& f) { return Folded(Stem(e)) == f; },
  };
  for (Rule rule : kRules) {
    const std::string* other = nullptr;
    for (const std::string& e : entries) {
      if (!rule(e, name, folded)) continue;
      if (KindOfEntry(e) == kind) return {Match::Found, e};
      // Remembers the first match of a wrong kind but keeps scanning, since an entry of the right
      // kind may still follow under the same rule.
      if (!other) other = &e;
    }
    if (other) return {Match::OtherKind, *other};
  }
  return {};
}

std::vector<std::string> AssetFiles::FolderEntries(const std::string& root, std::string_view name) {
  std::vector<std::string> out;
  // An empty root has to stop here, because root + "/" would otherwise list the top of the file
  // system.
  if (root.empty() || ClimbsOut(name)) return out;
  // The folder part is used exactly as given; the any-case matching in Find can only help with the
  // file name, as the entries returned already carry this folder text.
  const std::string folder = FolderOf(name);
  std::error_code ec;
  // With an error code the constructor does not throw: a missing folder sets ec, and the loop is
  // skipped. A failed increment ends the listing the same way, keeping what was gathered.
  fs::directory_iterator it(root + "/" + folder, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    // Has its own error code, so one entry that cannot be examined is left out without ending the
    // whole listing.
    std::error_code fileEc;
    if (it->is_regular_file(fileEc)) out.push_back(folder + it->path().filename().string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

namespace {

AssetPtr<TextAsset> DecodeText(const std::string& entry, const std::string& bytes) {
  return std::make_shared<TextAsset>(TextAsset{std::string(Stem(LastPart(entry))), bytes});
}

AssetPtr<eng::ObjectDesc> DecodeTemplate(const std::string& bytes, const std::string& where) {
  const eng::ComponentRegistry* registry = AssetFiles::Components();
  if (!registry) {
    eng::LogError("template " + where + ": no component registry to check it against");
    return nullptr;
  }
  eng::DescErrors errors;
  errors.file = where;
  std::optional<eng::ObjectDesc> desc = eng::ParseTemplate(bytes, where, *registry, errors);
  if (!desc) {
    // Falls back to a general message when the parser refused the template without recording an
    // error, so the log is never blank.
    eng::LogError(errors.Empty() ? "template " + where + " is not valid" : errors.Text());
    return nullptr;
  }
  return std::make_shared<eng::ObjectDesc>(std::move(*desc));
}

AssetPtr<eng::AudioClip> DecodeSound(const std::string& entry, const std::string& bytes,
                                     const std::string& where) {
  auto clip = eng::AudioClip::FromBytes(
      std::string(Stem(LastPart(entry))),
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  if (!clip) eng::LogError("sound " + where + " is not playable");
  return clip;
}

AssetPtr<eng::Texture> DecodeTexture(const std::string& entry, const std::string& bytes,
                                     const std::string& where) {
  eng::Gfx* gfx = AssetFiles::Graphics();
  if (!gfx) {
    eng::LogError("texture " + where + ": no renderer to make it with");
    return nullptr;
  }
  return gfx->TextureFromBytes(bytes, std::string(Stem(LastPart(entry))));
}

AssetPtr<eng::SpriteAtlas> DecodeAtlas(const std::string& entry, const std::string& bytes,
                                       const AssetFiles::ReadEntry& read, const std::string& where) {
  eng::Gfx* gfx = AssetFiles::Graphics();
  if (!gfx) {
    eng::LogError("atlas " + where + ": no renderer to make it with");
    return nullptr;
  }
  // Texture names are relative to the atlas: "UI/Game3.atlas" naming "Game3.png" asks the reader
  // for "UI/Game3.png". The callback holds references to locals and parameters, so it is valid
  // only during this call.
  const std::string folder = FolderOf(entry);
  return gfx->AtlasFromJson(std::string(Stem(LastPart(entry))), bytes,
                            [&](const std::string& texture) -> std::optional<std::string> {
                              if (!read || ClimbsOut(texture)) return std::nullopt;
                              return read(folder + texture);
                            });
}

}  // namespace

// The concept rules out None, so the last branch can only be the atlas. A new asset kind needs its
// own branch here, or it would be decoded as an atlas.
template <LoadableAsset T>
AssetPtr<T> AssetFiles::Decode(const std::string& entry, const std::string& bytes, const ReadEntry& read,
                               const std::string& where) {
  if constexpr (kAssetKindOf<T> == AssetKind::Text) {
    return DecodeText(entry, bytes);
  } else if constexpr (kAssetKindOf<T> == AssetKind::Template) {
    return DecodeTemplate(bytes, where);
  } else if constexpr (kAssetKindOf<T> == AssetKind::Sound) {
    return DecodeSound(entry, bytes, where);
  } else if constexpr (kAssetKindOf<T> == AssetKind::Texture) {
    return DecodeTexture(entry, bytes, where);
  } else {
    return DecodeAtlas(entry, bytes, read, where);
  }
}

// Looks up the world on each call instead of keeping the result, so a change of world is followed.
// Callers must handle null, which comes back without a world or without the service.
eng::Gfx* AssetFiles::Graphics() {
  if (State().gfx) return State().gfx;
  eng::World* world = eng::World::Current();
  return world ? world->Service<eng::Gfx>() : nullptr;
}

void AssetFiles::SetGraphics(eng::Gfx* gfx) { State().gfx = gfx; }

const eng::ComponentRegistry* AssetFiles::Components() {
  if (State().registry) return State().registry;
  eng::World* world = eng::World::Current();
  return world ? &world->Registry() : nullptr;
}

void AssetFiles::SetComponents(const eng::ComponentRegistry* registry) { State().registry = registry; }

const std::string& AssetFiles::PackagedRoot() { return State().packagedRoot; }

void AssetFiles::SetPackagedRoot(std::string root) { State().packagedRoot = std::move(root); }

// For "Table/TBL_Color" it lists "Table/", finds "Table/TBL_Color.txt" by the extension-free rule
// and opens that under the root. The root is held by reference, also inside the texture reader, so
// it must not be changed while a load runs.
template <LoadableAsset T>
AssetPtr<T> AssetFiles::LoadPackaged(std::string_view path) {
  const std::string& root = PackagedRoot();
  const Lookup found = Find(FolderEntries(root, path), path, kAssetKindOf<T>);
  if (found.match != Match::Found) return nullptr;
  const std::string file = root + "/" + found.entry;
  if constexpr (std::is_same_v<T, eng::AudioClip>) {
    // Straight from the file: the music is megabytes, read by the worker that converts it.
    auto clip = eng::AudioClip::FromFile(file, std::string(Stem(LastPart(found.entry))));
    if (!clip) eng::LogError("sound " + file + " is not playable");
    return clip;
  }
  // Within the content limit and never from a pipe or a device: a damaged install must not stop
  // the frame that asked for the asset.
  std::string why;
  std::optional<std::string> bytes = eng::ReadWholeFile(file, &why);
  if (!bytes) {
    eng::LogError("packaged asset " + file + " cannot be read: " + why);
    return nullptr;
  }
  return Decode<T>(
      found.entry, *bytes,
      [&root](const std::string& e) {
        std::string unused;  // the atlas says which texture it lacks
        return eng::ReadWholeFile(root + "/" + e, &unused);
      },
      file);
}

// The template bodies live in this source, so other sources can link only against the types
// instantiated here. A new loadable type needs a line below as well as its kind in asset_types.h.
#define COMMON_ASSET_INSTANTIATE(T)                                                                    \
  template AssetPtr<T> AssetFiles::Decode<T>(const std::string&, const std::string&, const ReadEntry&, \
                                             const std::string&);                                      \
  template AssetPtr<T> AssetFiles::LoadPackaged<T>(std::string_view);
COMMON_ASSET_INSTANTIATE(TextAsset)
COMMON_ASSET_INSTANTIATE(eng::ObjectDesc)
COMMON_ASSET_INSTANTIATE(eng::AudioClip)
COMMON_ASSET_INSTANTIATE(eng::Texture)
COMMON_ASSET_INSTANTIATE(eng::SpriteAtlas)
#undef COMMON_ASSET_INSTANTIATE

namespace {
// Emptying the root makes FolderEntries return nothing, so packaged loads give nullptr until a
// folder is set again.
[[maybe_unused]] const bool kReset =
    eng::RegisterProcessReset("AssetFiles", [] { AssetFiles::SetPackagedRoot(""); });
}  // namespace

}  // namespace Common
