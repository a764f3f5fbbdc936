#pragma once
// The game's web client: requests by address, and the services whose addresses come from the
// server table (row 1 settings texts, row 2 network time). Static functions on the one
// instance; every promise resolves later on the main loop, so add Then after the call:
//
//   Game::ServerMgr::GetAB("AB_2").Then([](bool ok, const std::string& text) { ... });
//
// An empty address (the shipped offline table) fails at once, without a request.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/core/promise.h"
#include "common/web/base_web_control.h"
#include "engine/gfx/gfx.h"

namespace Game {

class ServerMgr : public Common::BaseWebControl<ServerMgr> {
 public:
  /// GET `url`: (true, body) or (false, "Error").
  static Common::Promise<bool, std::string> WebGet(std::string_view url);
  /// POST the named text fields as a form: answers as WebGet.
  static Common::Promise<bool, std::string> WebPost(
      std::string_view url, const std::vector<std::pair<std::string, std::string>>& form);
  /// GET a picture as a texture: (true, texture) or (false, null).
  static Common::Promise<bool, eng::TexturePtr> WebGetTexture2D(std::string_view url);
  /// WebGet of row 1's Url + abName (the row's Url ends with "/"); fails at once without row 1.
  static Common::Promise<bool, std::string> GetAB(std::string_view abName);
  /// Network time from row 2 (`isLocalTime`: the device clock instead), then the report hook
  /// with success || TimeMgr::IsSynced(). Resolves with success.
  static Common::Promise<bool> SyncNewTime(bool isLocalTime);
  /// SyncNewTime(false) 30 real seconds from now, on the shared routine runner.
  static void WaitSyncNewTime();

  /// Called after every SyncNewTime with success || IsSynced (the app façade's NetTime). Empty:
  /// nothing is reported.
  static void SetNetTimeReport(std::function<void(bool)> report);

 private:
  friend class Common::BaseWebControl<ServerMgr>;
  ServerMgr() = default;
  std::function<void(bool)> netTimeReport_;
};

}  // namespace Game
