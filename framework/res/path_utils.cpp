/*
 * Converts paths between absolute, asset-relative and bundle-name form, lists folders and writes
 * whole files. The conversions go through ReplaceFirst, so a root that does not occur in the text
 * comes back as nullopt. The listing calls rest on ListFolder, which sorts its results so that
 * they do not depend on the order the file system gives. WriteFile has CreateFolderByFilePath put
 * the folder in place before it opens its temporary file. No state is kept between calls.
 */
#include "framework/res/path_utils.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "engine/core/log.h"

namespace ZarResFrame {
namespace {

namespace fs = std::filesystem;

// Only the last extension counts: "a.png.meta" is left out, "a.png" stays.
bool IsMeta(const fs::path& p) { return p.extension() == ".meta"; }

// Entries of one folder, split into sub-folders and files, each in name order; false (logged)
// when the folder cannot be listed.
bool ListFolder(const std::string& path, std::vector<fs::path>& folders, std::vector<fs::path>& files) {
  std::error_code ec;
  fs::directory_iterator it(path, ec), end;
  if (ec) {
    eng::LogError("folder " + path + " cannot be listed: " + ec.message());
    return false;
  }
  for (; it != end; it.increment(ec)) {
    if (ec) break;
    std::error_code typeEc;
    // Entries that are neither kind, or whose type cannot be read, land in no list. typeEc keeps
    // such a failure apart from ec, which steers the loop.
    if (it->is_directory(typeEc))
      folders.push_back(it->path());
    else if (it->is_regular_file(typeEc))
      files.push_back(it->path());
  }
  std::sort(folders.begin(), folders.end());
  std::sort(files.begin(), files.end());
  return true;
}

// A sub-folder that cannot be listed adds nothing, and the walk goes on with its siblings.
void CollectFiles(const std::string& path, std::vector<fs::path>& out) {
  std::vector<fs::path> folders, files;
  if (!ListFolder(path, folders, files)) return;
  for (const fs::path& f : folders) CollectFiles(f.string(), out);
  for (const fs::path& f : files)
    if (!IsMeta(f)) out.push_back(f);
}

std::string AbsoluteNormalized(const fs::path& p) {
  std::error_code ec;
  // When no absolute path can be made, the path is used as given.
  fs::path abs = fs::absolute(p, ec);
  return PathUtils::NormalizePath((ec ? p : abs).string());
}

}  // namespace

std::string PathUtils::NormalizePath(std::string_view path) {
  std::string out(path);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

std::optional<std::string> PathUtils::ReplaceFirst(std::string_view str, std::string_view oldValue,
                                                   std::string_view newValue) {
  // The match may lie anywhere in the string, not just at its start. An empty oldValue is found at
  // 0, so newValue is then put in front.
  const size_t at = str.find(oldValue);
  if (at == std::string_view::npos) {
    eng::LogError("ReplaceFirst: \"" + std::string(oldValue) + "\" does not occur in \"" + std::string(str) +
                  "\"");
    return std::nullopt;
  }
  std::string out;
  out.reserve(str.size() - oldValue.size() + newValue.size());
  out.append(str.substr(0, at)).append(newValue).append(str.substr(at + oldValue.size()));
  return out;
}

std::optional<std::string> PathUtils::GetAssetBundleNameWithPath(std::string_view path,
                                                                 std::string_view root) {
  // Only the path is normalised, so root must already use "/". The added slash keeps root
  // "Assets/Res" from matching inside "Assets/Resources/a".
  return ReplaceFirst(NormalizePath(path), std::string(root) + "/", "");
}

std::optional<std::string> PathUtils::GetRelativePath(std::string_view fullPath, std::string_view root) {
  return ReplaceFirst(NormalizePath(fullPath), root, "Assets");
}

std::optional<std::string> PathUtils::GetAbsolutelyPath(std::string_view relativePath,
                                                        std::string_view root) {
  // What is left of root is the project folder: "D:/Game/Assets" gives "D:/Game/", and
  // "Assets/Res/a" appended to it gives "D:/Game/Assets/Res/a".
  std::optional<std::string> base = ReplaceFirst(root, "Assets", "");
  if (!base) return std::nullopt;
  return *base + NormalizePath(relativePath);
}

std::vector<fs::path> PathUtils::GetFiles(const std::string& path) {
  std::vector<fs::path> out;
  CollectFiles(path, out);
  return out;
}

std::vector<std::string> PathUtils::GetFilesPath(const std::string& path) {
  std::vector<std::string> out;
  for (const fs::path& f : GetFiles(path)) out.push_back(AbsoluteNormalized(f));
  return out;
}

std::vector<std::string> PathUtils::GetFolderPath(const std::string& path) {
  std::vector<fs::path> folders, files;
  std::vector<std::string> out;
  if (!ListFolder(path, folders, files)) return out;
  for (const fs::path& f : folders) out.push_back(f.filename().string());
  return out;
}

std::vector<std::string> PathUtils::GetFilePath(const std::string& path) {
  std::vector<fs::path> folders, files;
  std::vector<std::string> out;
  if (!ListFolder(path, folders, files)) return out;
  for (const fs::path& f : files)
    if (!IsMeta(f)) out.push_back(AbsoluteNormalized(f));
  return out;
}

bool PathUtils::CreateFolderByFilePath(const std::string& path) {
  // A bare file name such as "a.txt" has an empty parent; there is nothing to create, and that
  // counts as success.
  const fs::path folder = fs::path(path).parent_path();
  return folder.empty() || CreateFolder(folder.string());
}

bool PathUtils::CreateFolder(const std::string& path) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) return true;
  fs::create_directories(path, ec);
  if (ec || !fs::is_directory(path)) {
    eng::LogError("folder " + path + " cannot be created: " + (ec ? ec.message() : "not a folder"));
    return false;
  }
  return true;
}

bool PathUtils::WriteFile(const std::string& path, std::string_view data) {
  eng::LogInfo("外部路径 " + path);
  if (!CreateFolderByFilePath(path)) return false;
  // The temporary file sits beside the target, so the rename stays within one folder.
  const std::string temp = path + ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    // Closing before the test flushes the buffered bytes, so a full disk shows in the stream state
    // before the rename. A failed open is caught by the same test.
    out.close();
    if (!out) {
      eng::LogError("file " + path + " cannot be written");
      std::error_code ec;
      fs::remove(temp, ec);
      return false;
    }
  }
  std::error_code ec;
  fs::rename(temp, path, ec);
  if (ec) {
    eng::LogError("file " + path + " cannot be written: " + ec.message());
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace ZarResFrame
