#pragma once
// The platform-bridge library's way to the game: an interface the game implements, and the
// façade that holds the installed implementation (the façade itself until the game installs
// itself). Later work adds the host-bridge calls to the interface.
#include "common/appface/asset_loader.h"

namespace ZarPlatform {

class IAppFace : public Common::IAssetLoader {};

class AppFace : public Common::BuiltInAssetLoads<IAppFace> {
public:
  /// The façade, created on first use.
  static AppFace& Self();
  /// The implementation in force: the façade itself until another is installed.
  static IAppFace& Instance() { return *Self().iFace; }
  /// Installs `appFace` (not owned; it must outlive its use). nullptr puts the façade back.
  static void AssembleAppFace(IAppFace* appFace);

  IAppFace* iFace = this;

private:
  AppFace() = default;
};

}  // namespace ZarPlatform
