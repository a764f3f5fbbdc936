#pragma once
// Asset bundles: zip archives of named assets, read whole into memory one asset at a time.
//
// Thread-safety: Name, AssetNames, Has and Find only read what was fixed at open and may be called
// from any thread at any time. Read locks the bundle's archive (libzip archives are not
// thread-safe): reads of one bundle from several threads are safe and take turns, and reads of
// different bundles never wait for each other, so a loader thread may read one bundle while the
// main thread reads others. A bundle must outlive every call on it.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

struct zip;

namespace eng {

struct ZipLibrary;

class Bundle {
 public:
  /// Opens the zip archive at `path`. Returns nullptr (and logs the path with libzip's reason)
  /// for a missing, empty or corrupt archive, or when libzip itself cannot be loaded (the first
  /// bundle opened or written loads it).
  static std::unique_ptr<Bundle> OpenFile(const std::string& path);
  /// Opens a zip archive held in memory (a download, an embedded bundle); the bundle keeps the
  /// bytes. `name` is used by Name() and in error messages. nullptr (logged) when corrupt or
  /// when libzip cannot be loaded.
  static std::unique_ptr<Bundle> OpenMemory(std::string bytes, std::string name = "memory");
  ~Bundle();
  Bundle(const Bundle&) = delete;
  Bundle& operator=(const Bundle&) = delete;

  /// The bundle's name: the file name without folder and extension ("levels" for
  /// "content/levels.zip"), or the name given to OpenMemory.
  const std::string& Name() const { return name_; }
  /// Every file entry's name in archive order (folders are left out), e.g. "levels/Level_1.txt".
  const std::vector<std::string>& AssetNames() const { return names_; }
  /// True when an entry is named exactly `name`.
  bool Has(std::string_view name) const { return exact_.find(name) != exact_.end(); }
  /// The name of the entry a caller means by `name`, tried in this order: the exact name, the
  /// name in any ASCII case ("level_1.TXT"), then the name without its extension in any case
  /// ("Level_1" finds "Level_1.txt"; the extension is what follows the last dot of the last path
  /// part). Folders must match. Among several matches of one rule the first in the archive wins.
  /// nullopt (not logged) when nothing matches.
  std::optional<std::string> Find(std::string_view name) const;
  /// The bytes of the entry named exactly `name`. nullopt (logged, naming the bundle and the
  /// entry) for a missing entry, damaged data (checksum or inflate failure), or an entry that
  /// claims or inflates to more than the asset limit or past the size it claims. Memory is never
  /// taken beyond what the entry really inflates to (at most the limit).
  std::optional<std::string> Read(std::string_view name) const;

  /// The largest asset a bundle gives out: far above any shipped asset (the music, 5.6 MB), far
  /// below what a small archive can be made to inflate to.
  static constexpr uint64_t kDefaultAssetLimit = uint64_t{64} << 20;
  /// Sets this bundle's asset limit (before reads begin; tests use a small one).
  void SetAssetLimit(uint64_t bytes) { assetLimit_ = bytes; }

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using Index = std::unordered_map<std::string, size_t, Hash, std::equal_to<>>;

  Bundle() = default;
  static std::unique_ptr<Bundle> Adopt(std::unique_ptr<Bundle> bundle, zip* archive);

  mutable std::mutex mutex_;         // guards archive_
  const ZipLibrary* zip_ = nullptr;  // loaded before the archive opened
  zip* archive_ = nullptr;
  std::string bytes_;   // the archive itself when opened from memory
  std::string source_;  // the path, or "memory:<name>", for messages
  std::string name_;
  uint64_t assetLimit_ = kDefaultAssetLimit;
  std::vector<std::string> names_;
  std::vector<uint64_t> indices_;  // archive index of names_[i]
  Index exact_;                    // name -> position in names_
  Index folded_;                   // lower-case name -> position
  Index stems_;                    // lower-case name without extension -> position
};

/// Builds zip archives (tools and tests). Entries are deflated and carry a fixed date, so the same
/// entries always give the same archive.
class BundleWriter {
 public:
  /// Adds an entry; a second entry of the same name replaces the first. Names are UTF-8 paths
  /// with '/' between folders. Returns false (logged) for an empty name, a name ending in '/' or a
  /// name holding a NUL byte.
  bool Add(std::string name, std::string bytes);
  /// Number of entries added.
  size_t Count() const { return entries_.size(); }
  /// Writes the archive to `path` (replacing it as a whole). Returns false (logged) on failure,
  /// libzip not loading among them (an empty archive is written without it).
  bool Write(const std::string& path) const;
  /// The archive's bytes, or nullopt (logged) on failure, libzip not loading among them.
  std::optional<std::string> WriteMemory() const;

 private:
  bool AddAll(const ZipLibrary& z, zip* archive, const std::string& target) const;

  std::vector<std::pair<std::string, std::string>> entries_;
};

}  // namespace eng
