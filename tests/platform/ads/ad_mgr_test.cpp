/*
 * Exercises rewarded, interstitial and banner adverts against a scripted host that answers "1" for
 * shown and "0" for refused. A rewarded request stores its callback, and only a later success
 * report from the host pays it. An interstitial must first pass the pacing control, whose gap
 * comes from a web reply and whose clock is a number the test moves. The manager, the pacing
 * control and the assembled faces are shared by the process, so the fixture resets them on both
 * sides of each test.
 */
#include "platform/ads/ad_mgr.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/appface/app_face.h"
#include "common/table/tbl_server.h"
#include "common/utils/time_util.h"
#include "engine/core/log.h"
#include "engine/host/scripted_host.h"
#include "platform/ads/ab_interstitial.h"
#include "platform/ads/ad_types.h"
#include "platform/appface/app_face.h"
#include "platform/bridge/game_to_platform.h"

namespace ZarPlatform {
namespace {

constexpr int64_t kStart = 1'700'000'000;  // a game-clock second

// Records the notices the advert code shows.
class NoticeFace : public BuiltInAppFace {
 public:
  // Stores an owned string, because the view need not outlive the call.
  void Notice(std::string_view str) override { notices.emplace_back(str); }
  std::vector<std::string> notices;
};

// Hands out web requests that the test resolves.
class WebFace : public Common::BuiltInAppFace {
 public:
  // The kept copy and the returned promise share their state, so resolving pending answers the
  // caller. A further request replaces pending, leaving only the latest within reach.
  Common::WebTextPromise GetWeb(std::string_view url) override {
    urls.emplace_back(url);
    Common::WebTextPromise p;
    pending = p;
    return p;
  }
  std::vector<std::string> urls;
  std::optional<Common::WebTextPromise> pending;
};

// Wires the singletons to fakes owned by the fixture. A test scripts the host's answers, moves now
// by hand and then reads the recorded calls, notices and addresses.
class AdsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameToPlatform::Instance().Reset();
    GameToPlatform::Instance().SetHost(&host);
    AdMgr::Instance().Reset();
    AB_Interstitial::Reset();
    AppFace::AssembleAppFace(&notices);
    Common::AppFace::AssembleAppFace(&web);
    // The source reads now on each call, so a test moves the game clock simply by assigning to it.
    Common::TimeUtil::SetNowSource([this] { return At(now); });
    SetServerRows(R"([{"Key": 15, "Url": "http://127.0.0.1:9/gap"}])");
  }
  // The host, both faces and the clock lambda refer to this fixture. They are detached here,
  // before its members are destroyed, or the singletons would keep dangling pointers.
  void TearDown() override {
    AB_Interstitial::Reset();
    AdMgr::Instance().Reset();
    GameToPlatform::Instance().Reset();
    AppFace::AssembleAppFace(nullptr);
    Common::AppFace::AssembleAppFace(nullptr);
    Common::TimeUtil::SetNowSource(nullptr);
  }
  static Common::DateTime At(int64_t seconds) {
    return Common::DateTime{Common::DateTime::kMicros1970 + seconds * Common::DateTime::kMicrosPerSecond};
  }
  // Sets the rows by both routes: the source serves a table that reads its text later, and the
  // reload replaces rows the singleton already holds.
  static void SetServerRows(const std::string& json) {
    Common::SetTableTextSource([json](const std::string&) { return std::optional<std::string>(json); });
    Common::TBL_Server::Instance().RestartLoadData(json);
  }
  // Picks the analytics events out of the host's calls, in the order they were made.
  std::vector<std::string> Analytics() const {
    std::vector<std::string> out;
    for (const eng::HostCall& c : host.Calls())
      if (c.method == "AFLog") out.push_back(c.arg);
    return out;
  }

