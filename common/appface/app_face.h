#pragma once
// The common library's way to the game: an interface the game implements, and the façade that
// holds the installed implementation. Until the game installs itself, the façade is its own
// implementation, with harmless built-in behaviour (empty texts, no sound, adverts that pay at
// once, web requests that never answer, packaged assets).
//
//   auto table = Common::AppFace::Instance().LoadAb<Common::TextAsset>("Table", "TBL_Color");
//   Common::AppFace::Instance().Notice("Not_enough_coins");
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "common/appface/asset_loader.h"
#include "common/appface/facade.h"
#include "common/core/promise.h"

namespace Common {

/// A text request's outcome: (success, body) — (false, "Error") when it failed.
using WebTextPromise = Promise<bool, std::string>;

/// What the common library asks of the game.
class IAppFace : public IAssetLoader {
 public:
  /// Plays the sound of audio-table id `audioId` (a button's click).
  virtual void PlayClickAuio(int audioId) = 0;
  /// Asks the host to vibrate for `l` milliseconds.
  virtual void Vibrate(int l) = 0;
  /// The text of language key `key` in the language in force.
  virtual std::string GetLanguage(std::string_view key) = 0;
  /// That text used as a format: "{0}", "{1}", … replaced by `args` in order.
  virtual std::string GetLanguage(std::string_view key, const std::vector<std::string>& args);
  /// The language in force (a TBL_LangaugeType value; 0 when none).
  virtual int GetLanguageKey() = 0;
  /// Refills the keyed labels of every screen.
  virtual void RefreshLanguage() = 0;
  /// Asks for a paced interstitial of placement `adInterstitialType` (an AdInterstitialType
  /// value); never waits. Answers whether one was shown.
  virtual bool PlayInterstitialAd(int adInterstitialType) = 0;
  /// Asks for a rewarded advert of placement `adRewardedType`; `action(true)` runs once when the
  /// reward is earned. Answers whether an advert started.
  virtual bool PlayRewardedAd(int adRewardedType, std::function<void(bool)> action) = 0;
  /// Shows the short notice with the language text of key `str`.
  virtual void Notice(std::string_view str) = 0;
  /// Shows the short notice with `str` itself.
  virtual void NoticeMsg(std::string_view str) = 0;
  /// GET of a text.
  virtual WebTextPromise GetWeb(std::string_view url) = 0;
  /// GET of the named settings text `abName` from the settings server.
  virtual WebTextPromise GetAB(std::string_view abName) = 0;
  /// Relays the log entry key + "_" + value (or key alone) to the host.
  virtual void Log_Upload(std::string_view key, std::string_view value) = 0;
  virtual void Log_Upload(std::string_view key) = 0;
};

/// Replaces "{0}", "{1}", … in `format` by `args` (an index without an argument stays as it is).
std::string FormatIndexed(std::string_view format, const std::vector<std::string>& args);

/// The built-in behaviour, in force until the game installs itself. Test doubles derive from it
/// and override what they watch.
class BuiltInAppFace : public BuiltInAssetLoads<IAppFace> {
 public:
  void PlayClickAuio(int) override {}
  void Vibrate(int) override {}
  std::string GetLanguage(std::string_view) override { return ""; }
  using IAppFace::GetLanguage;
  int GetLanguageKey() override { return 0; }
  void RefreshLanguage() override {}
  bool PlayInterstitialAd(int) override { return true; }
  /// Pays at once: nothing stands between a library and its reward before the game is there.
  bool PlayRewardedAd(int, std::function<void(bool)> action) override;
  /// Notices go to the log.
  void Notice(std::string_view str) override;
  void NoticeMsg(std::string_view str) override;
  /// A promise that never resolves.
  WebTextPromise GetWeb(std::string_view) override { return {}; }
  WebTextPromise GetAB(std::string_view) override { return {}; }
  void Log_Upload(std::string_view, std::string_view) override {}
  void Log_Upload(std::string_view) override {}
};

/// The façade: one instance for the run (`Self`), holding the implementation in force (`iFace`).
class AppFace : public BuiltInAppFace, public Facade<AppFace, IAppFace> {
 private:
  friend class Facade<AppFace, IAppFace>;
  AppFace() = default;
};

}  // namespace Common
