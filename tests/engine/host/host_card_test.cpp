// The advert cards as the player sees them: built in the engine's world above every screen,
// taking every touch, closed by their button. Set PUZZLES_HOST_CARD_SHOTS to a folder to keep a
// screenshot of each card.
#include "engine/runtime/host_card.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/log.h"
#include "engine/host/desktop_host.h"
#include "engine/host/scripted_host.h"
#include "engine/runtime/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "tests/engine/host/host_test_support.h"

namespace eng {
namespace {

using namespace host_test;
using Received = std::vector<HostMessage>;

// Each test runs a full engine in headless mode with a full-screen button beneath the cards.
// underClicks_ counts touches that got past a card, and rewards_ keeps the RewardAdSuccess
// messages in order of arrival.
class HostCards : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("PUZZLES_NO_BROWSER", "1", 1);
    EngineConfig config;
    config.headless = true;
    // Drawing 1080 x 1920 in software is slow; the cards lay out the same on a smaller picture.
    if (!ShotFolder()) config.renderWidth = 270, config.renderHeight = 480;
    config.contentDir = std::string(PUZZLES_SOURCE_DIR) + "/content";
    config.generatedDir = std::string(PUZZLES_BINARY_DIR) + "/content";
    config.dataDir = (temp_.Path() / "data").string();
    engine_ = std::make_unique<Engine>(config);
    // A failed ASSERT in SetUp makes gtest skip the test body, so the tests can use engine_
    // without checking it. The cards go in after Init and before the first frame.
    ASSERT_TRUE(engine_->Init());
    ASSERT_TRUE(InstallHostCards(*engine_));
    // Other messages are dropped here, so an empty rewards_ means that no reward was paid, not
    // that the host stayed silent.
    engine_->SetHostReceiver([this](const std::string& m, const std::string& a) {
      if (m == "RewardAdSuccess") rewards_.push_back({m, a});
    });
    BuildGameScreen();
  }
  void TearDown() override {
    // The engine goes first, while the variable is still set and temp_, which holds its data
    // folder, still exists.
    engine_.reset();
    unsetenv("PUZZLES_NO_BROWSER");
  }

  // A game screen at the highest order the game uses, one button over all of it.
  void BuildGameScreen() {
    World& w = engine_->GetWorld();
    GameObject* canvas = w.Create("GameCanvas");
    canvas->AddComponent<Canvas>()->SetSortingOrder(1000);
    GameObject* under = w.Create("Under", canvas);
    auto* rt = under->AddComponent<RectTransform>();
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    under->AddComponent<Image>()->SetColor(Color::FromBytes(0x24, 0x38, 0x5A));
    under->AddComponent<Button>()->OnClick().AddListener([this] { underClicks_++; });
  }

  // Rounds to whole frames of 1/60 s, so 2.0 - 5.0 / 60.0 gives exactly 115 frames even if the
  // product lands just under 115.
  void Frames(double seconds) {
    const int n = static_cast<int>(seconds * 60.0 + 0.5);
    for (int i = 0; i < n; ++i) engine_->Frame();
  }

  // Press and release go in separate frames, so a tap costs two frames. Tests that count time must
  // include them.
  void Tap(Vec2 at) {
    engine_->GetPointer().Inject({PointerEvent::Type::Press, at.x, at.y});
    engine_->Frame();
    engine_->GetPointer().Inject({PointerEvent::Type::Release, at.x, at.y});
    engine_->Frame();
  }

  GameObject* Find(const char* path) { return engine_->GetWorld().FindByPath(path); }

  // A missing object fails the test but returns the origin instead of crashing, so the remaining
  // checks still run.
  Vec2 CentreOf(const char* path) {
    GameObject* o = Find(path);
    EXPECT_NE(o, nullptr) << path;
    return o ? o->GetComponent<RectTransform>()->ScreenRect().center() : Vec2{};
  }

  // The "(none)" result turns a missing object or label into a readable mismatch rather than a
  // null dereference.
  std::string TextOf(const char* path) {
    GameObject* o = Find(path);
    Label* l = o ? o->GetComponent<Label>() : nullptr;
    return l ? l->Text() : "(none)";
  }

  // An empty variable counts as unset. SetUp also asks this, to keep the full picture size when
  // screenshots are wanted.
  static const char* ShotFolder() {
    const char* folder = std::getenv("PUZZLES_HOST_CARD_SHOTS");
    return folder && *folder ? folder : nullptr;
  }

  void Shot(const char* name) {
    const char* folder = ShotFolder();
    if (!folder) return;
    fs::create_directories(folder);
    EXPECT_TRUE(engine_->Screenshot((fs::path(folder) / name).string()));
  }

  TempFolder temp_;
  std::unique_ptr<Engine> engine_;
  Received rewards_;
  int underClicks_ = 0;
};

