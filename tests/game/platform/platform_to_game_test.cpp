/*
 * Drives the receiver of host messages and checks what each message changes. Some tests call
 * OnMessage directly and see the effect at once; others post through the engine's message queue
 * and run a frame before looking. The fixture's recorders hold the results: face keeps what the
 * face was told, posts keeps each web post with a reply that the test resolves by hand, and the
 * preferences keep the log switch and the sent marks. A log entry goes from message to queue or
 * post, and is marked only when its reply succeeds.
 */
#include "game/platform/platform_to_game.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/core/base_model_event.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "game/core/game_model.h"
#include "tests/game/platform/receiver_fixture.h"

namespace Game::test {
namespace {

namespace fs = std::filesystem;

// Keeps the codes in order of arrival, so a test can check how often an event was raised as well
// as which one.
struct CodeListener : Common::BaseModelEvent {
  void UpdateData(int32_t code) override { codes.push_back(code); }
  std::vector<int32_t> codes;
};

// Writes a w by h picture in one opaque colour. The folder must already exist, since saving does
// not create it. Returns false if the surface cannot be made or the file cannot be saved; the
// surface is freed either way once it exists.
bool WritePng(const fs::path& path, int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 40, 40, 255));
  const bool ok = IMG_SavePNG(s, path.string().c_str()) == 0;
  SDL_FreeSurface(s);
  return ok;
}

// --- the one receiver

TEST_F(ReceiverTest, TheFirstReceiverStaysAndALaterOneDestroysItself) {
  // A separate local registry, so the check depends only on what RegisterPlatformComponents adds.
  eng::ComponentRegistry registry;
  RegisterPlatformComponents(registry);
  EXPECT_TRUE(registry.Has("PlatformToGame"));

  PlatformToGame* first = MakeReceiver();
  EXPECT_EQ(PlatformToGame::Instance(), first);
  EXPECT_EQ(first->Owner().SceneId(), eng::kPersistentScene) << "kept across scene changes";

  eng::GameObject* laterObject = engine->GetWorld().Create("PlatformToGame");
  // The reference is taken while the object is alive because it turns false once the object is
  // gone; laterObject itself must not be used after the frame below.
  eng::ObjectRef later = laterObject->Ref();
  laterObject->AddComponent<PlatformToGame>();
  Frame();
  EXPECT_FALSE(later) << "the later receiver's object is gone";
  EXPECT_EQ(PlatformToGame::Instance(), first);

  host->SetAnswer("PlayRewardedAd", "1");
  int paid = 0;
  // Adding the bool counts successes only: a callback with false would leave paid at 0, and two
  // successes would make it 2.
  ZarPlatform::AdMgr::Instance().PlayRewardedAd(ZarPlatform::AdRewardedType::Gift,
                                                [&](bool ok) { paid += ok; });
  engine->Messages().Post("RewardAdSuccess", "Gift");
  Frame();
  EXPECT_EQ(paid, 1) << "the host's message reached the first receiver";
}

TEST_F(ReceiverTest, InstanceMakesTheReceiverWhenThereIsNone) {
  // Current only looks, while Instance creates a receiver when there is none, so checking with
  // Instance here would spoil the test.
  ASSERT_EQ(PlatformToGame::Current(), nullptr);
  PlatformToGame* made = PlatformToGame::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(engine->GetWorld().FindByPath("PlatformToGame"), &made->Owner());
  EXPECT_EQ(PlatformToGame::Instance(), made);

  // With the log switch off the entry stays in logs, which makes the delivery visible without a
  // web post.
  engine->Messages().Post("Log_Upload", "queued");
  Frame();
  EXPECT_EQ(made->logs, std::vector<std::string>{"queued"});

  engine->GetWorld().Destroy(&made->Owner());
  Frame();
  // Current again, since Instance would make a new receiver and the next message would then find
  // one.
  EXPECT_EQ(PlatformToGame::Current(), nullptr);
  eng::LogCapture log;
  engine->Messages().Post("Log_Upload", "late");
  Frame();  // no receiver: dropped with a warning, nothing breaks
  EXPECT_TRUE(log.Contains("W: PlatformToGame: no receiver for Log_Upload")) << log.Text();
}

TEST_F(ReceiverTest, UnknownMessagesAreWarnedAbout) {
  PlatformToGame* receiver = MakeReceiver();
  eng::LogCapture log;
  receiver->OnMessage("SomethingNew", "x");
  EXPECT_TRUE(log.Contains("W: PlatformToGame: unknown message SomethingNew")) << log.Text();
}

// --- user type and app-open advert

