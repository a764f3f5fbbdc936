// The side dialogs through their shipped templates and clicks on their controls: the switches
// (the sound ones and Game 4's colour symbols) are stored and applied, consent needs the tick,
// the rating's two outcomes, the network error dialog's limit, and the signed-out dialog on the
// host's report.
#include "game/ui/side/side_screens.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/appface/app_face.h"
#include "common/appface/asset_files.h"
#include "common/audio/audio_mgr.h"
#include "common/components/components.h"
#include "common/components/ui_button.h"
#include "common/table/tbl_audio.h"
#include "common/table/tbl_server.h"
#include "engine/core/log.h"
#include "engine/core/process_resets.h"
#include "engine/host/scripted_host.h"
#include "engine/runtime/audio_source.h"
#include "engine/runtime/engine.h"
#include "engine/ui/event_system.h"
#include "engine/ui/label.h"
#include "framework/res/res_mgr.h"
#include "framework/ui/ui_mgr.h"
#include "framework/ui/ui_notice.h"
#include "game/appface/app_face_mgr.h"
#include "game/platform/platform_to_game.h"
#include "game/platform/user_type_mgr.h"
#include "game/prefs/game_prefs.h"
#include "game/scene/transition.h"
#include "game/ui/side/page_opener.h"
#include "game/ui/side/ui_privatcy.h"
#include "platform/appface/app_face.h"
#include "platform/bridge/game_to_platform.h"
#include "polygon/appface/app_face.h"
#include "tests/engine/store/temp_dir.h"
#include "tests/support/headless_engine.h"
#include "tests/support/scripted_engine.h"

namespace Game {
namespace {

using ZarResFrame::UIMgr;

// A test opens a dialog through UIMgr, presses its controls by path with Click, lets frames pass
// with Run, and then reads the outcome from the dialog, the engine's store, the scripted host's
// call list or `opened`. The page launcher, the jigsaw hook, the audio state and the address table
// live outside the engine, so SetUp and TearDown put them back by hand; state left there would
// reach the next test in the same process.
class SideScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine = eng::test::StartHeadless(1080, 1920, [&](eng::EngineConfig& config) {
      eng::test::UseShippedContent(config, dir.Path().string());
    });
    // A fatal failure here leaves SetUp and skips the test body, but TearDown still runs, so it
    // has to cope with an empty engine pointer.
    ASSERT_TRUE(engine);
    host = eng::test::InstallScriptedHost(*engine);
    ZarResFrame::RegisterUIComponents(engine->GetWorld().Registry());
    Common::RegisterComponents(engine->GetWorld().Registry());
    eng::ResetProcessState();
    Common::AssetFiles::SetPackagedRoot(std::string(PUZZLES_BINARY_DIR) + "/content/Resources");
    AppFaceMgr::Init();
    Common::AudioMgr::Reset();
    UINetError::ResetCount();
    // Records each address and reports success, so a test can compare what would have been opened
    // without starting a browser.
    PageOpener::Launcher() = [this](const std::string& url) {
      opened.push_back(url);
      return true;
    };
    // One shipped page and one web address, so both kinds of row are covered: the consent dialog's
    // link is expected to open key 12 and the settings button key 16.
    Common::TBL_Server::Instance().RestartLoadData(
        R"([{"Key": 12, "Url": "pages/privacy_policy.html"}, {"Key": 16, "Url": "https://example.org/privacy"}])");
    ASSERT_NE(UIMgr::EnsureInstance(), nullptr);
  }
  void TearDown() override {
    // The launcher holds `this` and the jigsaw hook may hold a test's local by reference, so both
    // are cleared before those objects are gone.
    PageOpener::Launcher() = nullptr;
    UIMoreGame::OpenPolygon() = nullptr;
    Common::AudioMgr::Reset();
    engine.reset();
    eng::ResetProcessState();
    Common::TBL_Server::Instance().RestartLoadData("[]");
  }

