/*
 * Checks how the bridge turns game operations into host calls and reads the answers. A scripted
 * host records the method and argument of each call and returns preset answers, so the tests
 * compare what went out with what came back. The bridge is a singleton that keeps the advert kinds
 * found available and a switch for diagnostic lines, so the fixture resets it around each test.
 * Without a host, calls fail and log an error.
 */
#include "platform/bridge/game_to_platform.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/host/scripted_host.h"

namespace ZarPlatform {
namespace {

class BridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The singleton outlives each test, so remembered kinds and the log switch are cleared before
    // the new host goes in.
    GameToPlatform::Instance().Reset();
    GameToPlatform::Instance().SetHost(&host);
  }
  // Runs while `host` still exists; the fixture's members are destroyed only after TearDown, and
  // the bridge lives on.
  void TearDown() override { GameToPlatform::Instance().Reset(); }

  GameToPlatform& bridge = GameToPlatform::Instance();
  eng::HostMessages messages;
  // Must stay declared after `messages`: the host is built on it, and members are constructed in
  // declaration order and destroyed in reverse.
  eng::ScriptedHost host{messages};
};

TEST_F(BridgeTest, AvailabilityIsRememberedOnlyAfterAYes) {
  host.SetAnswer("PD_IsGetAdNetwork", "0");
  EXPECT_FALSE(bridge.PD_IsGetAdNetwork(AdType::Reward));
  EXPECT_FALSE(bridge.PD_IsGetAdNetwork(AdType::Reward));
  EXPECT_EQ(host.CallCount("PD_IsGetAdNetwork"), 2u) << "a no is asked again";
  EXPECT_EQ(host.LastArg("PD_IsGetAdNetwork"), "1") << "the kind travels as its number";

  host.SetAnswer("PD_IsGetAdNetwork", "1");
  EXPECT_TRUE(bridge.PD_IsGetAdNetwork(AdType::Reward));
  host.SetAnswer("PD_IsGetAdNetwork", "0");  // the host changing its mind is not asked
  EXPECT_TRUE(bridge.PD_IsGetAdNetwork(AdType::Reward));
  // The two noes were calls 1 and 2 and the yes was call 3; the last question was answered from
  // `adTypes`, so the count stays at 3.
  EXPECT_EQ(host.CallCount("PD_IsGetAdNetwork"), 3u);

  EXPECT_FALSE(bridge.PD_IsGetAdNetwork(AdType::whatever)) << "each kind is remembered on its own";
  EXPECT_EQ(host.LastArg("PD_IsGetAdNetwork"), "100");
  EXPECT_EQ(bridge.adTypes, std::vector<AdType>{AdType::Reward});
}