  AdMgr& ads = AdMgr::Instance();
  // Declared before host, which is built from it and must be destroyed first.
  eng::HostMessages messages;
  eng::ScriptedHost host{messages};
  NoticeFace notices;
  WebFace web;
  int64_t now = kStart;
};

TEST(AdTypes, PlacementsAreNamedByMember) {
  EXPECT_EQ(ToString(AdRewardedType::UnlockLevel), "UnlockLevel");
  EXPECT_EQ(ToString(AdRewardedType::Props_Hint), "Props_Hint");
  EXPECT_EQ(ToString(AdRewardedType::ConquestSpeed), "ConquestSpeed");
  EXPECT_EQ(ToString(AdInterstitialType::None), "None");
  EXPECT_EQ(ToString(AdInterstitialType::Game5_Num10), "Game5_Num10");
  EXPECT_EQ(ToString(AdInterstitialType::Home), "Home");
  // A value without a name falls back to its decimal text, so the caller still gets something to
  // log.
  EXPECT_EQ(ToString(static_cast<AdRewardedType>(42)), "42");
  EXPECT_EQ(ToString(static_cast<AdInterstitialType>(-1)), "-1");
}

// --- rewarded

TEST_F(AdsTest, AWatchedAdvertPaysTheLatestRequestOnce) {
  host.SetAnswer("PlayRewardedAd", "1");
  int hint = 0, gift = 0;
  // Adding ok counts only a payment that reports true.
  EXPECT_TRUE(ads.PlayRewardedAd(AdRewardedType::Props_Hint, [&](bool ok) { hint += ok; }));
  EXPECT_TRUE(ads.PlayRewardedAd(AdRewardedType::Gift, [&](bool ok) { gift += ok; }));
  EXPECT_EQ(hint + gift, 0) << "nothing is paid before the host reports the reward";

  // Gift was asked for last, so the report pays Gift and uses up its request. The second report
  // then finds nothing to pay.
  ads.RewardAdSuccess();
  ads.RewardAdSuccess();  // a second report for the same request
  EXPECT_EQ(hint, 0) << "an older request of another placement is not paid";
  EXPECT_EQ(gift, 1);

  EXPECT_EQ(host.LastArg("PlayRewardedAd"), "Gift");
  // Both requests were logged when the advert was shown; payment adds no event of its own.
  EXPECT_EQ(Analytics(), (std::vector<std::string>{"rewarded_show_Props_Hint", "rewarded_show_Gift"}));
  EXPECT_TRUE(notices.notices.empty());
}

TEST_F(AdsTest, NoReportPaysNothingAndAReportWithoutRequestDoesNothing) {
  // The host may report at any moment, so a report with nothing pending must be harmless.
  ads.RewardAdSuccess();  // no request yet this run

  host.SetAnswer("PlayRewardedAd", "1");
  int paid = 0;
  ads.PlayRewardedAd(AdRewardedType::WinCoinDouble, [&](bool) { paid++; });
  EXPECT_EQ(paid, 0) << "closed early: the host sends nothing and nothing is paid";

  // Asked again for the same placement: the new callback replaces the old one.
  int paidAgain = 0;
  ads.PlayRewardedAd(AdRewardedType::WinCoinDouble, [&](bool) { paidAgain++; });
  ads.RewardAdSuccess();
  EXPECT_EQ(paid, 0);
  EXPECT_EQ(paidAgain, 1);
}

TEST_F(AdsTest, ARefusedAdvertTellsThePlayerAndPaysNothing) {
  host.SetAnswer("PlayRewardedAd", "0");
  int paid = 0;
  EXPECT_FALSE(ads.PlayRewardedAd(AdRewardedType::Goods_Coin, [&](bool) { paid++; }));
  EXPECT_EQ(paid, 0);
  // The refusal reaches the player as a notice, and the analytics event carries "failed" in its
  // name.
  EXPECT_EQ(notices.notices, std::vector<std::string>{"Notice_1"});
  EXPECT_EQ(Analytics(), std::vector<std::string>{"rewarded_show_failed_Goods_Coin"});
}

TEST_F(AdsTest, APlainNumberPlacementIsItsDecimalText) {
  host.SetAnswer("PlayRewardedAd", "1");
  bool paid = false;
  // This overload takes a bare number, and its text serves as the placement everywhere: to the
  // host, in m_adT and in analytics.
  ads.PlayRewardedAd(1, [&](bool ok) { paid = ok; });
  EXPECT_EQ(host.LastArg("PlayRewardedAd"), "1");
  EXPECT_EQ(ads.m_adT, "1");
  EXPECT_EQ(Analytics(), std::vector<std::string>{"rewarded_show_1"});
  ads.RewardAdSuccess();
  EXPECT_TRUE(paid);
}

// The callback starts a new request under the same placement while it is being paid. The old
// request must be removed before the callback runs; clearing it afterwards would wipe out the new
// one and leave second at 0.
TEST_F(AdsTest, ACallbackThatAsksForTheSamePlacementKeepsItsNewRequest) {
  host.SetAnswer("PlayRewardedAd", "1");
  int first = 0, second = 0;
  ads.PlayRewardedAd(AdRewardedType::Gift, [&](bool) {
    first++;
    ads.PlayRewardedAd(AdRewardedType::Gift, [&](bool) { second++; });
  });
  ads.RewardAdSuccess();
  ads.RewardAdSuccess();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

// --- pacing

TEST_F(AdsTest, TheRemoteGapTextIsReadByItsFirstPiece) {
  // Empty pieces are skipped, so ",,60," gives 60, and spaces around a number are allowed. The
  // piece must be a whole number of at least 10: "10" passes, while "9", "60abc" and a value too
  // large for 64 bits keep the 180 passed in.
  struct Case {
    const char* text;
    int64_t gap;
  } cases[] = {
      {"300,500", 300}, {"60", 60}, {"5", 180}, {"abc", 180},  {"", 180},      {",,60,", 60},
      {" 45 ", 45},     {"10", 10}, {"9", 180}, {"-300", 180}, {"60abc", 180}, {"99999999999999999999", 180},
      {",", 180},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AB_Interstitial::ParseGapText(c.text, 180), c.gap) << '"' << c.text << '"';
  EXPECT_EQ(AB_Interstitial::ParseGapText("", 240), 240) << "no piece keeps what was there";
}

TEST_F(AdsTest, TheGapArrivesFromTheFifteenthServerRow) {
  // Creating the instance sends the request, so the address is already recorded and the default of
  // 180 holds until the reply.
  AB_Interstitial& pacing = AB_Interstitial::Instance();
  ASSERT_EQ(web.urls, std::vector<std::string>{"http://127.0.0.1:9/gap"});
  EXPECT_EQ(pacing.gapTime, 180);
  web.pending->Resolve(true, "300,500");
  EXPECT_EQ(pacing.gapTime, 300);

  AB_Interstitial::Reset();
  AB_Interstitial& failed = AB_Interstitial::Instance();
  // Reset and the new Instance sent a second request, so pending now belongs to this instance and
  // not to the first one.
  web.pending->Resolve(false, "Error");
  EXPECT_EQ(failed.gapTime, 180) << "a failed fetch keeps the default";

  // A reply that arrives after the control was dropped touches nothing.
  std::optional<Common::WebTextPromise> late = web.pending;
  AB_Interstitial::Reset();
  // The request outlives its owner here, so the reply handler must not reach into the dropped
  // instance.
  late->Resolve(true, "60");
}

TEST_F(AdsTest, WithoutAGapAddressTheDefaultHolds) {
  SetServerRows(R"([{"Key": 15, "Url": ""}])");
  EXPECT_EQ(AB_Interstitial::Instance().gapTime, 180);
  EXPECT_TRUE(web.urls.empty()) << "the offline table asks nothing";

  AB_Interstitial::Reset();
  SetServerRows(R"([{"Key": 4, "Url": "http://x/log"}])");
  // Unlike an empty address, a missing row is worth a log line, though the gap is 180 in both
  // cases.
  eng::LogCapture log;
  EXPECT_EQ(AB_Interstitial::Instance().gapTime, 180);
  EXPECT_TRUE(log.Contains("no row 15")) << log.Text();
}

TEST_F(AdsTest, TheFirstInterstitialMayComeOneHundredThirtyOneSecondsAfterCreation) {
  host.SetAnswer("PlayInterstitialAd", "1");
  // Created while now is still kStart, because its clock starts from the moment of creation.
  AB_Interstitial& pacing = AB_Interstitial::Instance();
  // Starting 50 seconds in the past shortens the first wait: 131 + 50 is 181, the first value
  // above 180.
  EXPECT_EQ(pacing.lastPlayTime, kStart - 50);

  // 130 + 50 is exactly 180, which is still refused.
  now = kStart + 130;
  {
    eng::LogCapture log;
    EXPECT_FALSE(ads.PlayInterstitialAd(AdInterstitialType::Restart));
    EXPECT_TRUE(log.Contains("InterAd leftTime:180 gapTime:180")) << log.Text();
  }
  EXPECT_EQ(host.CallCount("PlayInterstitialAd"), 0u) << "the pacing refusal does not reach the host";
  EXPECT_TRUE(Analytics().empty()) << "nor analytics";

  now = kStart + 131;
  EXPECT_TRUE(ads.PlayInterstitialAd(AdInterstitialType::Restart));
  EXPECT_EQ(host.LastArg("PlayInterstitialAd"), "Restart");
  // A shown advert moves the clock to the present second, so the next one has the full gap ahead
  // of it.
  EXPECT_EQ(pacing.lastPlayTime, kStart + 131);
  EXPECT_EQ(Analytics(), std::vector<std::string>{"inter_show_Restart"});
}

TEST_F(AdsTest, TheGapIsStrictlyExceeded) {
  host.SetAnswer("PlayInterstitialAd", "1");
  AB_Interstitial& pacing = AB_Interstitial::Instance();
  web.pending->Resolve(true, "60");
  // Sets the last play to now, which removes the 50-second head start and lets the test count from
  // zero.
  pacing.PlayAdSuccess();

  now += 60;
  EXPECT_FALSE(ads.PlayInterstitialAd(AdInterstitialType::Withdraw)) << "exactly the gap is not enough";
  now += 1;
  EXPECT_TRUE(ads.PlayInterstitialAd(AdInterstitialType::Withdraw));
  // No time has passed since the advert just shown, so 0 is compared with 60.
  EXPECT_FALSE(ads.PlayInterstitialAd(AdInterstitialType::Withdraw)) << "the clock restarted";
}

TEST_F(AdsTest, AnInterstitialTheHostRefusesKeepsTheClock) {
  AB_Interstitial& pacing = AB_Interstitial::Instance();
  now = kStart + 131;
  host.SetAnswer("PlayInterstitialAd", "0");
  // 181 seconds have passed, so pacing allows the request and the refusal comes from the host. The
  // clock must stay where it was, or the player would wait a whole gap for an advert never seen.
  EXPECT_FALSE(ads.PlayInterstitialAd(AdInterstitialType::Game3Merge));
  EXPECT_EQ(pacing.lastPlayTime, kStart - 50);
  EXPECT_EQ(Analytics(), std::vector<std::string>{"inter_show_failed_Game3Merge"});

  host.SetAnswer("PlayInterstitialAd", "1");
  EXPECT_TRUE(ads.PlayInterstitialAd(AdInterstitialType::Game3Merge))
      << "the next request tries again at once";
  EXPECT_EQ(host.CallCount("PlayInterstitialAd"), 2u);
}

TEST_F(AdsTest, BannerAsksTheHost) {
  ads.PlayBannerAd(false);
  // The flag travels as text, false becoming "0", and this is the only call the host receives.
  EXPECT_EQ(host.Calls(), (std::vector<eng::HostCall>{{"PlayBannerAd", "0"}}));
}

}  // namespace
}  // namespace ZarPlatform