  void Run(float seconds) {
    // Counts sixty frames to the second. Adding 0.5 rounds to the nearest whole frame, so 0.2
    // seconds gives 12 even if the float product lands just under it.
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); i++) engine->Frame();
  }
  // A finger's click on the control, through the same checks a real one meets (interactable,
  // its groups).
  void Click(ZarResFrame::UIScreen& ui, const std::string& path) {
    // The fatal checks in this helper return from Click only. The calling test carries on with its
    // next line, although it is already marked as failed.
    eng::GameObject* o = ui.Find(path);
    ASSERT_NE(o, nullptr) << path;
    eng::PointerEventData e;
    if (auto* b = o->GetComponent<eng::Button>()) {
      b->OnPointerClick(e);
    } else if (auto* t = o->GetComponent<eng::Toggle>()) {
      t->OnPointerClick(e);
    } else {
      FAIL() << path << " is not clickable";
    }
  }
  // Counts from the moment the host was installed, not since the last check, so expected numbers
  // add up over a test.
  int HostCalls(const std::string& method) const {
    int n = 0;
    for (const eng::HostCall& c : host->Calls()) n += c.method == method;
    return n;
  }
  bool NoticeShowing() {
    // GetUI hands over the dialog without showing it, so asking this question does not change the
    // answer.
    auto& notice = UIMgr::GetUI<ZarResFrame::UINotice>();
    return notice.IsShow();
  }

  // Declared before the engine so that it is destroyed after it: the engine was configured with
  // this folder's path.
  eng::test::TempDir dir;
  std::unique_ptr<eng::Engine> engine;
  eng::ScriptedHost* host = nullptr;
  std::vector<std::string> opened;
};

TEST_F(SideScreensTest, EachSwitchIsStoredAndShownByItsIcon) {
  struct Case {
    const char* button;
    const char* key;
    // A pointer to a member function, so each row names the getter for its own icon and one loop
    // can check all the switches.
    float (UISetting::*alpha)() const;
  };
  const Case cases[] = {
      {"Root/Layout/MusicBt", Common::AudioMgr::kMusicKey, &UISetting::MusicIconAlpha},
      {"Root/Layout/SoundBt", Common::AudioMgr::kSoundKey, &UISetting::SoundIconAlpha},
      {"Root/Layout/VibrateBt", Common::AudioMgr::kVibrateKey, &UISetting::VibrateIconAlpha}};
  auto& ui = UIMgr::OpenUI<UISetting>();
  Run(0.5f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    EXPECT_FLOAT_EQ((ui.*c.alpha)(), 1.0f) << "on by default";
    Click(ui, c.button);
    // The fallback -1 is neither on nor off, so a key that was never written fails the check
    // instead of passing as off.
    EXPECT_EQ(engine->Store().GetInt(c.key, -1), 0);
    EXPECT_FLOAT_EQ((ui.*c.alpha)(), 0.3f);
    EXPECT_FALSE(ui.Find(std::string(c.button) + "/OnText")->ActiveSelf());
    EXPECT_TRUE(ui.Find(std::string(c.button) + "/OffText")->ActiveSelf());
  }
  // Showing again reads the stored switches, whoever changed them.
  ui.Close();
  Run(0.5f);
  // Changes the sound switch while the dialog is closed and leaves music off. The icons must then
  // differ, 1.0 against 0.3, which a dialog showing its old state would get wrong.
  Common::AudioMgr::SetorSound(true);
  UIMgr::OpenUI<UISetting>();
  EXPECT_FLOAT_EQ(ui.MusicIconAlpha(), 0.3f);
  EXPECT_FLOAT_EQ(ui.SoundIconAlpha(), 1.0f);
  // One click flips each switch from its stored state: music 0 to 1, sound 1 to 0, vibration 0 to
  // 1.
  for (const Case& c : cases) Click(ui, c.button);
  EXPECT_EQ(engine->Store().GetInt(Common::AudioMgr::kMusicKey, -1), 1);
  EXPECT_EQ(engine->Store().GetInt(Common::AudioMgr::kSoundKey, -1), 0);
  EXPECT_EQ(engine->Store().GetInt(Common::AudioMgr::kVibrateKey, -1), 1);
}

