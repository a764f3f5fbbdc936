#include "game/web/server_mgr.h"

#include "common/table/tbl_server.h"
#include "common/web/time_mgr.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "framework/core/coroutine_mgr.h"

namespace Game {

namespace {

constexpr int32_t kSettingsRow = 1;
constexpr int32_t kTimeRow = 2;
constexpr float kRetrySeconds = 30.0f;

// The Url of a server table row; "" when the row is missing (the request then fails at once).
std::string RowUrl(int32_t key) {
  const Common::TBL_ServerData* row = Common::TBL_Server::Instance().GetData(key);
  return row ? row->Url : std::string();
}

eng::Routine RetrySyncIE() {
  // Real time: a paused game (time scale 0) behind the network error screen still retries.
  co_await eng::WaitForSecondsRealtime{kRetrySeconds};
  ServerMgr::SyncNewTime(false);
}

}  // namespace

Common::Promise<bool, std::string> ServerMgr::WebGet(std::string_view url) {
  return Instance().WebControl::WebGet(url);
}

Common::Promise<bool, std::string> ServerMgr::WebPost(
    std::string_view url, const std::vector<std::pair<std::string, std::string>>& form) {
  return Instance().WebControl::WebPost(url, form);
}

Common::Promise<bool, eng::TexturePtr> ServerMgr::WebGetTexture2D(std::string_view url) {
  return Instance().WebControl::WebGetTexture2D(url);
}

Common::Promise<bool, std::string> ServerMgr::GetAB(std::string_view abName) {
  const std::string base = RowUrl(kSettingsRow);
  // No base address means the settings service is off: fail rather than ask for the bare name.
  return WebGet(base.empty() ? std::string() : base + std::string(abName));
}

Common::Promise<bool> ServerMgr::SyncNewTime(bool isLocalTime) {
  Common::Promise<bool> result;
  Instance().WebControl::SyncNewTime(RowUrl(kTimeRow), isLocalTime).Then([result](bool success) mutable {
    // Reported after the attempt's own promise, with the reading that may be left from before.
    result.Resolve(success);
    const std::function<void(bool)>& report = Instance().netTimeReport_;
    if (report) report(success || Common::TimeMgr::Instance().IsSynced());
  });
  return result;
}

void ServerMgr::WaitSyncNewTime() {
  ZarResFrame::CoroutineMgr* runner = ZarResFrame::CoroutineMgr::Instance();
  if (!runner) {
    eng::LogError("WaitSyncNewTime: no routine runner; the time retry is dropped");
    return;
  }
  runner->StartCoroutine(RetrySyncIE());
}

void ServerMgr::SetNetTimeReport(std::function<void(bool)> report) {
  Instance().netTimeReport_ = std::move(report);
}

}  // namespace Game
