#pragma once
// The asset packer: turns content sources into the three places the resource loader reads.
//
// Under the output folder it writes
//   Resources/<bundle>/<entry>                 packaged assets (bundle name + "/" + asset name)
//   StreamingAssets/Android/res/<file>         one zip per bundle, file name lower-cased
//   WebAB/Android/Res/<file>                   the same zips as the resource server serves them
//   WebAB/Android/Version_Android.txt          "Version:<app version>", then "<file>:<sha-256>"
// where <file> is the bundle name with every "/" made "_". Scrambled assets are stored as
// "<asset>.txt" (the loader finds them by the bare asset name); raw files keep their own names.
//
// Everything is read, checked and scrambled in memory before the first byte is written, and the
// result is built in a staging folder that replaces the old output only when complete: a bad
// source leaves the previous output as it was. The same sources and key always give the same
// bytes (sorted entries, zips with fixed dates).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Packer {

/// One bundle to pack.
struct BundleSource {
  std::string name;      ///< bundle name: "Table", "Level1", "Levels_Conquest/Encrypt"
  bool scramble = true;  ///< true: texts scrambled with the key; false: files stored as they are
  std::vector<std::filesystem::path> files;
};

/// Everything one packer run makes.
struct PackPlan {
  std::vector<BundleSource> bundles;
  std::string key;         ///< data key of the scrambled texts (the build's data key)
  std::string appVersion;  ///< written as the "Version" line of the server's version list
};

/// An entry ready to be stored: its name inside the bundle and its bytes.
struct PackedAsset {
  std::string entry;  ///< "Level_7.txt" for a scrambled text, the file name for a raw file
  std::string bytes;
};

/// File name of a bundle among the shipped bundle files: "/" -> "_", lower-cased
/// ("Levels_Conquest/Encrypt" -> "levels_conquest_encrypt").
std::string StreamingFileName(std::string_view bundle);
/// File name of a bundle among the downloaded bundle files: "/" -> "_", case kept.
std::string WebFileName(std::string_view bundle);

/// True when `bundle` can name a bundle: non-empty, parts between "/" neither empty nor "." or
/// "..", no backslash, ":" or control character, and not the version list's own "Version".
/// Logs why when not.
bool IsValidBundleName(std::string_view bundle);

/// Reads one source and makes its entry. Scrambled: ".json" files must parse as JSON, every
/// other text must be UTF-8; a leading byte-order mark is dropped; the entry is "<stem>.txt".
/// nullopt (logged, naming the file and the reason) when the file is unreadable or invalid.
std::optional<PackedAsset> PackSource(const std::filesystem::path& file, bool scramble, std::string_view key);

/// Reads a manifest: {"bundles": [{"name": "Table", "scramble": true, "files": ["a.json"]}]}.
/// Relative file paths are taken from the manifest's folder. nullopt (logged) when the manifest
/// is unreadable or malformed.
std::optional<std::vector<BundleSource>> ReadManifest(const std::filesystem::path& manifest);

/// Packs every bundle of `plan` into `outDir` (created when missing), replacing the Resources,
/// StreamingAssets and WebAB folders there. False (logged) on the first bad source, bad or
/// clashing bundle name, duplicate asset, empty key, or write failure; nothing is changed then.
/// Bundles with no files are skipped with a warning (an empty zip cannot be opened).
bool Pack(const PackPlan& plan, const std::filesystem::path& outDir);

/// Lower-case hex SHA-256 of `bytes`: the version of a bundle file in the version list.
std::string Sha256Hex(std::string_view bytes);

}  // namespace Packer