TEST_F(SideScreensTest, ColourSymbolSwitchStartsOffIsStoredAtOnceAndReadOnReopening) {
  auto& ui = UIMgr::OpenUI<UISetting>();
  Run(0.5f);
  const std::string bt = "Root/Layout/ColorBlindBt";
  auto* name = ui.Find(bt + "/Name")->GetComponent<eng::Label>();
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->Text(), "Colour symbols") << "the keyed label, not a missing row";
  EXPECT_FALSE(GamePrefs::Instance().ColorBlindMarks());
  EXPECT_FLOAT_EQ(ui.ColorBlindIconAlpha(), 0.3f) << "off by default";
  EXPECT_TRUE(ui.Find(bt + "/OffText")->ActiveSelf());

  Click(ui, bt);
  EXPECT_EQ(engine->Store().GetInt("ColorBlindMarks", -1), 1) << "stored with the click";
  EXPECT_FLOAT_EQ(ui.ColorBlindIconAlpha(), 1.0f);
  EXPECT_TRUE(ui.Find(bt + "/OnText")->ActiveSelf());
  EXPECT_FALSE(ui.Find(bt + "/OffText")->ActiveSelf());
  // Its own switch only: the sound switches keep their state.
  EXPECT_FLOAT_EQ(ui.VibrateIconAlpha(), 1.0f);
  // The fallback is 1 because nothing here need have written this key; only a stored value other
  // than 1 fails.
  EXPECT_EQ(engine->Store().GetInt(Common::AudioMgr::kVibrateKey, 1), 1);

  ui.Close();
  Run(0.5f);
  UIMgr::OpenUI<UISetting>();
  EXPECT_FLOAT_EQ(ui.ColorBlindIconAlpha(), 1.0f) << "reopened on";
  EXPECT_TRUE(ui.Find(bt + "/OnText")->ActiveSelf());
  Click(ui, bt);
  EXPECT_FALSE(GamePrefs::Instance().ColorBlindMarks());
  EXPECT_EQ(engine->Store().GetInt("ColorBlindMarks", -1), 0);
}

TEST_F(SideScreensTest, MusicOffPausesAtOnceAndOnResumesTheSameTrack) {
  Common::AudioMgr::PlayBGM(12);
  const Common::TBL_AudioData* row = Common::TBL_Audio::Instance().GetData(12);
  ASSERT_NE(row, nullptr);
  eng::AudioSource* music = Common::AudioMgr::MusicSource(row->name);
  ASSERT_NE(music, nullptr) << "the shipped music loop";
  ASSERT_TRUE(music->IsPlaying());
  auto& ui = UIMgr::OpenUI<UISetting>();
  // No frame runs between this click and the check below, so the pause has to happen in the click
  // itself.
  Click(ui, "Root/Layout/MusicBt");
  EXPECT_FALSE(music->IsPlaying()) << "paused in the same frame";
  // Twelve more frames, to catch anything in the per-frame work that would start the music again.
  Run(0.2f);
  EXPECT_FALSE(music->IsPlaying());
  Click(ui, "Root/Layout/MusicBt");
  EXPECT_TRUE(music->IsPlaying());
  EXPECT_EQ(Common::AudioMgr::curMusicId(), 12);
}