TEST_F(HostCards, RewardedCardTakesEveryTouchAndClosesEarlyWithoutPaying) {
  EXPECT_EQ(engine_->GetHost().Call("PlayRewardedAd", "Props_Hint"), "1");
  // The call alone does not put the card into the world. It takes a frame before Find can see it.
  engine_->Frame();
  GameObject* root = Find("HostCard");
  ASSERT_NE(root, nullptr);
  EXPECT_GT(root->GetComponent<Canvas>()->SortingOrder(), 1000);
  EXPECT_EQ(TextOf("HostCard/Root/Panel/Title"), "Rewarded advert");
  EXPECT_EQ(TextOf("HostCard/Root/Panel/Placement"), "Props_Hint");

  Tap(engine_->RenderSize() * 0.5f);
  Tap({20, 20});
  EXPECT_EQ(underClicks_, 0) << "the screen under the card gets no touch";

  // One frame after the call and two taps of two frames make five frames already spent. 115 more
  // bring the total to 120, or two seconds of a five-second advert, hence 3 s left and a fill of 2
  // / 5 = 0.4.
  Frames(2.0 - 5.0 / 60.0);  // two seconds since the call
  EXPECT_EQ(TextOf("HostCard/Root/Panel/Message"), "Reward in 3 s");
  Image* fill = Find("HostCard/Root/Panel/Progress/Fill")->GetComponent<Image>();
  EXPECT_NEAR(fill->FillAmount(), 0.4f, 0.02f);
  Shot("host_card_rewarded.png");

  Tap(CentreOf("HostCard/Root/CloseBt"));
  engine_->Frame();
  EXPECT_EQ(Find("HostCard"), nullptr);
  // Six more seconds run well past the moment the reward would have been due, so a timer left
  // running after the early close would show up here.
  Frames(6.0);
  EXPECT_TRUE(rewards_.empty());
  EXPECT_EQ(underClicks_, 0);
  Tap(engine_->RenderSize() * 0.5f);
  EXPECT_EQ(underClicks_, 1) << "with the card gone, the screen takes touches again";
}

TEST_F(HostCards, WatchedCardSaysSoPaysOnceAndLeaves) {
  engine_->GetHost().Call("PlayRewardedAd", "DoubleCoins");
  Frames(5.0);
  engine_->Frame();  // a message posted in one frame is delivered at the start of the next
  EXPECT_EQ(TextOf("HostCard/Root/Panel/Message"), "Reward earned!");
  EXPECT_EQ(rewards_, (Received{{"RewardAdSuccess", "DoubleCoins"}}));
  Shot("host_card_earned.png");
  // The host's clock is real time: a paused game does not hold the card up.
  engine_->GetWorld().GetTime().timeScale = 0;
  // The extra 0.1 s is six frames of slack, so the check does not depend on the exact frame in
  // which the card leaves.
  Frames(DesktopHost::kRewardedLingerSeconds + 0.1);
  EXPECT_EQ(Find("HostCard"), nullptr);
  EXPECT_EQ(rewards_.size(), 1u);
}

TEST_F(HostCards, InterstitialCloseButtonWorksAfterASecond) {
  ASSERT_EQ(engine_->GetHost().Call("PlayInterstitialAd", "Undo"), "1");
  engine_->Frame();
  EXPECT_EQ(TextOf("HostCard/Root/Panel/Title"), "Advert");
  EXPECT_EQ(TextOf("HostCard/Root/CloseBt/Label"), "Close");
  Shot("host_card_interstitial_wait.png");
  // Three frames have passed by the end of this tap, far short of a second. The last underClicks_
  // check also covers it: a touch on the disabled button must not fall through to the game.
  Tap(CentreOf("HostCard/Root/CloseBt"));
  EXPECT_NE(Find("HostCard"), nullptr) << "not closable yet";

  Frames(1.0);
  Shot("host_card_interstitial.png");
  Tap(CentreOf("HostCard/Root/CloseBt"));
  engine_->Frame();
  EXPECT_EQ(Find("HostCard"), nullptr);
  EXPECT_EQ(underClicks_, 0);
  EXPECT_TRUE(rewards_.empty());
}

// A card up takes the back key before the game: it does what its close button does.
TEST_F(HostCards, TheBackKeyIsTheCardsCloseButton) {
  engine_->GetHost().Call("PlayInterstitialAd", "Undo");
  engine_->Frame();
  engine_->PressBack();
  engine_->Frame();
  EXPECT_NE(Find("HostCard"), nullptr) << "not closable yet";
  EXPECT_FALSE(engine_->BackPressed()) << "the game does not see the key";

  Frames(1.0);
  engine_->PressBack();
  engine_->Frame();
  EXPECT_FALSE(engine_->BackPressed());
  // The press is consumed in the frame above, and the card is looked for one frame later, once its
  // removal has gone through.
  engine_->Frame();
  EXPECT_EQ(Find("HostCard"), nullptr);

  engine_->PressBack();
  engine_->Frame();
  EXPECT_TRUE(engine_->BackPressed()) << "with the card gone the key is the game's";
}

TEST_F(HostCards, CardSurvivesASceneChange) {
  // Scenes come from this lambda instead of the content folder: any name yields a scene with a
  // single object called Thing.
  engine_->Scenes().SetSource([](const std::string& name, std::string& file) -> std::optional<std::string> {
    file = name + ".json";
    return std::string(R"({"name":")") + name + R"(","objects":[{"name":"Thing"}]})";
  });
  engine_->GetHost().Call("PlayRewardedAd", "Gift");
  engine_->Frame();
  ASSERT_TRUE(engine_->Scenes().LoadSceneNow("Next"));
  engine_->Frame();
  EXPECT_NE(Find("Thing"), nullptr);
  // The game's own canvas has to be gone, or the card's survival would prove nothing about the
  // scene change.
  EXPECT_EQ(Find("GameCanvas"), nullptr);
  EXPECT_NE(Find("HostCard/Root/CloseBt"), nullptr);
  // The reward falls due after the load, so this shows that the advert's countdown and its payment
  // survive too, not just the card's objects.
  Frames(5.1);
  EXPECT_EQ(rewards_.size(), 1u);
}

TEST_F(HostCards, OnlyTheDesktopHostTakesCards) {
  // SetUp has already installed cards on the engine's first host. Swapping the host and installing
  // again tests the refusal by host type.
  engine_->SetHost(std::make_unique<ScriptedHost>(engine_->Messages()));
  EXPECT_FALSE(InstallHostCards(*engine_));
}

}  // namespace
}  // namespace eng
