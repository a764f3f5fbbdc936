#pragma once
// A main loop for the web tests: a world whose routines run the deferred reports, an HTTP client
// polled every frame, a controllable real-time clock for TimeMgr, and the local server on a free
// loopback port.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/web/base_web_control.h"
#include "common/web/time_mgr.h"
#include "engine/core/world.h"
#include "engine/web/http_client.h"
#include "tools/server/server.h"

namespace webtest {

class WebLoop : public ::testing::Test {
 private:
  // Declared first so it goes last: the client's kept-alive connections close before the
  // servers stop, which would otherwise wait for them.
  std::vector<std::unique_ptr<puzzles_server::Server>> servers_;

 protected:
  WebLoop() {
    Common::WebControl::SetHttpClient(&client);
    Common::TimeMgr::Instance().Reset();
    Common::TimeMgr::Instance().SetRealTimeSource([this] { return realTime; });
    dataDir = std::filesystem::temp_directory_path() /
              ("web_test_" + std::to_string(::getpid()) + "_" + std::to_string(++serial_));
    std::filesystem::create_directories(dataDir);
  }
  ~WebLoop() override {
    Common::WebControl::SetHttpClient(nullptr);
    Common::TimeMgr::Instance().SetRealTimeSource(nullptr);
    Common::TimeMgr::Instance().Reset();
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
  }

  /// Starts a server whose /time answers `timeText` (the clock when nullopt); its base address
  /// "http://127.0.0.1:PORT".
  std::string StartServer(std::optional<std::string> timeText = std::nullopt,
                          std::map<std::string, std::string> experiments = {}, std::string root = {}) {
    puzzles_server::Options o;
    o.port = 0;
    o.data = dataDir.string();
    o.root = std::move(root);
    o.timeText = std::move(timeText);
    o.experiments = std::move(experiments);
    auto server = std::make_unique<puzzles_server::Server>(o);
    EXPECT_TRUE(server->Start());
    std::string base = "http://127.0.0.1:" + std::to_string(server->Port());
    servers_.push_back(std::move(server));
    return base;
  }

  /// One frame: routines after Update, then the web completions.
  void Frame() {
    world.GetTime().Advance(1.0 / 60.0);
    world.Routines().ResumeAfterUpdate();
    client.Poll();
    world.GetTime().frameCount++;
  }

  /// Frames until `done` holds (or 10 s of wall clock pass); whether it came true.
  bool RunUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  /// A loopback port nobody listens on: a server's, after it stopped.
  static int ClosedPort() {
    puzzles_server::Options o;
    o.port = 0;
    puzzles_server::Server s(o);
    if (!s.Start()) return 1;
    int port = s.Port();
    s.Stop();
    return port;
  }

  eng::World world;
  eng::HttpClient client;
  double realTime = 1000.0;  // real seconds since start-up, as TimeMgr reads them
  std::filesystem::path dataDir;

 private:
  static inline int serial_ = 0;
};

/// Seconds since 1970 of a UTC date and time (days from civil, proleptic Gregorian).
inline int64_t UtcSeconds(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const int64_t days = era * 146097 + doe - 719468;
  return days * 86400 + hh * 3600 + mm * 60 + ss;
}

}  // namespace webtest