TEST_F(SideScreensTest, PrivacyButtonsOpenTheirRows) {
  auto& settings = UIMgr::OpenUI<UISetting>();
  Click(settings, "Root/PrivacyBt");
  auto& consent = UIMgr::OpenUI<UIPrivatcy>();
  Click(consent, "Root/Image/Toggle/Label/Bt");
  // Fatal, because the lines below index both entries.
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0], "https://example.org/privacy");
  // Searching backwards from position 0 can match only at the very start, which makes this a
  // prefix test.
  EXPECT_EQ(opened[1].rfind("file://", 0), 0u) << opened[1];
  // The folder in front of this part differs between machines, so only the stable part is
  // compared.
  EXPECT_NE(opened[1].find("/content/pages/privacy_policy.html"), std::string::npos) << opened[1];
  EXPECT_FALSE(consent.toggle()->IsOn()) << "the link does not tick the box";
}

TEST_F(SideScreensTest, ConsentNeedsTheTick) {
  int accepted = 0;
  auto& ui = UIMgr::GetUI<UIPrivatcy>();
  // Set before the dialog is opened; GetUI and OpenUI give the same object, so the callback is in
  // place for the click. The check sits inside it because the order of storing and reporting can
  // be seen only at that moment.
  ui.onAccepted = [&] {
    EXPECT_TRUE(GamePrefs::Instance().IsPrivatcy()) << "stored before the loading screen hears of it";
    accepted++;
  };
  UIMgr::OpenUI<UIPrivatcy>();
  Run(0.5f);
  EXPECT_FALSE(ui.NeedTickShown());
  // First press without the tick: the dialog stays, the notice and the hint appear, and nothing is
  // stored or reported.
  Click(ui, "Root/Image/okBt");
  EXPECT_TRUE(ui.IsShow());
  EXPECT_TRUE(NoticeShowing());
  EXPECT_TRUE(ui.NeedTickShown());
  EXPECT_EQ(accepted, 0);
  EXPECT_FALSE(GamePrefs::Instance().IsPrivatcy());

  Click(ui, "Root/Image/Toggle");
  ASSERT_TRUE(ui.toggle()->IsOn());
  EXPECT_FALSE(ui.NeedTickShown());
  Click(ui, "Root/Image/okBt");
  EXPECT_EQ(accepted, 1);
  EXPECT_FALSE(ui.IsShow());
  EXPECT_EQ(engine->Store().GetInt("IsPrivatcy", 0), 1);
  EXPECT_FALSE(engine->QuitRequested());
}

TEST_F(SideScreensTest, DecliningConsentOrTheSignedOutButtonQuits) {
  Click(UIMgr::OpenUI<UIPrivatcy>(), "Root/Image/noBt");
  // Quitting is only requested here; the engine still exists, so the preference can be read
  // afterwards.
  EXPECT_TRUE(engine->QuitRequested());
  EXPECT_FALSE(GamePrefs::Instance().IsPrivatcy());
}

TEST_F(SideScreensTest, TheHostsSignOutReportOpensTheQuittingDialog) {
  InstallSideScreens();
  InstallSideScreens();  // the program and a test may both install: one hook
  // Stands in for the host's report. The dialog below is fetched without being opened, so its
  // showing proves that the hook opened it.
  PlatformToGame::OnOutOrChangeAccounts().Run();
  auto& ui = UIMgr::GetUI<UINoGame>();
  ASSERT_TRUE(ui.IsShow());
  Click(ui, "Root/Image/Bt");
  EXPECT_TRUE(engine->QuitRequested());
}

