/*
 * Installs one object as the façade of the common, platform and polygon modules, so that code
 * below the game can reach its services without including game headers. Most calls are forwarded
 * straight to a manager or to the platform host, with small conversions on the way. Pictures take
 * two steps: a request stores an action, and SetPhotoImageTex later runs it with the texture. A
 * failed network time report enters through the seam that Init connects and may end in the network
 * error screen. That screen and the loading screen are known here only as hooks that other code
 * sets, and Reset clears them with the remaining state.
 */
#include "game/appface/app_face_mgr.h"

#include <cmath>
#include <utility>

#include "common/audio/audio_mgr.h"
#include "common/table/tbl_language.h"
#include "common/table/tbl_server.h"
#include "common/web/time_mgr.h"
#include "engine/core/log.h"
#include "engine/core/process_resets.h"
#include "engine/runtime/engine.h"
#include "framework/res/res_mgr.h"
#include "framework/ui/ui_mgr.h"
#include "framework/ui/ui_notice.h"
#include "game/core/game_model.h"
#include "game/platform/platform_to_game.h"
#include "game/platform/user_type_mgr.h"
#include "game/prefs/game_prefs.h"
#include "game/web/game_clock.h"
#include "game/web/server_mgr.h"
#include "platform/ads/ad_mgr.h"
#include "platform/bridge/game_to_platform.h"

