/*
 * Turns a manifest of source files into zipped bundles, loose copies of their entries and a list
 * of hashes. ReadManifest checks the shape of the JSON and resolves paths; Pack takes the
 * resulting plan, runs PackSource on each file and holds the entries and zips in memory until all
 * bundles have passed. The output then grows in a staging folder, and its three top folders are
 * renamed into place. Failures are logged where they are found and travel up as false or nullopt.
 */
#include "tools/packer/pack.h"

#include <openssl/evp.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <system_error>

#include "common/scramble/text_scramble.h"
#include "engine/bundle/bundle.h"
#include "engine/core/log.h"

namespace fs = std::filesystem;

namespace Packer {
namespace {

// Where the loader looks, below the output folder.
constexpr const char* kResourcesDir = "Resources";
constexpr const char* kStreamingDir = "StreamingAssets";
constexpr const char* kWebDir = "WebAB";
constexpr const char* kPlatform = "Android";

// The cast matters: std::tolower is undefined for negative values other than EOF, which bytes
// above 0x7F become where char is signed.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The constant false lets a bool function log and leave in one statement; functions returning an
// optional call it, then return nullopt themselves.
bool Fail(const std::string& message) {
  eng::LogError("packer: " + message);
  return false;
}

// An empty file gives an empty string, not nullopt: streaming nothing sets the fail bit on `ss`,
// which is not tested, and leaves `in` without its bad bit.
std::optional<std::string> ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(ss).str();
}

bool WriteAll(const fs::path& file, const std::string& bytes) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  if (ec) return Fail("cannot create folder " + file.parent_path().string() + ": " + ec.message());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing first flushes the buffer, so the test below also catches late write errors, as well as
  // a failed open.
  out.close();
  if (!out) return Fail("cannot write " + file.string());
  return true;
}

bool IsUtf8(const std::string& text) {
  // Well-formed UTF-8 is exactly what survives a trip through UTF-16 unchanged.
  return Common::Utils::Utf16ToUtf8(Common::Utils::Utf8ToUtf16(text)) == text;
}

bool IsAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The entries stay beside the finished zip because Pack writes both: the loose files and two
// copies of the zip.
struct PackedBundle {
  std::string name;
  std::vector<PackedAsset> assets;  // sorted by entry
  std::string zip;
};

}  // namespace

// The mapping is not reversible: "a/b" and "a_b" both give "a_b", so Pack has to check for
// clashes.
std::string WebFileName(std::string_view bundle) {
  std::string out(bundle);
  std::replace(out.begin(), out.end(), '/', '_');
  return out;
}

std::string StreamingFileName(std::string_view bundle) { return Lower(WebFileName(bundle)); }

bool IsValidBundleName(std::string_view bundle) {
  const std::string shown = "bundle name \"" + std::string(bundle) + "\"";
  if (bundle.empty()) return Fail("empty bundle name");
  for (char c : bundle) {
    if (c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) {
      return Fail(shown + ": holds a backslash, \":\" or a control character");
    }
  }
  size_t start = 0;
  // `<=` allows one more round after a trailing slash: for "a/" the second round starts at 2, the
  // size, finds an empty part and rejects the name. For "a" the start moves to 2, past the size of
  // 1, and the loop ends.
  while (start <= bundle.size()) {
    size_t end = bundle.find('/', start);
    if (end == std::string_view::npos) end = bundle.size();
    const std::string_view part = bundle.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") {
      return Fail(shown + ": empty, \".\" or \"..\" part");
    }
    start = end + 1;
  }
  // The version list keeps the app version under this name.
  if (WebFileName(bundle) == "Version") return Fail(shown + ": reserved by the version list");
  return true;
}

