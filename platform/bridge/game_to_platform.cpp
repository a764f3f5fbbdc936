/*
 * Turns game operations into host calls of one method name and one text, all passing through Send.
 * Send looks up the host anew for every call and gives back an empty answer when there is none,
 * which the boolean operations read as false. Diagnostic lines take a separate way through Log and
 * its switch, so silencing them does not stop the calls. Advert kinds once answered as available
 * stay in adTypes until Reset.
 */
#include "platform/bridge/game_to_platform.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "build_settings.h"
#include "engine/core/log.h"
#include "engine/core/process_resets.h"
#include "engine/runtime/engine.h"

namespace ZarPlatform {
namespace {

std::string Pair(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

// Texts from the game are UTF-8 but nothing guarantees it; a malformed byte must not throw.
std::string JsonTexts(const std::vector<std::string>& texts) {
  nlohmann::json array = nlohmann::json::array();
  for (const std::string& t : texts) array.push_back(t);
  // The -1 keeps the array on one line, false leaves non-ASCII characters as UTF-8 instead of
  // escaping them, and replace puts U+FFFD where bytes are malformed; the library's default
  // handler would throw there.
  return array.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

GameToPlatform& GameToPlatform::Instance() {
  static GameToPlatform bridge;
  return bridge;
}

eng::Host* GameToPlatform::GetHost() const {
  // A host given to SetHost wins. Otherwise the running engine is asked on each call, so no
  // pointer to its host is kept here that could outlive it.
  if (host_) return host_;
  eng::Engine* engine = eng::Engine::Current();
  return engine ? &engine->GetHost() : nullptr;
}

void GameToPlatform::Log(std::string_view line) const {
  if (logEnabled_) eng::LogInfo(line);
}

std::string GameToPlatform::Send(std::string_view method, const std::string& arg) {
  eng::Host* host = GetHost();
  if (!host) {
    eng::LogError("GameToPlatform: no host for " + std::string(method));
    return "";
  }
  return host->Call(std::string(method), arg);
}

void GameToPlatform::EnterGameView() {
  Send("EnterGameView", "");
  // From here on Log writes nothing, yet operations such as AFLog still reach the host. The switch
  // goes off even if Send found no host.
  SetLogEnabled(false);
}

void GameToPlatform::EnterGame() { Send("EnterGame", ""); }
void GameToPlatform::GameInitEnd() { Send("GameInitEnd", ""); }

bool GameToPlatform::PD_IsGetAdNetwork(AdType adType) {
  if (std::find(adTypes.begin(), adTypes.end(), adType) != adTypes.end()) return true;
  const bool available =
      eng::HostAnswerIsTrue(Send("PD_IsGetAdNetwork", std::to_string(static_cast<int>(adType))));
  // Only a true answer is stored, and only after the search above found nothing, so no kind is
  // entered here twice. For Reward the host is sent "1"; once it has answered "1", the next
  // question ends at the search.
  if (available) adTypes.push_back(adType);
  return available;
}

bool GameToPlatform::PlayInterstitialAd(std::string_view placement) {
  return eng::HostAnswerIsTrue(Send("PlayInterstitialAd", std::string(placement)));
}

bool GameToPlatform::PlayRewardedAd(std::string_view placement) {
  // With no host the answer is false, which AdMgr handles like a refused advert: it shows its
  // notice and sends the failed event.
  return eng::HostAnswerIsTrue(Send("PlayRewardedAd", std::string(placement)));
}

void GameToPlatform::PlayBannerAd(bool IsTop) {
  Log("PlayBannerAd Click");
  Send("PlayBannerAd", eng::HostBool(IsTop));
}

void GameToPlatform::ShowMediationDebugger() { Send("ShowMediationDebugger", ""); }

void GameToPlatform::Vibrate(int l) {
  Log("Vibrate " + std::to_string(l));
  Send("Vibrate", std::to_string(l));
}

void GameToPlatform::AFLog(std::string_view str) {
  Log("AF:" + std::string(str));
  Send("AFLog", std::string(str));
}

void GameToPlatform::MyLog(std::string_view type, std::string_view name, std::string_view value, int level) {
  Log("MyLog type:[" + std::string(type) + "] name:[" + std::string(name) + "] value:[" + std::string(value) +
      "] value:[" + std::to_string(level) + "]");
}

void GameToPlatform::MyLog(std::string_view type, std::string_view name, int value, int level) {
  // The number becomes decimal text first, so 7 and "7" produce the same line.
  MyLog(type, name, std::to_string(value), level);
}

void GameToPlatform::SetPlatformUrl(std::string_view value, std::string_view url) {
  Log("SetPlatformUrl = " + std::string(url));
  // Sent as a JSON array, the two texts stay apart even when one of them contains a comma or a
  // quote.
  Send("SetPlatformUrl", JsonTexts({std::string(value), std::string(url)}));
}

void GameToPlatform::ToGooleComment() {
  // The desktop build has no store package; the product name stands for it.
  Log(std::string("Zar ToGooleComment ") + BuildSettings::kProductName);
  // The product name goes only into the log line; the host gets an empty argument.
  Send("OpenReview", "");
}

void GameToPlatform::GetCameraImage(int outputX, int outputY) {
  Log("Zar GetCameraImage ");
  Send("GetCameraImage", Pair(outputX, outputY));
}

void GameToPlatform::GetPhotoImage(int outputX, int outputY) {
  Log("Zar GetPhotoImage ");
  Send("GetPhotoImage", Pair(outputX, outputY));
}

void GameToPlatform::LoginAndAuthentication() {
  Log("Zar LoginAndAuthentication ");
  Send("LoginAndAuthentication", "");
}

void GameToPlatform::InitTapSDK() {
  Log("Zar InitTapSDK ");
  Send("InitTapSDK", "");
}

void GameToPlatform::Log_Upload(std::string_view str) { Send("Log_Upload", std::string(str)); }
void GameToPlatform::LogOnly_Upload(std::string_view str) { Send("LogOnly_Upload", std::string(str)); }

void GameToPlatform::Call(std::string_view method) { Send(method, ""); }

// The number of texts decides the form: {"a"} is sent as a, just as the named one-text operations
// send theirs, while {"a","b"} becomes ["a","b"].
void GameToPlatform::Call(std::string_view method, const std::vector<std::string>& args) {
  if (args.empty()) {
    Send(method, "");
  } else if (args.size() == 1) {
    Send(method, args.front());
  } else {
    Send(method, JsonTexts(args));
  }
}

bool GameToPlatform::CallBool(std::string_view method) { return eng::HostAnswerIsTrue(Send(method, "")); }

void GameToPlatform::Reset() {
  adTypes.clear();
  // The pointer is only let go, not deleted, since the bridge does not own the host.
  host_ = nullptr;
  logEnabled_ = true;
}

namespace {
// The constant exists for its initialiser, which registers the reset while statics are being set
// up; the lambda asks for Instance() only when it is run.
[[maybe_unused]] const bool kReset =
    eng::RegisterProcessReset("GameToPlatform", [] { GameToPlatform::Instance().Reset(); });
}  // namespace

}  // namespace ZarPlatform