TEST_F(SideScreensTest, SubmitIsDeadUntilAStarIsChosen) {
  UIRateUs::NewOpen();
  auto& ui = UIMgr::GetUI<UIRateUs>();
  EXPECT_FLOAT_EQ(ui.btC()->Alpha(), 0.3f);
  // With no star chosen the press must leave no trace: the dialog stays open, no notice appears
  // and the host is not called.
  Click(ui, "Root/SubmitBt");
  EXPECT_TRUE(ui.IsShow());
  EXPECT_FALSE(NoticeShowing());
  EXPECT_EQ(HostCalls("OpenReview"), 0);
  for (int k = 0; k < 5; k++) EXPECT_FALSE(ui.StarShown(k));

  // The names count from 0 and the rating from 1, so "Star (1)" gives a rating of 2 and lights the
  // stars at 0 and 1.
  Click(ui, "Root/Star/Star (1)");
  EXPECT_EQ(ui.star, 2);
  EXPECT_FLOAT_EQ(ui.btC()->Alpha(), 1.0f);
  const bool shown[] = {true, true, false, false, false};
  for (int k = 0; k < 5; k++) EXPECT_EQ(ui.StarShown(k), shown[k]) << k;
  Click(ui, "Root/Star/Star (4)");
  Click(ui, "Root/Star/Star (0)");
  EXPECT_EQ(ui.star, 1) << "a lower star takes the rating back down";
  // Starts at 1 because the star at 0 stays lit for a rating of 1.
  for (int k = 1; k < 5; k++) EXPECT_FALSE(ui.StarShown(k)) << k;
}

TEST_F(SideScreensTest, ThreeStarsThankTheRatingMayComeBackFourStarsGoToTheStore) {
  // Opened before the first click, since the log lines of all three showings are looked up in this
  // one capture.
  eng::LogCapture log;
  UIRateUs::NewOpen();
  auto& ui = UIMgr::GetUI<UIRateUs>();
  Click(ui, "Root/Star/Star (2)");
  Click(ui, "Root/SubmitBt");
  EXPECT_FALSE(ui.IsShow());
  EXPECT_TRUE(NoticeShowing());
  EXPECT_EQ(HostCalls("OpenReview"), 0);
  EXPECT_FALSE(GamePrefs::Instance().UIRateIsOk());
  EXPECT_TRUE(log.Contains("MyLog type:[RateUs] name:[SubmitBt] value:[3]")) << log.Text();

  Run(0.5f);
  UIRateUs::NewOpen();  // the next star threshold
  // A new showing forgets the earlier three stars; otherwise Submit would be live before the
  // player had chosen.
  EXPECT_EQ(ui.star, 0);
  EXPECT_FALSE(ui.StarShown(0));
  EXPECT_FLOAT_EQ(ui.btC()->Alpha(), 0.3f);
  Click(ui, "Root/Star/Star (3)");
  Click(ui, "Root/SubmitBt");
  EXPECT_EQ(HostCalls("OpenReview"), 1);
  EXPECT_TRUE(GamePrefs::Instance().UIRateIsOk());
  EXPECT_TRUE(log.Contains("MyLog type:[RateUs] name:[SubmitBt] value:[4]"));

  Run(0.5f);
  UIRateUs::NewOpen();
  Click(ui, "Root/CloseBt");
  EXPECT_FALSE(ui.IsShow());
  EXPECT_TRUE(log.Contains("MyLog type:[RateUs] name:[CloseBt] value:[0]"));
  // Still the one call made for the four stars; closing adds none.
  EXPECT_EQ(HostCalls("OpenReview"), 1);
}

TEST_F(SideScreensTest, NetworkErrorShowsAtMostTwiceAndRetryCloses) {
  UINetError::TryOpen();
  UINetError::TryOpen();  // already showing: not a second showing
  EXPECT_TRUE(UINetError::Showing());
  EXPECT_EQ(UINetError::Count(), 1);
  // The first pass closes showing 1 and opens showing 2. The second closes that one, and its
  // TryOpen is refused. The last two find nothing to click and are refused again, so the count
  // ends at 2.
  for (int attempt = 0; attempt < 4; attempt++) {
    auto& ui = UIMgr::GetUI<UINetError>();
    if (ui.IsShow()) Click(ui, "Root/Panel/ReBt");
    EXPECT_FALSE(ui.IsShow());
    Run(0.5f);
    UINetError::TryOpen();
  }
  EXPECT_EQ(UINetError::Count(), 2);
  std::vector<std::string> uploads;
  for (const eng::HostCall& c : host->Calls())
    if (c.method == "LogOnly_Upload") uploads.push_back(c.arg);
  // Comparing the whole list also catches a third upload, a repeated one or a wrong order.
  EXPECT_EQ(uploads, (std::vector<std::string>{"UINetError_Show1", "UINetError_Show2"}));
}

