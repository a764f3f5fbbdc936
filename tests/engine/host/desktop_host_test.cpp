// The desktop host's answers to the game's bridge calls: advert cards, sign-in, the messages it
// sends on its own, analytics and the store page.
#include "engine/host/desktop_host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "engine/core/log.h"
#include "tests/engine/host/host_test_support.h"

namespace eng {
namespace {

using namespace host_test;
using Received = std::vector<HostMessage>;

// Tests drive the host's clock by hand and read its replies from `messages_`. The recorded card
// and the message queue belong to the fixture, so they outlive a host made inside a test and are
// shared by hosts made one after another.
class DesktopHostBridge : public ::testing::Test {
 protected:
  // Keeps tests from opening a real browser; the store page test lifts it for its own xdg-open
  // script.
  void SetUp() override { setenv("PUZZLES_NO_BROWSER", "1", 1); }
  void TearDown() override { unsetenv("PUZZLES_NO_BROWSER"); }

  /// A host with default settings and a recording presenter; start-up messages already sent.
  std::unique_ptr<DesktopHost> MakeHost(DesktopHostSettings settings = {}) {
    auto host = std::make_unique<DesktopHost>(temp_.Path(), messages_, std::move(settings));
    host->SetCardPresenter(std::make_unique<RecordingPresenter>(card_));
    // One second passes both start-up messages, due at 0.5 s and 1 s. With them drained, a test
    // can compare the whole queue with what it expects.
    RunFrames(*host, 1.0);
    Drain(messages_);
    return host;
  }