// Covers the argument formats: nothing becomes an empty string, a bool becomes 1 or 0, and a
// single string travels unchanged even with a comma in it ("x,y"). Two strings become a JSON array
// with quotes escaped, while the image sizes are joined by a comma, as in "512,512".
TEST_F(BridgeTest, EachOperationCallsItsHostMethodWithTheWireArgument) {
  struct Case {
    std::function<void()> call;
    eng::HostCall expected;
  };
  const std::vector<Case> cases = {
      {[&] { bridge.EnterGame(); }, {"EnterGame", ""}},
      {[&] { bridge.GameInitEnd(); }, {"GameInitEnd", ""}},
      {[&] { bridge.PlayInterstitialAd("Restart"); }, {"PlayInterstitialAd", "Restart"}},
      {[&] { bridge.PlayRewardedAd("1"); }, {"PlayRewardedAd", "1"}},
      {[&] { bridge.PlayBannerAd(true); }, {"PlayBannerAd", "1"}},
      {[&] { bridge.PlayBannerAd(false); }, {"PlayBannerAd", "0"}},
      {[&] { bridge.ShowMediationDebugger(); }, {"ShowMediationDebugger", ""}},
      {[&] { bridge.Vibrate(50); }, {"Vibrate", "50"}},
      {[&] { bridge.AFLog("inter_show_Restart"); }, {"AFLog", "inter_show_Restart"}},
      {[&] { bridge.SetPlatformUrl("log", "http://127.0.0.1:8080/log"); },
       {"SetPlatformUrl", R"(["log","http://127.0.0.1:8080/log"])"}},
      {[&] { bridge.SetPlatformUrl("a\"b", ""); }, {"SetPlatformUrl", R"(["a\"b",""])"}},
      {[&] { bridge.ToGooleComment(); }, {"OpenReview", ""}},
      {[&] { bridge.GetCameraImage(512, 512); }, {"GetCameraImage", "512,512"}},
      {[&] { bridge.GetPhotoImage(640, 480); }, {"GetPhotoImage", "640,480"}},
      {[&] { bridge.LoginAndAuthentication(); }, {"LoginAndAuthentication", ""}},
      {[&] { bridge.InitTapSDK(); }, {"InitTapSDK", ""}},
      {[&] { bridge.Log_Upload("GAME_UserType_1wz"); }, {"Log_Upload", "GAME_UserType_1wz"}},
      {[&] { bridge.LogOnly_Upload("UserTypeMgr_1"); }, {"LogOnly_Upload", "UserTypeMgr_1"}},
      {[&] { bridge.Call("Anything"); }, {"Anything", ""}},
      {[&] { bridge.Call("One", {"x,y"}); }, {"One", "x,y"}},
      {[&] {
         bridge.Call("Two", {"a", "b"});
       },
       {"Two", R"(["a","b"])"}},
      {[&] { bridge.CallBool("Ask"); }, {"Ask", ""}},
  };
  for (const Case& c : cases) {
    // The host keeps recording across cases, so without clearing, the size check below would fail
    // from the second case on.
    host.ClearCalls();
    c.call();
    // Has to be fatal: with no call recorded, reading the first element would be out of range.
    ASSERT_EQ(host.Calls().size(), 1u) << c.expected.method;
    EXPECT_EQ(host.Calls()[0], c.expected) << c.expected.method;
  }
  host.ClearCalls();
  bridge.MyLog("Level", "Win", 12, 30);
  EXPECT_TRUE(host.Calls().empty()) << "MyLog stays local";
}

TEST_F(BridgeTest, OnlyTheAnswerOneIsAYes) {
  // The comparison is exact: " 1" fails because nothing is trimmed, and words such as "true" are
  // not understood.
  for (const char* answer : {"0", "", "true", "yes", " 1"}) {
    host.SetAnswer("PlayRewardedAd", answer);
    host.SetAnswer("Ask", answer);
    EXPECT_FALSE(bridge.PlayRewardedAd("Gift")) << answer;
    EXPECT_FALSE(bridge.CallBool("Ask")) << answer;
  }
  host.SetAnswer("PlayRewardedAd", "1");
  host.SetAnswer("PlayInterstitialAd", "1");
  EXPECT_TRUE(bridge.PlayRewardedAd("Gift"));
  EXPECT_TRUE(bridge.PlayInterstitialAd("WinNo"));
}

TEST_F(BridgeTest, WithoutHostOrEngineCallsFailWithAnError) {
  bridge.SetHost(nullptr);  // and this test program runs no engine
  ASSERT_EQ(bridge.GetHost(), nullptr);
  eng::LogCapture log;
  EXPECT_FALSE(bridge.PlayRewardedAd("Gift"));
  EXPECT_FALSE(bridge.PD_IsGetAdNetwork(AdType::Reward));
  bridge.Vibrate(100);
  // One error for each of the three calls, including Vibrate, which has no result to report the
  // failure with.
  EXPECT_EQ(log.Errors(), 3) << log.Text();
  EXPECT_TRUE(log.Contains("no host for PlayRewardedAd")) << log.Text();
  // A question that could not be asked must not be remembered as a yes.
  EXPECT_TRUE(bridge.adTypes.empty());
}

TEST_F(BridgeTest, DiagnosticLinesStopAfterEnterGameViewButErrorsStay) {
  {
    eng::LogCapture log;
    bridge.Vibrate(50);
    bridge.AFLog("rewarded_show_Gift");
    // Text and numbers may be mixed as values; each gets its own bracketed entry.
    bridge.MyLog("RateUs", "SubmitBt", "5", 7);
    EXPECT_TRUE(log.Contains("Vibrate 50")) << log.Text();
    EXPECT_TRUE(log.Contains("AF:rewarded_show_Gift")) << log.Text();
    EXPECT_TRUE(log.Contains("MyLog type:[RateUs] name:[SubmitBt] value:[5] value:[7]")) << log.Text();
  }
  bridge.EnterGameView();
  EXPECT_EQ(host.CallCount("EnterGameView"), 1u);
  EXPECT_FALSE(bridge.LogEnabled());
  // A new capture, opened after EnterGameView, so neither the earlier lines nor that call's own
  // can spoil the check for empty text.
  eng::LogCapture log;
  bridge.Vibrate(50);
  bridge.AFLog("rewarded_show_Gift");
  bridge.PlayBannerAd(true);
  EXPECT_EQ(log.Text(), "") << "no diagnostic line after the game view is up";
  EXPECT_EQ(host.CallCount("Vibrate"), 2u) << "the calls themselves still go out";

  bridge.SetHost(nullptr);
  bridge.Vibrate(50);
  // The same capture was empty until now, so the single error comes from the Vibrate without a
  // host.
  EXPECT_EQ(log.Errors(), 1) << "errors are never silenced";
}

}  // namespace
}  // namespace ZarPlatform
