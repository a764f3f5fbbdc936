/*
 * Builds resource paths and addresses from three base folders that setters store in one
 * function-local static. Derived paths are recomputed on each call, so a changed base folder shows
 * in the next result. The persistent folder must be set before the two external-path functions
 * run, since they also create what they name.
 */
#include "framework/res/path_helper.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "build_settings.h"
#include "engine/core/log.h"
#include "framework/res/path_utils.h"

namespace ZarResFrame {
namespace {

namespace fs = std::filesystem;

struct Roots {
  std::string data;
  std::string streamingAssets;
  std::string persistentData;
};

// Constructed on the first call, so the setters work even during static initialization.
Roots& State() {
  static Roots roots;
  return roots;
}

std::string VersionFileName() { return std::string("Version_") + PathHelper::curPlatformName + ".txt"; }

// Without a persistent data folder nothing may be created: the paths would land in the working
// folder or at the file-system root.
bool PersistentSet(const char* what) {
  if (!State().persistentData.empty()) return true;
  eng::LogError(std::string("PathHelper: no persistent data folder set; ") + what + " not created");
  return false;
}

}  // namespace

const std::string& PathHelper::DataPath() { return State().data; }
void PathHelper::SetDataPath(std::string path) { State().data = std::move(path); }
const std::string& PathHelper::StreamingAssetsPath() { return State().streamingAssets; }
void PathHelper::SetStreamingAssetsPath(std::string path) { State().streamingAssets = std::move(path); }
const std::string& PathHelper::PersistentDataPath() { return State().persistentData; }
void PathHelper::SetPersistentDataPath(std::string path) { State().persistentData = std::move(path); }

std::string PathHelper::GameResPath() { return DataPath() + "/Res"; }

std::string PathHelper::GameResExportPath() { return StreamingAssetsPath() + "/"; }

// With no server configured, the result is '#' plus the product name, and the version address is
// built on that too.
std::string PathHelper::ResServerUrl() {
  const std::string server = BuildSettings::kResourceServer;
  return server.empty() ? std::string("#") + BuildSettings::kProductName : server;
}

std::string PathHelper::ResServerUrl_Version() {
  return ResServerUrl() + "/" + curPlatformName + "/" + VersionFileName();
}

// GameResExportPath() already ends in a slash: "/app/sa" and platform "Android" give
// "/app/sa/Android/res".
std::string PathHelper::ResInternalPath() { return GameResExportPath() + curPlatformName + "/res"; }

std::string PathHelper::ResExternalPath() {
  const std::string path = PersistentDataPath() + "/Res";
  // An unset folder only skips the creation; the caller still gets "/Res".
  if (PersistentSet("Res folder")) PathUtils::CreateFolder(path);
  return path;
}

std::string PathHelper::ResExternalPath_Version() {
  const std::string path = (fs::path(PersistentDataPath()) / VersionFileName()).string();
  std::error_code ec;
  // An existing version file is left untouched; only an absent one gets the two starting lines.
  if (PersistentSet("version file") && !fs::exists(path, ec)) PathUtils::WriteFile(path, "Zar\nNu\n");
  return path;
}

std::unique_ptr<std::istream> PathHelper::GetSr(const std::string& path) {
  std::error_code ec;
  // Rejects folders too, which some platforms let an ifstream open.
  if (!fs::is_regular_file(path, ec)) return nullptr;
  auto in = std::make_unique<std::ifstream>(path);
  if (!*in) return nullptr;
  return in;
}

PathHelper::VersionMap& PathHelper::AddUp(const std::string& name, VersionMap& client,
                                          const VersionMap& server) {
  auto it = server.find(name);
  // Overwrites or inserts this one entry in the caller's map; a name the server lacks leaves the
  // map unchanged.
  if (it != server.end()) client[name] = it->second;
  return client;
}

}  // namespace ZarResFrame
