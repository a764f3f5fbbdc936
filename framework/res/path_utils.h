#pragma once
// File-path helpers of the resource tools. To normalise a path is to replace every backslash in
// it with "/". Operations that cannot do what they are asked log an error and return nullopt (or
// an empty list, or false).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ZarResFrame {

class PathUtils {
 public:
  /// `path` with every "\" replaced by "/".
  static std::string NormalizePath(std::string_view path);
  /// `str` with its first `oldValue` replaced by `newValue`; nullopt (logged) when `oldValue`
  /// does not occur in `str`.
  static std::optional<std::string> ReplaceFirst(std::string_view str, std::string_view oldValue,
                                                 std::string_view newValue);
  /// The normalised `path` without its first `root` + "/" ("Assets/Res/UI/a" under "Assets/Res"
  /// is "UI/a"); nullopt when it does not hold that.
  static std::optional<std::string> GetAssetBundleNameWithPath(std::string_view path, std::string_view root);
  /// The normalised `fullPath` with its first `root` replaced by "Assets".
  static std::optional<std::string> GetRelativePath(std::string_view fullPath, std::string_view root);
  /// `root` without its first "Assets", followed by the normalised `relativePath`.
  static std::optional<std::string> GetAbsolutelyPath(std::string_view relativePath, std::string_view root);

  /// Every file of the folder tree at `path`: first, recursively, those of each sub-folder (in
  /// name order), then the folder's own files (in name order); ".meta" files are left out. Empty
  /// (logged) when the folder is missing.
  static std::vector<std::filesystem::path> GetFiles(const std::string& path);
  /// GetFiles as normalised absolute paths.
  static std::vector<std::string> GetFilesPath(const std::string& path);
  /// The names of the folder's immediate sub-folders, in name order.
  static std::vector<std::string> GetFolderPath(const std::string& path);
  /// Normalised absolute paths of the folder's own files (no recursion, ".meta" left out).
  static std::vector<std::string> GetFilePath(const std::string& path);

  /// Creates the folder that would hold the file `path`, when missing. False (logged) on failure.
  static bool CreateFolderByFilePath(const std::string& path);
  /// Creates the folder `path` (and its parents), when missing. False (logged) on failure.
  static bool CreateFolder(const std::string& path);
  /// Logs "外部路径 " + path, creates the file's folder when missing, and writes `data` as the
  /// whole file. The bytes go to a temporary file first, renamed over `path` once complete, so
  /// a failure never leaves a cut-off file behind. False (logged) when it cannot be written.
  static bool WriteFile(const std::string& path, std::string_view data);
};

}  // namespace ZarResFrame