TEST_F(SideScreensTest, FailedNetworkTimeOpensTheDialogThroughTheFacade) {
  InstallSideScreens();
  // The manager outlives this test but the store belongs to the engine, so the pointer is taken
  // back at the end, before TearDown destroys the engine.
  UserTypeMgr::Instance().SetStore(&engine->Store());
  UserTypeMgr::Instance().SetAdUser(true);
  host->SetAnswer("PD_IsGetAdNetwork", "0");
  AppFaceMgr::Instance().NetTime(false);
  ASSERT_TRUE(UINetError::Showing());
  AppFaceMgr::Instance().NetTime(false);  // already showing
  EXPECT_EQ(UINetError::Count(), 1);
  // The same limit reached through the facade: the first pass brings the second showing, and the
  // later passes add none.
  for (int attempt = 0; attempt < 3; attempt++) {
    if (UINetError::Showing()) Click(UIMgr::GetUI<UINetError>(), "Root/Panel/ReBt");
    Run(0.5f);
    AppFaceMgr::Instance().NetTime(false);
  }
  EXPECT_EQ(UINetError::Count(), 2);
  UserTypeMgr::Instance().SetStore(nullptr);
}

TEST_F(SideScreensTest, MoreGamesHidesTheForeignShortcutAndOpensTheJigsaw) {
  int polygon = 0;
  UIMoreGame::OpenPolygon() = [&] { polygon++; };
  auto& ui = UIMgr::OpenUI<UIMoreGame>();
  EXPECT_FALSE(ui.Find("Root/Image/Layout/Other")->ActiveSelf());
  Click(ui, "Root/Image/Layout/Polygon");
  EXPECT_EQ(polygon, 1);
  EXPECT_FALSE(ui.IsShow());
}

// The dialog's shortcuts into modes whose scene this build lacks answer as the home screen's
// own do: the notice, no fade, nothing logged as an error (the soak run found them logging a
// failed scene load instead).
TEST_F(SideScreensTest, MoreGamesShortcutToAMissingSceneShowsTheNoticeAndLogsNoError) {
  // No scene at all, whichever modes the build has.
  engine->Scenes().SetSource([](const std::string& name, std::string& file) -> std::optional<std::string> {
    file = name;
    return std::nullopt;
  });
  auto& ui = UIMgr::OpenUI<UIMoreGame>();
  Run(0.4f);
  for (const char* path : {"Root/Image/Layout/LayeStacking", "Root/Image/Layout/Fruit"}) {
    SCOPED_TRACE(path);
    // Replaces the notice's text first. Both shortcuts give the same message, so the one left by
    // the first pass could otherwise satisfy the check in the second.
    UIMgr::GetUI<ZarResFrame::UINotice>().OpenMsg("-");
    // A fresh capture for each shortcut, so an error is counted against the path that caused it.
    eng::LogCapture log;
    Click(ui, path);
    // Six frames, so that a fade or scene load begun by the click has time to show itself.
    Run(0.1f);
    EXPECT_EQ(log.Errors(), 0) << log.Text();
    auto& notice = UIMgr::GetUI<ZarResFrame::UINotice>();
    EXPECT_TRUE(notice.IsShow());
    // Looks the expected text up by its key, so the check does not depend on the wording.
    EXPECT_EQ(notice.Text(), Common::AppFace::Instance().GetLanguage(UIMoreGame::kComingSoonKey));
    EXPECT_FALSE(Transition::IsRunning());
    // The loop relies on this too: the second shortcut is clicked in the same showing.
    EXPECT_TRUE(ui.IsShow()) << "the dialog stays for another choice";
  }
}

}  // namespace
}  // namespace Game
