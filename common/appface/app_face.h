#pragma once
// The common library's way to the game: an interface the game implements, and the façade that
// holds the installed implementation. Until the game installs itself, the façade is its own
// implementation, with harmless built-in behaviour.
//
//   auto table = Common::AppFace::Instance().LoadAb<Common::TextAsset>("Table", "TBL_Color");
//   if (!table) { /* logged; the caller decides */ }
#include <string_view>

#include "common/appface/asset_loader.h"

namespace Common {

/// What the common library asks of the game. Loading assets is all, for now.
class IAppFace : public IAssetLoader {};

/// The façade: one instance for the run (`Self`), holding the implementation in force (`iFace`).
class AppFace : public BuiltInAssetLoads<IAppFace> {
public:
  /// The façade, created on first use.
  static AppFace& Self();
  /// The implementation in force: the façade itself until another is installed.
  static IAppFace& Instance() { return *Self().iFace; }
  /// Installs `appFace` (not owned: it must outlive its use, the game's app manager lives for
  /// the run). nullptr puts the façade's own implementation back.
  static void AssembleAppFace(IAppFace* appFace);

  IAppFace* iFace = this;

private:
  AppFace() = default;
};

}  // namespace Common