TEST_F(ReceiverTest, UserTypeTellsTheFaceAndRelaysItsEntry) {
  PlatformToGame* receiver = MakeReceiver();
  // Only "1" gives true and the suffix "1wz". Other arguments are appended as they are, so the
  // empty one leaves the entry ending in the underscore.
  for (const char* arg : {"1", "0", ""}) receiver->OnMessage("UserType", arg);
  EXPECT_EQ(face.userTypes, (std::vector<bool>{true, false, false}));
  EXPECT_EQ(receiver->logs,
            (std::vector<std::string>{"GAME_UserType_1wz", "GAME_UserType_0", "GAME_UserType_"}))
      << "the log switch is off: the entries wait in the queue";
}

TEST_F(ReceiverTest, OnlyExactlyOneRaisesTheOpenAdvertEvent) {
  PlatformToGame* receiver = MakeReceiver();
  CodeListener listener;
  GameModel::Instance().RegisterDataUpdate(&listener);
  // "01" and " 1" would both read as the number 1, so these cases pin down a comparison of the
  // exact text, without parsing or trimming.
  for (const char* arg : {"true", "01", "", " 1", "1 "}) receiver->OnMessage("ReadyOpenAd", arg);
  EXPECT_TRUE(listener.codes.empty());
  receiver->OnMessage("ReadyOpenAd", "1");
  EXPECT_EQ(listener.codes, std::vector<int32_t>{102});
  // The listener is a local of this test, so it has to be taken off the model before it goes out
  // of scope.
  GameModel::Instance().UnRegisterDataUpdate(&listener);
}

// --- log relay

