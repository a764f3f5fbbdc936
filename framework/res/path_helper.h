#pragma once
// Where the game's resources live: the packaged read-only folders, the writable folder that
// downloaded bundle files go to, the resource server's addresses, and the version files of the
// start-up update. The roots are set by the program (from --data-dir and the content folder)
// and by tests; every path below is made from them.
//
//   persistent data folder (SetPersistentDataPath)   <data>/Res/<Bundle_Name>   downloaded bundles
//                                                    <data>/Version_Android.txt local version list
//   streaming-assets folder (SetStreamingAssetsPath) <sa>/Android/res/<bundle_name> shipped bundles
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace ZarResFrame {

class PathHelper {
 public:
  /// Version lists: bundle file name -> version text.
  using VersionMap = std::map<std::string, std::string>;

  /// The platform whose resources the game uses; part of every bundle folder and version file.
  static constexpr const char* curPlatformName = "Android";
  static std::string CurPlatformName() { return curPlatformName; }
  static std::string GetPT() { return curPlatformName; }

  // --- roots (empty until set)
  /// The application's own read-only folder.
  static const std::string& DataPath();
  static void SetDataPath(std::string path);
  /// The package's read-only streaming-assets folder (shipped bundle files below it).
  static const std::string& StreamingAssetsPath();
  static void SetStreamingAssetsPath(std::string path);
  /// The player's writable data folder (downloads and the local version list go there).
  static const std::string& PersistentDataPath();
  static void SetPersistentDataPath(std::string path);

  // --- paths
  /// DataPath() + "/Res".
  static std::string GameResPath();
  /// "Assets/Res".
  static std::string GameResEditorPath() { return "Assets/Res"; }
  /// StreamingAssetsPath() + "/".
  static std::string GameResExportPath();
  /// The resource server's base address: the build's resource server when one is set, else "#"
  /// followed by the product name, which names no server (the game runs offline).
  static std::string ResServerUrl();
  /// ResServerUrl() + "/Android/Version_Android.txt": the server's version list.
  static std::string ResServerUrl_Version();
  /// GameResExportPath() + "Android/res": the folder of the shipped bundle files.
  static std::string ResInternalPath();
  /// PersistentDataPath() + "/Res": the folder of downloaded bundle files, created when missing
  /// (not while the persistent data folder is unset; that is logged).
  static std::string ResExternalPath();
  /// PersistentDataPath() joined with "Version_Android.txt": the local version list. Created
  /// when missing, holding the lines "Zar" and "Nu" (which name no bundle); an existing file is
  /// left as it is.
  static std::string ResExternalPath_Version();

  // --- operations
  /// A text reader on the file at `path`, or nullptr when it cannot be opened.
  static std::unique_ptr<std::istream> GetSr(const std::string& path);
  /// Records the server's version of `name` in `client` (added or replaced) when `server` has
  /// one; otherwise `client` stays as it is. Returns `client`.
  static VersionMap& AddUp(const std::string& name, VersionMap& client, const VersionMap& server);
};

}  // namespace ZarResFrame