std::optional<PackedAsset> PackSource(const fs::path& file, bool scramble, std::string_view key) {
  std::optional<std::string> bytes = ReadAll(file);
  if (!bytes) {
    Fail(file.string() + ": cannot read");
    return std::nullopt;
  }
  PackedAsset asset;
  // Raw files leave before the text checks, so binary content passes untouched and the key plays
  // no part.
  if (!scramble) {
    asset.entry = file.filename().string();
    asset.bytes = std::move(*bytes);
    return asset;
  }
  std::string text = std::move(*bytes);
  // The mark goes before the JSON check and the scrambling, so the read-back test compares against
  // the text without it.
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  if (!IsUtf8(text)) {
    Fail(file.string() + ": not UTF-8 text");
    return std::nullopt;
  }
  // The parse is only a check; the text itself is stored, with its spacing and key order intact.
  // Lower-casing the extension brings ".JSON" files under the same check.
  if (Lower(file.extension().string()) == ".json") {
    try {
      const nlohmann::json parsed = nlohmann::json::parse(text);
      (void)parsed;
    } catch (const nlohmann::json::exception& e) {
      Fail(file.string() + ": invalid JSON: " + e.what());
      return std::nullopt;
    }
  }
  // Only the last extension is dropped, so "a.json" and "a.csv" both become "a.txt"; Pack refuses
  // the pair within one bundle.
  const std::string stem = file.stem().string();
  if (stem.empty()) {
    Fail(file.string() + ": no asset name");
    return std::nullopt;
  }
  asset.entry = stem + ".txt";
  asset.bytes = Common::Utils::Utf16ToUtf8(Common::Utils::TextEncrypt(text, key));
  // Cheap insurance: what ships must read back as what was written.
  if (Common::Utils::TextDecrypt_str(asset.bytes, key) != text) {
    Fail(file.string() + ": does not read back after scrambling");
    return std::nullopt;
  }
  return asset;
}

std::optional<std::vector<BundleSource>> ReadManifest(const fs::path& manifest) {
  std::optional<std::string> text = ReadAll(manifest);
  if (!text) {
    Fail(manifest.string() + ": cannot read the manifest");
    return std::nullopt;
  }
  // With exceptions turned off, bad JSON comes back as a discarded value, which the next test
  // turns into a logged failure.
  const nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("bundles") || !doc["bundles"].is_array()) {
    Fail(manifest.string() + ": a manifest is an object with a \"bundles\" array");
    return std::nullopt;
  }
  const fs::path base = manifest.parent_path();
  std::vector<BundleSource> out;
  for (const nlohmann::json& b : doc["bundles"]) {
    // The order counts: each contains() guards the lookup after it, because operator[] on a const
    // JSON object must not be given a missing key.
    const bool ok = b.is_object() && b.contains("name") && b["name"].is_string() && b.contains("files") &&
                    b["files"].is_array() && (!b.contains("scramble") || b["scramble"].is_boolean());
    if (!ok) {
      Fail(manifest.string() +
           ": each bundle needs a \"name\" text, a \"files\" array and an optional "
           "\"scramble\" flag");
      return std::nullopt;
    }
    BundleSource source;
    source.name = b["name"].get<std::string>();
    source.scramble = b.value("scramble", true);
    for (const nlohmann::json& f : b["files"]) {
      if (!f.is_string()) {
        Fail(manifest.string() + ": bundle \"" + source.name + "\": file entries are texts");
        return std::nullopt;
      }
      const fs::path p = f.get<std::string>();
      source.files.push_back(p.is_absolute() ? p : base / p);
    }
    out.push_back(std::move(source));
  }
  return out;
}

std::string Sha256Hex(std::string_view bytes) {
  unsigned char md[EVP_MAX_MD_SIZE] = {};
  unsigned int len = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), md, &len, EVP_sha256(), nullptr) != 1) return {};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < len; i++) {
    // High half first, so the byte 0xA7 becomes "a7" and the 32-byte digest becomes 64 characters.
    out += kHex[md[i] >> 4];
    out += kHex[md[i] & 0xF];
  }
  return out;
}

