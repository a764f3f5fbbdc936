/*
 * SetUp clears process-wide state, installs a recording face and a web post that keeps each
 * request with an unsettled reply, loads the server table, and then starts the engine. A test
 * creates the receiver, drives it with Frame, and inspects or answers what landed in posts.
 * TearDown drops the engine before resetting process state again.
 */
#pragma once
// A headless engine with a scripted host, the log relay's server rows and a web post the test
// answers, for the host-message receiver and the user-type model.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/table/tbl_server.h"
#include "engine/core/process_resets.h"
#include "engine/host/scripted_host.h"
#include "engine/runtime/engine.h"
#include "game/platform/platform_to_game.h"
#include "game/prefs/game_prefs.h"
#include "platform/ads/ad_mgr.h"
#include "platform/appface/app_face.h"
#include "platform/bridge/game_to_platform.h"
#include "tests/engine/store/temp_dir.h"
#include "tests/support/scripted_engine.h"

namespace Game::test {

// Posts are taken by the stub from SetUp, so nothing has to listen at this address.
inline constexpr const char* kLogUrl = "http://127.0.0.1:9/log";

// Records what the receiver hands the platform façade.
class RecordingFace : public ZarPlatform::BuiltInAppFace {
 public:
  void UserType(bool isNotOrganic) override { userTypes.push_back(isNotOrganic); }
  void SetPhotoImageTex(std::shared_ptr<eng::Texture> tex) override { pictures.push_back(std::move(tex)); }
  std::vector<bool> userTypes;
  std::vector<std::shared_ptr<eng::Texture>> pictures;
};

struct Post {
  std::string url;
  PlatformToGame::WebForm form;
  Common::Promise<bool, std::string> reply;
};

class ReceiverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::ResetProcessState();
    ZarPlatform::AppFace::AssembleAppFace(&face);
    PlatformToGame::SetWebPost([this](std::string_view url, const PlatformToGame::WebForm& form) {
      Common::Promise<bool, std::string> reply;
      // The url is copied because a string_view need not outlive the call. The promise is kept
      // beside it so a test can settle the request later.
      posts.push_back({std::string(url), form, reply});
      return reply;
    });
    const std::string rows = std::string(R"([{"Key": 4, "Url": ")") + kLogUrl + R"("}])";
    // The rows are captured by value, since this source is still installed after SetUp returns.
    Common::SetTableTextSource([rows](const std::string&) { return std::optional<std::string>(rows); });
    Common::TBL_Server::Instance().RestartLoadData(rows);
    StartEngine();
  }
  void TearDown() override {
    engine.reset();
    eng::ResetProcessState();
  }

  // A new engine over the same data folder: a restart of the game.
  void StartEngine() {
    // The old engine goes first, so two engines never hold the same data folder at once.
    engine.reset();
    eng::test::ScriptedEngine started = eng::test::StartScriptedEngine(dir.Path().string());
    ASSERT_TRUE(started.engine);
    engine = std::move(started.engine);
    host = started.host;
  }
  void Frame() { engine->Frame(1.0 / 60); }
  PlatformToGame* MakeReceiver(const char* name = PlatformToGame::kObjectName) {
    return engine->GetWorld().Create(name)->AddComponent<PlatformToGame>();
  }
  std::vector<std::string> PostedEntries() const {
    std::vector<std::string> out;
    // A form without exactly two fields leaves a marker, so the list keeps one item per post.
    for (const Post& p : posts) out.push_back(p.form.size() == 2 ? p.form[1].second : "<bad form>");
    return out;
  }

  eng::test::TempDir dir;
  std::unique_ptr<eng::Engine> engine;
  eng::ScriptedHost* host = nullptr;
  RecordingFace face;
  std::vector<Post> posts;
};

}  // namespace Game::test