namespace Game {
namespace {

// The hook is a function-local static returned by reference, so the setter, UserType and Reset
// share one object that exists from its first use, even if that is a reset. An empty hook counts
// as "not shown"; it must be tested before the call, because calling an empty std::function
// throws.
std::function<bool()>& LoadingShown() {
  static std::function<bool()> shown;
  return shown;
}
// Either hook may be empty: without shown the screen counts as closed, and without open NetTime
// only logs a warning.
struct NetErrorScreen {
  std::function<bool()> shown;
  std::function<void()> open;
};
NetErrorScreen& NetError() {
  static NetErrorScreen screen;
  return screen;
}

ZarPlatform::GameToPlatform& Host() { return ZarPlatform::GameToPlatform::Instance(); }

}  // namespace

AppFaceMgr& AppFaceMgr::Instance() {
  static AppFaceMgr instance;
  return instance;
}

// The façades receive a plain pointer, which stays valid because the instance is a function-local
// static.
void AppFaceMgr::Init() {
  AppFaceMgr& self = Instance();
  Common::AppFace::AssembleAppFace(&self);
  ZarPlatform::AppFace::AssembleAppFace(&self);
  PuzzleModule::AppFace::AssembleAppFace(&self);
  // The services below the game report back through seams rather than the façades, so they stay
  // usable without a game; connect them here, once the game is there.
  ServerMgr::SetNetTimeReport([](bool ok) { AppFaceMgr::Instance().NetTime(ok); });
  PlatformToGame::SetWebPost([](std::string_view url, const PlatformToGame::WebForm& form) {
    return ServerMgr::WebPost(url, form);
  });
  InstallGameClock();
}

// --- assets

Common::AssetPtr<Common::TextAsset> AppFaceMgr::LoadAbText(std::string_view b, std::string_view a) {
  return ZarResFrame::ResMgr::LoadAb<Common::TextAsset>(b, a);
}
Common::AssetPtr<eng::ObjectDesc> AppFaceMgr::LoadAbTemplate(std::string_view b, std::string_view a) {
  return ZarResFrame::ResMgr::LoadAb<eng::ObjectDesc>(b, a);
}
Common::AssetPtr<eng::AudioClip> AppFaceMgr::LoadAbSound(std::string_view b, std::string_view a) {
  return ZarResFrame::ResMgr::LoadAb<eng::AudioClip>(b, a);
}
Common::AssetPtr<eng::Texture> AppFaceMgr::LoadAbTexture(std::string_view b, std::string_view a) {
  return ZarResFrame::ResMgr::LoadAb<eng::Texture>(b, a);
}
Common::AssetPtr<eng::SpriteAtlas> AppFaceMgr::LoadAbAtlas(std::string_view b, std::string_view a) {
  return ZarResFrame::ResMgr::LoadAb<eng::SpriteAtlas>(b, a);
}

// --- language

std::string AppFaceMgr::GetLanguage(std::string_view key) {
  return Common::TBL_Language::Instance().GetLanguage(std::string(key));
}

std::string AppFaceMgr::GetLanguage(std::string_view key, const std::vector<std::string>& args) {
  return Common::FormatIndexed(GetLanguage(key), args);
}

int AppFaceMgr::GetLanguageKey() { return static_cast<int>(Common::TBL_Language::Instance().languageKey); }

void AppFaceMgr::RefreshLanguage() { ZarResFrame::UIMgr::RefreshLanguage(); }

// --- sound

void AppFaceMgr::PlayClickAuio(int audioId) { Common::AudioMgr::PlaySound(audioId); }
void AppFaceMgr::PlayAuio(int id) { Common::AudioMgr::PlaySound(id); }
void AppFaceMgr::Vibrate(int l) { Host().Vibrate(l); }

// --- notices

void AppFaceMgr::Notice(std::string_view str) {
  ZarResFrame::UIMgr::GetUI<ZarResFrame::UINotice>().Open(str);
}
void AppFaceMgr::NoticeMsg(std::string_view str) {
  ZarResFrame::UIMgr::GetUI<ZarResFrame::UINotice>().OpenMsg(str);
}

// --- adverts

bool AppFaceMgr::PlayInterstitialAd(int adInterstitialType) {
  // The number is cast without a range check, so callers must pass the value of a
  // ZarPlatform::AdInterstitialType.
  return ZarPlatform::AdMgr::Instance().PlayInterstitialAd(
      static_cast<ZarPlatform::AdInterstitialType>(adInterstitialType));
}

bool AppFaceMgr::PlayRewardedAd(int adRewardedType, std::function<void(bool)> action) {
  return ZarPlatform::AdMgr::Instance().PlayRewardedAd(
      static_cast<ZarPlatform::AdRewardedType>(adRewardedType), std::move(action));
}

// --- web

Common::WebTextPromise AppFaceMgr::GetWeb(std::string_view url) { return ServerMgr::WebGet(url); }
Common::WebTextPromise AppFaceMgr::GetAB(std::string_view abName) { return ServerMgr::GetAB(abName); }

// --- analytics

void AppFaceMgr::Log_Upload(std::string_view key, std::string_view value) {
  // Key and value become one event name: "level" and "3" are sent as "level_3".
  Host().Log_Upload(std::string(key) + "_" + std::string(value));
}
void AppFaceMgr::Log_Upload(std::string_view key) { Host().Log_Upload(key); }
void AppFaceMgr::LogOnly_Upload(std::string_view key) { Host().LogOnly_Upload(key); }
void AppFaceMgr::AF_Log(std::string_view key, std::string_view value) {
  Host().AFLog(std::string(key) + "_" + std::string(value));
}
void AppFaceMgr::AF_Log(std::string_view key) { Host().AFLog(key); }

void AppFaceMgr::MyLog(std::string_view id, std::string_view name, std::string_view value) {
  // The star count is read at the moment of the call, so each entry carries the player's progress
  // at that time.
  Host().MyLog(id, name, value, GamePrefs::Instance().allStarCount());
}
void AppFaceMgr::MyLog(std::string_view id, std::string_view name, int value) {
  Host().MyLog(id, name, value, GamePrefs::Instance().allStarCount());
}

// --- goods

float AppFaceMgr::GoodsValue1() { return static_cast<float>(GamePrefs::Instance().CoinCount()); }

// The limit 2147483520 is the largest float below 2^31: floats there are 128 apart, and the next
// one, 2147483648, no longer fits an int. Within it 12.9 stores 12 and -0.5 stores 0. A refused
// value leaves the count as it was and sends no notice.
void AppFaceMgr::SetGoodsValue1(float value) {
  // Truncated like an integer cast; a value no int can hold is refused rather than wrapped.
  if (!std::isfinite(value) || value > 2147483520.0f || value < -2147483520.0f) {
    eng::LogError("GoodsValue1: not a coin count");
    return;
  }
  GamePrefs::Instance().SetCoinCount(static_cast<int>(value));
  // Sent after the count is stored, so that whoever reacts to the notice reads the new value.
  GameModel::Instance().DataUpdate(static_cast<int32_t>(GameModel::ENotice::RefreshCoins));
}

// --- pictures

void AppFaceMgr::GetCameraImage(int outputX, int outputY, PuzzleModule::PhotoAction action) {
  // Stored before the host is asked, so an answer that arrives during the call already finds its
  // action. Camera and photo requests share this one slot: a later request of either kind replaces
  // the action of an earlier one.
  photoImageAction = std::move(action);
  Host().GetCameraImage(outputX, outputY);
}

void AppFaceMgr::GetPhotoImage(int outputX, int outputY, PuzzleModule::PhotoAction action) {
  photoImageAction = std::move(action);
  Host().GetPhotoImage(outputX, outputY);
}

// The action is kept after it runs, so a second texture would run it again. With no request made,
// or after Reset, the texture is dropped.
void AppFaceMgr::SetPhotoImageTex(std::shared_ptr<eng::Texture> tex) {
  if (photoImageAction) photoImageAction(std::move(tex));
}

// --- host addresses, user type, network time

void AppFaceMgr::SetPlatformUrl(std::string_view value) {
  eng::LogInfo("Zar SetPlatformUrl + " + std::string(value));
  // Only "log" is answered, with the address in row 5 of the server table; a missing row or an
  // empty address sends the host nothing.
  if (value != "log") return;
  const Common::TBL_ServerData* row = Common::TBL_Server::Instance().GetData(5);
  if (!row) return;
  eng::LogInfo("Zar SetPlatformUrl + url =" + row->Url);
  if (!row->Url.empty()) Host().SetPlatformUrl(value, row->Url);
}

void AppFaceMgr::UserType(bool isNotOrganic) {
  eng::Engine* engine = eng::Engine::Current();
  const bool inLoadScene = engine && engine->GetWorld().ActiveSceneName() == "Load";
  const bool loadingShown = LoadingShown() && LoadingShown()();
  // The user type counts only during loading, seen either as the active scene "Load" or through
  // the loading hook. An answer that comes later is dropped and leaves the stored type alone.
  if (!inLoadScene && !loadingShown) return;
  UserTypeMgr::Instance().SetAdUser(isNotOrganic);
  if (isNotOrganic && !Common::TimeMgr::Instance().IsSynced()) ServerMgr::SyncNewTime(false);
  // The game manager only takes note of it.
  eng::LogInfo("UserTypeConfirm");
}

void AppFaceMgr::NetTime(bool isSuccess) {
  if (isSuccess) return;
  if (!UserTypeMgr::Instance().bSwitch()) return;
  const NetErrorScreen& screen = NetError();
  if (screen.shown && screen.shown()) return;
  if (Host().PD_IsGetAdNetwork(ZarPlatform::AdType::whatever)) return;
  // Tested before the increment, so counts 0 and 1 pass and the third attempt stops here: at most
  // two openings until Reset. Failures turned away by the checks above do not use up an attempt,
  // but one that ends in the warning below does.
  if (netErrorShowCount_ > 1) return;
  netErrorShowCount_++;
  if (screen.open) {
    screen.open();
  } else {
    eng::LogWarning("the network error screen is not part of this build");
  }
}

void AppFaceMgr::SetLoadingShown(std::function<bool()> shown) { LoadingShown() = std::move(shown); }

void AppFaceMgr::SetNetErrorScreen(std::function<bool()> shown, std::function<void()> open) {
  NetError() = {std::move(shown), std::move(open)};
}

// Dropping the functions also releases whatever they captured. The façade pointers are not touched
// here.
void AppFaceMgr::Reset() {
  photoImageAction = nullptr;
  netErrorShowCount_ = 0;
  LoadingShown() = nullptr;
  NetError() = {};
}

namespace {
// Registration happens while this constant is initialised, so nothing has to call it, and the
// value itself is not read. After the reset the polygon façade holds nullptr, so Init must run
// again before that module can reach the game.
[[maybe_unused]] const bool kReset = eng::RegisterProcessReset("AppFaceMgr", [] {
  AppFaceMgr::Instance().Reset();
  // The polygon module's façade is all header: its reset is kept here, where it is installed.
  PuzzleModule::AppFace::AssembleAppFace(nullptr);
});
}  // namespace

}  // namespace Game