TEST_F(ReceiverTest, WithTheSwitchOffEntriesQueueOnceAndWaitForTheSwitch) {
  PlatformToGame* receiver = MakeReceiver();
  GamePrefs::Instance().SetLogSw(false);
  // The second "a" is dropped and the first keeps its place, giving a, b.
  for (const char* entry : {"a", "b", "a"}) receiver->OnMessage("Log_Upload", entry);
  EXPECT_EQ(receiver->logs, (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(posts.empty());

  receiver->OnMessage("RefreshLogUpload", "");
  EXPECT_EQ(receiver->logs, (std::vector<std::string>{"a", "b"}))
      << "nothing happens while the switch is off";
  EXPECT_TRUE(posts.empty());

  GamePrefs::Instance().SetLogSw(true);
  receiver->OnMessage("RefreshLogUpload", "");
  // The queue empties when the posts go out, before any reply has arrived.
  EXPECT_TRUE(receiver->logs.empty());
  ASSERT_EQ(PostedEntries(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(posts[0].url, kLogUrl);
  EXPECT_EQ(posts[0].form, (PlatformToGame::WebForm{{"action", "Referrer"}, {"Referrer", "a"}}));

  posts[0].reply.Resolve(true, "saved");
  posts[1].reply.Resolve(false, "Error");
  EXPECT_TRUE(GamePrefs::Instance().LogOnly("a"));
  EXPECT_FALSE(GamePrefs::Instance().LogOnly("b")) << "a failed post is not marked";
  receiver->OnMessage("RefreshLogUpload", "");
  EXPECT_EQ(posts.size(), 2u) << "nor queued again";
}

TEST_F(ReceiverTest, AnEntryMarkedSentIsNeverPostedAgainEvenAfterARestart) {
  GamePrefs::Instance().SetLogSw(true);
  MakeReceiver()->OnMessage("Log_Upload", "ref=x");
  ASSERT_EQ(posts.size(), 1u);
  // The sent mark comes from this successful reply, so it must be resolved before the same entry
  // is sent again.
  posts[0].reply.Resolve(true, "ok");
  PlatformToGame::Current()->OnMessage("Log_Upload", "ref=x");
  EXPECT_EQ(posts.size(), 1u);
  Frame();  // the store commits at the end of the frame

  StartEngine();
  PlatformToGame* fresh = MakeReceiver();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(PlatformToGame::Current(), fresh)
      << "the old world's receiver is not the instance of the new one";
  // posts still holds the one from before the restart, so a count of 1 means that nothing new was
  // sent; ref=y then makes it 2.
  fresh->OnMessage("Log_Upload", "ref=x");
  EXPECT_EQ(posts.size(), 1u) << "the sent mark survived the restart";
  fresh->OnMessage("Log_Upload", "ref=y");
  EXPECT_EQ(PostedEntries(), (std::vector<std::string>{"ref=x", "ref=y"}));
}

TEST_F(ReceiverTest, WithoutAnAddressOrAPostNothingIsSentOrMarked) {
  GamePrefs::Instance().SetLogSw(true);
  PlatformToGame* receiver = MakeReceiver();
  // Key 4 is the row that holds the log address; here the row exists but its address is empty.
  Common::TBL_Server::Instance().RestartLoadData(R"([{"Key": 4, "Url": ""}])");
  receiver->OnMessage("Log_Upload", "offline");
  EXPECT_TRUE(posts.empty());

  // The address is put back first, so that the missing web post is the only thing left to stop the
  // entry.
  Common::TBL_Server::Instance().RestartLoadData(std::string(R"([{"Key": 4, "Url": ")") + kLogUrl + R"("}])");
  PlatformToGame::SetWebPost(nullptr);
  eng::LogCapture log;
  receiver->OnMessage("Log_Upload", "unwired");
  EXPECT_TRUE(log.Contains("no web post installed")) << log.Text();
  EXPECT_FALSE(GamePrefs::Instance().LogOnly("offline"));
  EXPECT_FALSE(GamePrefs::Instance().LogOnly("unwired"));
}

// --- sign-in

TEST_F(ReceiverTest, SignInReportsRecordTheStateAndRunTheHooks) {
  PlatformToGame* receiver = MakeReceiver();
  std::vector<std::string> seen;
  PlatformToGame::OnAuthenticationSuccessful().Add([&] { seen.push_back("in"); });
  // The id is kept because Remove needs it to take off this one hook.
  const int failId = PlatformToGame::OnLoginFail().Add([&] { seen.push_back("fail"); });
  PlatformToGame::OnOutOrChangeAccounts().Add([&] { seen.push_back("out"); });
  EXPECT_EQ(PlatformToGame::SignInState(), PlatformToGame::SignIn::Unknown);

  receiver->OnMessage("AuthenticationSuccessful", "");
  EXPECT_EQ(PlatformToGame::SignInState(), PlatformToGame::SignIn::SignedIn);
  receiver->OnMessage("LoginFail", "x");
  EXPECT_EQ(PlatformToGame::SignInState(), PlatformToGame::SignIn::NotSignedIn);
  // LoginFail arrives twice, but the second time its hook is gone, so "fail" appears once in seen.
  PlatformToGame::OnLoginFail().Remove(failId);
  receiver->OnMessage("LoginFail", "x");
  receiver->OnMessage("OutOrChangeAccounts", "");
  EXPECT_EQ(PlatformToGame::SignInState(), PlatformToGame::SignIn::AccountChanged);
  EXPECT_EQ(seen, (std::vector<std::string>{"in", "fail", "out"}));
}

// --- pictures

TEST_F(ReceiverTest, APictureInTheDataFolderReachesTheFace) {
  PlatformToGame* receiver = MakeReceiver();
  fs::create_directories(dir.Path() / "photos");
  // Width and height differ, so a mix-up of the two would show in the checks below.
  ASSERT_TRUE(WritePng(dir.Path() / "photos" / "pick.png", 8, 6));

  receiver->OnMessage("PhotoImage", (dir.Path() / "photos" / "pick.png").string());
  receiver->OnMessage("PhotoImage", "photos/pick.png");  // relative to the data folder
  ASSERT_EQ(face.pictures.size(), 2u);
  ASSERT_NE(face.pictures[0], nullptr);
  EXPECT_EQ(face.pictures[0]->Width(), 8);
  EXPECT_EQ(face.pictures[0]->Height(), 6);
}

TEST_F(ReceiverTest, PicturesFromElsewhereAreRefused) {
  PlatformToGame* receiver = MakeReceiver();
  eng::test::TempDir outside;
  ASSERT_TRUE(WritePng(outside.Path() / "x.png", 4, 4));
  fs::create_directories(dir.Path() / "photos");
  ASSERT_TRUE(WritePng(dir.Path() / "photos" / "real.png", 4, 4));
  // The content is a valid PNG, so only the file name can be the reason for refusal; broken.png
  // below is the reverse, a good name with unreadable content.
  fs::copy_file(dir.Path() / "photos" / "real.png", dir.Path() / "photos" / "real.jpg");
  eng::test::WriteBytes((dir.Path() / "photos" / "broken.png").string(), "not a picture");
  std::error_code ec;
  // The link's own path lies inside the data folder and only its target is outside, so a check of
  // the path text alone would let it through. The error_code form turns a failure to create it
  // into a readable assertion instead of an exception.
  fs::create_symlink(outside.Path() / "x.png", dir.Path() / "photos" / "link.png", ec);
  ASSERT_FALSE(ec) << ec.message();

  const std::vector<std::string> refused = {
      (outside.Path() / "x.png").string(),                              // another folder
      "photos/../../" + outside.Path().filename().string() + "/x.png",  // climbing out
      "photos/link.png",                                                // a link that leads out
      "photos/real.jpg",                                                // not a PNG name
      "photos/missing.png",
      "photos",  // the folder itself
      "photos/broken.png",
      "",
  };
  for (const std::string& path : refused) {
    // A new capture for each path, so an error logged for one cannot count for the next.
    eng::LogCapture log;
    receiver->OnMessage("PhotoImage", path);
    EXPECT_GE(log.Errors(), 1) << path;
  }
  // The face is not called at all for a refused picture, not even with a null one.
  EXPECT_TRUE(face.pictures.empty());
}

}  // namespace
}  // namespace Game::test
