#pragma once
// Where assets come from, and the bundle names of the framework itself.
#include <cstdint>
#include <string>

namespace ZarResFrame {

/// Where ResMgr looks a (bundle name, asset name) pair up.
enum class LoadType : int32_t {
  Resources = 0,        ///< the packaged-asset folder, at bundle name + "/" + asset name
  StreamingAssets = 1,  ///< bundle files shipped read-only, under PathHelper::ResInternalPath()
  WebAB = 2,            ///< bundle files downloaded at start-up, under PathHelper::ResExternalPath()
  Editor_Res = 3,       ///< nothing is found, and nothing is said
};

/// Bundles of the framework; a member's name is its bundle name.
enum class ABType : int32_t {
  UI = 0,     ///< screen templates, one per screen class, named after the class
  lua = 1,    ///< script texts named after their module with ".lua" appended
  Table = 2,  ///< configuration tables
};

/// The member's name ("UI", "lua", "Table"); the number for a value that names no member.
std::string ToString(ABType type);
/// The member's name ("Resources", …, "Editor_Res"); the number for any other value.
std::string ToString(LoadType type);

}  // namespace ZarResFrame
