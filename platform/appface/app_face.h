#pragma once
// The platform-bridge library's way to the game: an interface the game implements, and the
// façade that holds the installed implementation (the façade itself until the game installs
// itself, with harmless built-in behaviour).
#include <string>
#include <string_view>

#include "common/appface/asset_loader.h"
#include "common/appface/facade.h"
#include "engine/gfx/gfx.h"

namespace ZarPlatform {

class IAppFace : public Common::IAssetLoader {
 public:
  /// Plays the sound of audio-table id `audioId`.
  virtual void PlayClickAuio(int audioId) = 0;
  /// The text of language key `key` in the language in force.
  virtual std::string GetLanguage(std::string_view key) = 0;
  /// Shows the short notice with the language text of key `str`.
  virtual void Notice(std::string_view str) = 0;
  /// Shows the short notice with `str` itself.
  virtual void NoticeMsg(std::string_view str) = 0;
  /// The host has said how the player was acquired: true for advertising.
  virtual void UserType(bool isNotOrganic) = 0;
  /// Hands the host the address named by `value` ("log" is the only one in use). Nothing by
  /// default.
  virtual void SetPlatformUrl(std::string_view /*value*/) {}
  /// A picture the host took or picked for the latest picture request. Nothing by default.
  virtual void SetPhotoImageTex(std::shared_ptr<eng::Texture> /*tex*/) {}
};

/// The built-in behaviour, in force until the game installs itself; test doubles derive from it.
class BuiltInAppFace : public Common::BuiltInAssetLoads<IAppFace> {
 public:
  void PlayClickAuio(int) override {}
  std::string GetLanguage(std::string_view) override { return ""; }
  void Notice(std::string_view str) override;
  void NoticeMsg(std::string_view str) override;
  void UserType(bool) override {}
};

class AppFace : public BuiltInAppFace, public Common::Facade<AppFace, IAppFace> {
 private:
  friend class Common::Facade<AppFace, IAppFace>;
  AppFace() = default;
};

}  // namespace ZarPlatform
