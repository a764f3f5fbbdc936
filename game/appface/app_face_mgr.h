#pragma once
// The game's one implementation of the three library façades (common, platform bridge, polygon
// module). Installed at start-up by Init(); every operation forwards to the game's own parts:
// language texts, sounds, notices, adverts, web requests, the host bridge and analytics.
//
//   Game::AppFaceMgr::Init();                       // start-up scene, and the game manager
//   Game::AppFaceMgr::Instance().AF_Log("inter_show", "Restart");
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/appface/app_face.h"
#include "platform/appface/app_face.h"
#include "polygon/appface/app_face.h"

namespace Game {

class AppFaceMgr final : public Common::IAppFace,
                         public ZarPlatform::IAppFace,
                         public PuzzleModule::IAppFace {
 public:
  /// The one instance, created on first use; lives for the run.
  static AppFaceMgr& Instance();
  /// Installs the instance into the three façades and connects the services that report back to
  /// it (the network-time outcome, the log relay's form post, the game clock of the daily keys).
  /// May run more than once: it installs the same object each time.
  static void Init();

  // Assets (both the common and the platform façade): the resource loader.
  Common::AssetPtr<Common::TextAsset> LoadAbText(std::string_view b, std::string_view a) override;
  Common::AssetPtr<eng::ObjectDesc> LoadAbTemplate(std::string_view b, std::string_view a) override;
  Common::AssetPtr<eng::AudioClip> LoadAbSound(std::string_view b, std::string_view a) override;
  Common::AssetPtr<eng::Texture> LoadAbTexture(std::string_view b, std::string_view a) override;
  Common::AssetPtr<eng::SpriteAtlas> LoadAbAtlas(std::string_view b, std::string_view a) override;

  // Language.
  std::string GetLanguage(std::string_view key) override;
  std::string GetLanguage(std::string_view key, const std::vector<std::string>& args) override;
  int GetLanguageKey() override;
  /// The screens refill their keyed labels.
  void RefreshLanguage() override;

  // Sound and vibration.
  void PlayClickAuio(int audioId) override;
  void PlayAuio(int id) override;
  void Vibrate(int l) override;

  // Notices.
  void Notice(std::string_view str) override;
  void NoticeMsg(std::string_view str) override;

  // Adverts.
  bool PlayInterstitialAd(int adInterstitialType) override;
  bool PlayRewardedAd(int adRewardedType, std::function<void(bool)> action) override;

  // Web.
  Common::WebTextPromise GetWeb(std::string_view url) override;
  Common::WebTextPromise GetAB(std::string_view abName) override;

  // Analytics and logs.
  void Log_Upload(std::string_view key, std::string_view value) override;
  void Log_Upload(std::string_view key) override;
  void LogOnly_Upload(std::string_view key);
  void AF_Log(std::string_view key, std::string_view value);
  void AF_Log(std::string_view key);
  /// A local log line with the player's total star count; nothing reaches the host.
  void MyLog(std::string_view id, std::string_view name, std::string_view value);
  void MyLog(std::string_view id, std::string_view name, int value);

  // Polygon module: goods.
  /// The coin count; writing stores it (truncated) and raises the coin event.
  float GoodsValue1() override;
  void SetGoodsValue1(float value) override;
  /// No second currency: 0 and false, writes ignored.
  float GoodsValue2() override { return 0; }
  void SetGoodsValue2(float) override {}
  bool IsUseGoods2() override { return false; }
  void SetIsUseGoods2(bool) override {}

  // Pictures.
  /// Keeps `action` (replacing a waiting one) and asks the host for a picture.
  void GetCameraImage(int outputX, int outputY, PuzzleModule::PhotoAction action) override;
  void GetPhotoImage(int outputX, int outputY, PuzzleModule::PhotoAction action) override;
  /// The host's picture: the waiting callback, if any, receives it.
  void SetPhotoImageTex(std::shared_ptr<eng::Texture> tex) override;

  /// Hands the host the log server's address (row 5 of the server table) for `value` "log" only.
  void SetPlatformUrl(std::string_view value) override;

  /// The host has said how the player was acquired. Heeded only during start-up (the "Load"
  /// scene, or while the loading screen shows).
  void UserType(bool isNotOrganic) override;
  /// The outcome of a network-time synchronisation: a player acquired through advertising who
  /// has no network time and no advert network sees the network error screen, at most twice a run.
  void NetTime(bool isSuccess);

  // Seams for the screens that arrive with the app shell (loading screen, network error screen).
  /// True while the loading screen shows. Unset: only the "Load" scene counts as start-up.
  static void SetLoadingShown(std::function<bool()> shown);
  /// The network error screen: whether it shows, and how to open it. Unset: opening is logged.
  static void SetNetErrorScreen(std::function<bool()> shown, std::function<void()> open);
  /// Times the network error screen was opened in this run.
  int NetErrorShowCount() const { return netErrorShowCount_; }

  /// Forgets the waiting picture callback, the seams and the counts (tests).
  void Reset();

 private:
  AppFaceMgr() = default;

  PuzzleModule::PhotoAction photoImageAction;
  int netErrorShowCount_ = 0;
};

}  // namespace Game