  TempFolder temp_;
  HostMessages messages_;
  RecordingPresenter::Log card_;
};

// The reward falls due after five seconds on screen. It is sent then, not when the card goes away,
// and the card closes by itself after a further linger.
TEST_F(DesktopHostBridge, RewardedAdvertWatchedToTheEndPaysOnceThenCloses) {
  auto host = MakeHost();
  EXPECT_EQ(host->Call("PlayRewardedAd", "Props_Hint"), "1");
  ASSERT_EQ(card_.shows, 1);
  EXPECT_EQ(card_.view.kind, HostCardKind::Rewarded);
  EXPECT_EQ(card_.view.placement, "Props_Hint");
  EXPECT_EQ(card_.view.message, "Reward in 5 s");
  EXPECT_TRUE(card_.view.closeEnabled);

  RunFrames(*host, 4.0);
  EXPECT_EQ(card_.view.message, "Reward in 1 s");
  // Four of five seconds have run: 4 / 5 = 0.8, with one second left in the message.
  EXPECT_NEAR(card_.view.progress, 0.8f, 1e-3f);
  RunFrames(*host, 59.0 / 60.0);  // one frame short of five seconds
  EXPECT_TRUE(Drain(messages_).empty());
  EXPECT_FALSE(card_.view.rewardEarned);

  // The single frame that completes the five seconds brings both the message and the card's new
  // text.
  host->Update(1.0f / 60.0f);
  EXPECT_EQ(Drain(messages_), (Received{{"RewardAdSuccess", "Props_Hint"}}));
  EXPECT_TRUE(card_.up) << "the card stays a moment to say the reward is earned";
  EXPECT_TRUE(card_.view.rewardEarned);
  EXPECT_EQ(card_.view.message, "Reward earned!");

  RunFrames(*host, DesktopHost::kRewardedLingerSeconds);
  EXPECT_FALSE(card_.up);
  EXPECT_EQ(card_.hides, 1);
  EXPECT_FALSE(host->ShowingCard());
  RunFrames(*host, 10.0);
  // Ten more seconds after the card has gone would show a second payment.
  EXPECT_TRUE(Drain(messages_).empty()) << "paid exactly once";
}

TEST_F(DesktopHostBridge, RewardedAdvertClosedBeforeTheEndPaysNothing) {
  // Closes before a frame has run, midway, and just short of the five-second mark.
  for (double closeAt : {0.0, 2.5, 4.9}) {
    SCOPED_TRACE(closeAt);
    // The record is shared by the hosts of this loop, so what the last one showed is cleared
    // first.
    card_ = {};
    auto host = MakeHost();
    ASSERT_EQ(host->Call("PlayRewardedAd", "Restart"), "1");
    RunFrames(*host, closeAt);
    PressClose(card_);
    EXPECT_FALSE(card_.up);
    EXPECT_FALSE(host->ShowingCard());
    // Runs well past the moment the reward would have come due, to catch a timer that outlives its
    // card.
    RunFrames(*host, 10.0);
    EXPECT_TRUE(Drain(messages_).empty());
  }
  // Closing after the reward is earned keeps it.
  card_ = {};
  auto host = MakeHost();
  host->Call("PlayRewardedAd", "Restart");
  // 5.2 s is past the reward at 5 s, and the queue is not drained until the end: the single
  // message shows that closing neither withdraws the reward nor pays it again.
  RunFrames(*host, 5.2);
  PressClose(card_);
  EXPECT_FALSE(card_.up);
  RunFrames(*host, 5.0);
  EXPECT_EQ(Drain(messages_), (Received{{"RewardAdSuccess", "Restart"}}));
}

TEST_F(DesktopHostBridge, NoSecondAdvertWhileACardIsUp) {
  auto host = MakeHost();
  ASSERT_EQ(host->Call("PlayRewardedAd", "first"), "1");
  RunFrames(*host, 1.0);
  // "0" is the refusal. The first card must be left as it was: one show, and still its own
  // placement.
  EXPECT_EQ(host->Call("PlayRewardedAd", "second"), "0");
  EXPECT_EQ(host->Call("PlayInterstitialAd", "Restart"), "0");
  EXPECT_EQ(card_.shows, 1);
  EXPECT_EQ(card_.view.placement, "first");
  // Eleven seconds in all cover the five of the advert and its linger, so the card is gone by
  // itself afterwards.
  RunFrames(*host, 10.0);
  EXPECT_EQ(Drain(messages_), (Received{{"RewardAdSuccess", "first"}})) << "the refused request never pays";

  ASSERT_FALSE(host->ShowingCard());
  EXPECT_EQ(host->Call("PlayInterstitialAd", "Restart"), "1") << "once the card is gone, adverts play again";
  // The rule holds the other way round too: an interstitial blocks a rewarded advert.
  EXPECT_EQ(host->Call("PlayRewardedAd", "third"), "0");
}

// The wait is one second. Unlike a rewarded card, which can be closed from the start and goes away
// by itself, this one needs the player.
TEST_F(DesktopHostBridge, InterstitialClosesOnlyAfterItsWait) {
  auto host = MakeHost();
  ASSERT_EQ(host->Call("PlayInterstitialAd", "Undo"), "1");
  EXPECT_EQ(host->ShowingCard(), HostCardKind::Interstitial);
  EXPECT_FALSE(card_.view.closeEnabled);
  RunFrames(*host, 0.5);
  // A refused close returns false and leaves the card up, so a caller can tell that nothing
  // happened.
  EXPECT_FALSE(host->CloseCard()) << "the close button is not active yet";
  EXPECT_TRUE(card_.up);

  // 0.5 + 0.5 completes the one-second wait.
  RunFrames(*host, 0.5);
  EXPECT_TRUE(card_.view.closeEnabled);
  RunFrames(*host, 20.0);
  EXPECT_TRUE(card_.up) << "an interstitial stays until the player closes it";
  PressClose(card_);
  EXPECT_FALSE(card_.up);
  EXPECT_FALSE(host->ShowingCard());
  EXPECT_TRUE(Drain(messages_).empty()) << "nothing is sent back after an interstitial";
}

// The host keeps the card's timing and reward itself; a presenter only shows them, and may arrive
// late.
TEST_F(DesktopHostBridge, CardsRunWithoutAPresenter) {
  DesktopHost host(temp_.Path(), messages_, DesktopHostSettings{});
  ASSERT_EQ(host.Call("PlayRewardedAd", "Gift"), "1");
  RunFrames(host, 5.0);
  // This host was not made by MakeHost, so its start-up messages are in the queue as well and the
  // reward is picked out by name.
  EXPECT_EQ(Only(Drain(messages_), "RewardAdSuccess"), (Received{{"RewardAdSuccess", "Gift"}}));
  // A presenter installed while a card is up shows it at once.
  host.SetCardPresenter(std::make_unique<RecordingPresenter>(card_));
  // The late presenter gets the card in its present state, reward already earned, not from its
  // beginning.
  EXPECT_EQ(card_.shows, 1);
  EXPECT_TRUE(card_.view.rewardEarned);
  RunFrames(host, DesktopHost::kRewardedLingerSeconds);
  EXPECT_FALSE(card_.up);
}

TEST_F(DesktopHostBridge, SignInAnswersAfterHalfASecond) {
  struct Case {
    bool fails;
    const char* call;
    const char* answer;
  };
  for (const Case& c : {Case{false, "InitTapSDK", "AuthenticationSuccessful"},
                        Case{false, "LoginAndAuthentication", "AuthenticationSuccessful"},
                        Case{true, "LoginAndAuthentication", "LoginFail"}}) {
    SCOPED_TRACE(c.call);
    DesktopHostSettings settings;
    settings.signInFails = c.fails;
    auto host = MakeHost(settings);
    // The call itself returns an empty string; success or failure comes later as a message.
    EXPECT_EQ(host->Call(c.call, ""), "");
    RunFrames(*host, 0.4);
    EXPECT_TRUE(Drain(messages_).empty());
    // 0.4 s gave nothing, and 0.4 + 0.1 reaches the half second.
    RunFrames(*host, 0.1);
    EXPECT_EQ(Drain(messages_), (Received{{c.answer, ""}}));
  }
  // Calls made while a sign-in is under way share its answer; a later call gets its own.
  auto host = MakeHost();
  // The second call comes before the first is answered, so two calls yield one message.
  host->Call("InitTapSDK", "");
  host->Call("LoginAndAuthentication", "");
  RunFrames(*host, 1.0);
  EXPECT_EQ(Drain(messages_).size(), 1u);
  // The earlier sign-in is finished, so this call starts a new one instead of being swallowed.
  host->Call("LoginAndAuthentication", "");
  RunFrames(*host, 1.0);
  EXPECT_EQ(Drain(messages_), (Received{{"AuthenticationSuccessful", ""}}));
}

TEST_F(DesktopHostBridge, SettingsComeFromTheEnvironment) {
  {
    ScopedEnv signIn("PUZZLES_HOST_SIGNIN", "fail");
    ScopedEnv store("PUZZLES_HOST_STORE_URL", "https://example.com/store");
    ScopedEnv picture("PUZZLES_HOST_PICTURE", "/tmp/picture.png");
    DesktopHostSettings s = DesktopHostSettings::FromEnvironment();
    EXPECT_TRUE(s.signInFails);
    EXPECT_EQ(s.storeUrl, "https://example.com/store");
    EXPECT_EQ(s.picturePath, "/tmp/picture.png");

    // With no settings argument the constructor reads the environment, so the variables must be
    // set before the host is made.
    DesktopHost host(temp_.Path(), messages_);  // the environment's settings by default
    EXPECT_TRUE(host.Settings().signInFails);
    host.Call("LoginAndAuthentication", "");
    RunFrames(host, 1.0);
    EXPECT_EQ(Only(Drain(messages_), "LoginFail").size(), 1u);
  }
  // Only the exact word "fail" turns failure on: other case or extra letters leave sign-in
  // working.
  for (const char* value : {"", "ok", "FAIL", "failed"}) {
    ScopedEnv signIn("PUZZLES_HOST_SIGNIN", value);
    EXPECT_FALSE(DesktopHostSettings::FromEnvironment().signInFails) << value;
  }
  ScopedEnv none("PUZZLES_HOST_SIGNIN", nullptr);
  DesktopHostSettings s = DesktopHostSettings::FromEnvironment();
  EXPECT_FALSE(s.signInFails);
  EXPECT_TRUE(s.fileDialog);
}

TEST_F(DesktopHostBridge, UserTypeAndReadyOpenAdFollowTheStart) {
  DesktopHost host(temp_.Path(), messages_, DesktopHostSettings{});
  EXPECT_EQ(messages_.Size(), 0u) << "nothing before the first frame";
  // 29 frames of 1/60 s stop just short of 0.5 s; the next update reaches it and sends UserType.
  RunFrames(host, 29.0 / 60.0);
  EXPECT_TRUE(Drain(messages_).empty());
  host.Update(1.0f / 60.0f);
  EXPECT_EQ(Drain(messages_), (Received{{"UserType", "0"}}));
  // Another half second brings the clock to 1 s, when ReadyOpenAd is due.
  RunFrames(host, 0.5);
  EXPECT_EQ(Drain(messages_), (Received{{"ReadyOpenAd", "1"}}));
  RunFrames(host, 30.0);
  EXPECT_TRUE(Drain(messages_).empty()) << "each is sent once";

  // One long frame sends both, in the order they came due.
  DesktopHost slow(temp_.Path(), messages_, DesktopHostSettings{});
  // A step of 2 s passes both due times in one update. Neither message may be skipped, and their
  // order must not change.
  slow.Update(2.0f);
  EXPECT_EQ(Drain(messages_), (Received{{"UserType", "0"}, {"ReadyOpenAd", "1"}}));
}

TEST_F(DesktopHostBridge, AnswersOfTheSimpleCalls) {
  auto host = MakeHost();
  EXPECT_EQ(host->Call("PlayBannerAd", "1"), "0");
  EXPECT_EQ(host->Call("PlayBannerAd", "0"), "0");
  for (const char* type : {"0", "1", "2", "100"})
    EXPECT_EQ(host->Call("PD_IsGetAdNetwork", type), "1") << type;
  LogCapture log;
  // "1x" shows that the whole argument must be a number: a parser that stopped at the first bad
  // character would take it for 1. Each of the three logs an error.
  for (const char* type : {"", "Reward", "1x"}) EXPECT_EQ(host->Call("PD_IsGetAdNetwork", type), "0") << type;
  EXPECT_EQ(log.Errors(), 3);
  EXPECT_FALSE(host->ShowingCard());
  EXPECT_TRUE(Drain(messages_).empty());
}

TEST_F(DesktopHostBridge, AnalyticsCallsBecomeEventLines) {
  auto host = MakeHost();
  LogCapture log;
  // The order matters: lines are matched to calls by index, and entries 6 and 7 are looked up by
  // number below.
  const std::pair<const char*, const char*> calls[] = {
      {"AFLog", "level_start"},
      {"Log_Upload", "GAME_UserType_1wz"},
      {"LogOnly_Upload", "first_win"},
      {"EnterGameView", ""},
      {"EnterGame", ""},
      {"GameInitEnd", ""},
      {"SetPlatformUrl", R"(["log","http://127.0.0.1:8080/log"])"},
      {"Vibrate", "50"},
      {"ShowMediationDebugger", ""},
      {"SomethingNew", "x"},
  };
  for (const auto& [method, arg] : calls) EXPECT_EQ(host->Call(method, arg), "") << method;
  EXPECT_EQ(log.Errors(), 0) << log.Text();

  std::vector<std::string> lines = ReadLines(host->AnalyticsPath());
  // One line for each call, including those with an empty argument and the unknown method.
  ASSERT_EQ(lines.size(), std::size(calls));
  for (size_t i = 0; i < lines.size(); ++i) {
    nlohmann::json entry = nlohmann::json::parse(lines[i]);
    EXPECT_EQ(entry["method"], calls[i].first);
  }
  // An argument that is valid JSON is stored as that value, otherwise as a string: level_start
  // stays text, the bracketed list becomes an array, and "50" becomes the number 50.
  EXPECT_EQ(nlohmann::json::parse(lines[0])["arg"], "level_start");
  EXPECT_EQ(nlohmann::json::parse(lines[6])["arg"],
            nlohmann::json::array({"log", "http://127.0.0.1:8080/log"}));
  EXPECT_EQ(nlohmann::json::parse(lines[7])["arg"], 50);
  // Only the method nobody knows is worth a diagnostic line.
  EXPECT_TRUE(log.Contains("desktop has no \"SomethingNew\"")) << log.Text();
  // Known analytics calls go to the file without also filling the log.
  EXPECT_FALSE(log.Contains("AFLog")) << log.Text();
  EXPECT_TRUE(Drain(messages_).empty());
}

TEST_F(DesktopHostBridge, ReviewOpensTheStorePageWhenThereIsOne) {
  {
    LogCapture log;
    auto host = MakeHost();
    EXPECT_EQ(host->Call("OpenReview", ""), "");
    EXPECT_TRUE(log.Contains("there is no store page")) << log.Text();
    EXPECT_EQ(log.Errors(), 0);
  }
  {
    LogCapture log;
    DesktopHostSettings settings;
    // A file: address from the settings must be refused, just as if the game had asked to open it.
    settings.storeUrl = "file:///etc/passwd";
    auto host = MakeHost(settings);
    host->Call("OpenReview", "");
    EXPECT_TRUE(log.Contains("OpenUrl refused a file: address"))
        << "the store page passes the browser's checks";
  }

  // A stand-in xdg-open records what it was given.
  const fs::path bin = temp_.Path() / "bin";
  const fs::path out = temp_.Path() / "opened.txt";
  // Writes one line per argument to a temporary name, then renames it. The loop below waits for
  // the final name, so it cannot read a half-written file.
  WriteScript(bin, "xdg-open",
              "printf '%s\\n' \"$@\" > '" + out.string() + ".tmp' && mv '" + out.string() + ".tmp' '" +
                  out.string() + "'\n");
  const char* path = std::getenv("PATH");
  // The script's folder goes first so that its xdg-open is found before a real one. The old PATH
  // stays behind it because the script still needs mv.
  ScopedEnv onPath("PATH", (bin.string() + ":" + (path ? path : "")).c_str());
  ScopedEnv browser("PUZZLES_NO_BROWSER", nullptr);
  DesktopHostSettings settings;
  settings.storeUrl = "https://example.com/store?id=puzzles";
  auto host = MakeHost(settings);
  host->Call("OpenReview", "");
  // The script runs in another process, so its end is awaited in real time, 15 s at most, while
  // the host goes on being updated.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (!fs::exists(out) && std::chrono::steady_clock::now() < deadline) {
    host->Update(0.016f);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(fs::exists(out));
  // One line means one argument, with the address unchanged, its "?" and "=" included.
  EXPECT_EQ(ReadLines(out), (std::vector<std::string>{settings.storeUrl}));
}

}  // namespace
}  // namespace eng