bool Pack(const PackPlan& plan, const fs::path& outDir) {
  if (plan.key.empty() || !IsAscii(plan.key)) {
    // Outside ASCII the XOR can split surrogate pairs, and the text would not read back.
    return Fail("the data key must be non-empty ASCII text");
  }
  // The version list is made of "name:value" lines, so a colon or line break in the version would
  // blur where its field ends.
  if (plan.appVersion.empty() || plan.appVersion.find_first_of(":\r\n") != std::string::npos) {
    return Fail("the app version must be non-empty, on one line and without \":\"");
  }

  // Everything is read and checked before anything is written.
  std::vector<PackedBundle> bundles;
  // The lower-cased form is the stricter of the two file names, so "Table" and "table" clash here
  // although their web names differ. A bundle without files still claims its name, as this comes
  // before the skip below.
  std::map<std::string, std::string> fileNames;  // lower-cased file name -> bundle name
  for (const BundleSource& source : plan.bundles) {
    if (!IsValidBundleName(source.name)) return false;
    const auto [it, fresh] = fileNames.emplace(StreamingFileName(source.name), source.name);
    if (!fresh) {
      return Fail("bundles \"" + it->second + "\" and \"" + source.name + "\" share the file name \"" +
                  it->first + "\"");
    }
    if (source.files.empty()) {
      eng::LogWarning("packer: bundle \"" + source.name + "\" has no files and is left out");
      continue;
    }
    PackedBundle bundle;
    bundle.name = source.name;
    // Ignoring case keeps "A.txt" and "a.txt" from overwriting each other where the file system
    // does not tell them apart.
    std::map<std::string, fs::path> entries;  // lower-cased entry -> source, for clashes
    for (const fs::path& file : source.files) {
      std::optional<PackedAsset> asset = PackSource(file, source.scramble, plan.key);
      if (!asset) return false;
      const auto [at, added] = entries.emplace(Lower(asset->entry), file);
      if (!added) {
        return Fail("bundle \"" + source.name + "\": " + file.string() + " and " + at->second.string() +
                    " make the same asset \"" + asset->entry + "\"");
      }
      bundle.assets.push_back(std::move(*asset));
    }
    // Zip entries follow this order, not the manifest's. The clash check above rules out equal
    // names, so the unstable sort has no ties to settle.
    std::sort(bundle.assets.begin(), bundle.assets.end(),
              [](const PackedAsset& a, const PackedAsset& b) { return a.entry < b.entry; });
    eng::BundleWriter writer;
    for (const PackedAsset& a : bundle.assets) {
      if (!writer.Add(a.entry, a.bytes)) return Fail("bundle \"" + source.name + "\": bad entry " + a.entry);
    }
    std::optional<std::string> zip = writer.WriteMemory();
    if (!zip) return Fail("bundle \"" + source.name + "\": cannot build the zip");
    bundle.zip = std::move(*zip);
    bundles.push_back(std::move(bundle));
  }
  // This fixes the line order of the version list, whatever the order in the manifest.
  std::sort(bundles.begin(), bundles.end(), [](const PackedBundle& a, const PackedBundle& b) {
    return WebFileName(a.name) < WebFileName(b.name);
  });

  std::error_code ec;
  fs::create_directories(outDir, ec);
  if (ec) return Fail("cannot create " + outDir.string() + ": " + ec.message());
  // Staging sits inside the output folder so that the final renames normally stay on one file
  // system; the process id keeps concurrent runs apart.
  const fs::path staging = outDir / (".pack-staging-" + std::to_string(getpid()));
  fs::remove_all(staging, ec);
  // Every exit from here on passes through this, success included: it removes the staging folder
  // and hands back the result. Its own error code keeps a failed cleanup from changing that
  // result.
  auto abandon = [&](bool result) {
    std::error_code ignored;
    fs::remove_all(staging, ignored);
    return result;
  };

  const fs::path resources = staging / kResourcesDir;
  const fs::path streaming = staging / kStreamingDir / kPlatform / "res";
  const fs::path web = staging / kWebDir / kPlatform;
  std::string versions = std::string("Version:") + plan.appVersion + "\n";
  for (const PackedBundle& b : bundles) {
    for (const PackedAsset& a : b.assets) {
      // A "/" in the bundle name makes nested folders here, while the zips are flat:
      // "Levels_Conquest/Encrypt" gives Levels_Conquest/Encrypt/ for loose files, but
      // levels_conquest_encrypt and Levels_Conquest_Encrypt as zip names.
      if (!WriteAll(resources / b.name / a.entry, a.bytes)) return abandon(false);
    }
    if (!WriteAll(streaming / StreamingFileName(b.name), b.zip)) return abandon(false);
    if (!WriteAll(web / "Res" / WebFileName(b.name), b.zip)) return abandon(false);
    // The hash covers the same zip bytes that were just written to both places, listed under the
    // case-kept web name.
    versions += WebFileName(b.name) + ":" + Sha256Hex(b.zip) + "\n";
  }
  if (!WriteAll(web / (std::string("Version_") + kPlatform + ".txt"), versions)) return abandon(false);
  // Empty places still exist, so the loader finds a folder rather than nothing.
  for (const fs::path& dir : {resources, streaming, web / "Res"}) fs::create_directories(dir, ec);

  for (const char* name : {kResourcesDir, kStreamingDir, kWebDir}) {
    // A directory cannot be renamed onto a non-empty one, so the old folder goes first. Removing a
    // missing folder is no error, which lets a first run through.
    fs::remove_all(outDir / name, ec);
    if (ec) return abandon(Fail("cannot replace " + (outDir / name).string() + ": " + ec.message()));
    fs::rename(staging / name, outDir / name, ec);
    if (ec)
      return abandon(Fail("cannot move the packed " + std::string(name) + " into place: " + ec.message()));
  }
  return abandon(true);
}

}  // namespace Packer
