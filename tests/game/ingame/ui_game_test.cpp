// The in-game screen through its shipped template and clicks on its buttons, with a fake board
// (and Game 1's real board for the hint rule): what the hint button shows, which controls each
// mode shows, the buttons once the level has ended, the star countdown and its stars, the coin
// text on the model's event, and the top bar below a notch. Set PUZZLES_UIGAME_SHOTS to a folder
// to keep screenshots of the screen in English and Chinese.
#include "game/ui/ingame/ui_game.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/appface/app_face.h"
#include "common/appface/asset_files.h"
#include "common/audio/audio_mgr.h"
#include "common/components/components.h"
#include "common/table/tbl_language.h"
#include "common/utils/random.h"
#include "engine/core/process_resets.h"
#include "engine/core/world.h"
#include "engine/runtime/engine.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "framework/res/res_mgr.h"
#include "framework/ui/ui_mgr.h"
#include "framework/ui/ui_notice.h"
#include "game/appface/app_face_mgr.h"
#include "game/core/game_model.h"
#include "game/modes/game1/rules/game1_board.h"
#include "game/modes/game1/view/game1_shell_session.h"
#include "game/modes/mode_table.h"
#include "game/prefs/game_prefs.h"
#include "game/scene/transition.h"
#include "game/ui/economy/ui_goods_ad.h"
#include "game/ui/result/ui_pause.h"
#include "platform/appface/app_face.h"
#include "polygon/appface/app_face.h"
#include "tests/engine/store/temp_dir.h"
#include "tests/support/headless_engine.h"

namespace Game {
namespace {

namespace fs = std::filesystem;
using ZarResFrame::UIMgr;

// A board that answers what the test sets and records what the screen tells it.
class FakeGame : public IGridGame {
 public:
  // Answers from a flag the test flips, so a level can be "ended" while the screen is open,
  // without any moves being played.
  bool IsGameEnd() const override { return ended; }
  // Records the price it is offered and returns the preset answer. It spends nothing and reveals
  // nothing.
  HintRequestResult RequestHint(int hintCoin) override {
    hintCoins.push_back(hintCoin);
    return hintAnswer;
  }
  bool PD_IsWithdraw() const override { return canWithdraw; }
  // Counts calls without looking at canWithdraw, so a press that skips the PD_IsWithdraw question
  // still shows up in the count.
  bool Withdraw() override {
    withdraws++;
    return true;
  }
  // Appends instead of overwriting, so a test can check the order of the reports and that none is
  // repeated.
  void SetTimeStarCount(int count) override { starCounts.push_back(count); }

  bool ended = false;
  bool canWithdraw = false;
  HintRequestResult hintAnswer = HintRequestResult::Revealed;
  std::vector<int> hintCoins;
  int withdraws = 0;
  std::vector<int> starCounts;
};

// The same, living on a scene object.
class FakeGameComponent : public eng::Component, public FakeGame {};

// Game 1's board behind the screen's seam, on a three-line level.
// A real Game 1 board in the running game's session (props and coins from GamePrefs).
class BoardGame : public IGridGame {
 public:
  BoardGame() : board(nullptr, &session) {
    auto level = std::make_shared<LevelData1>();
    level->level = 1;
    level->levelDatas = {{10, 11, 1, 1, 1, ""}, {11, 12, 2, 1, 1, ""}, {12, 22, 3, 1, 1, ""}};
    board.InitGame(level);
  }
  bool IsGameEnd() const override { return board.IsGameEnd(); }
  HintRequestResult RequestHint(int hintCoin) override { return board.RequestHint(hintCoin); }
  bool PD_IsWithdraw() const override { return board.PD_IsWithdraw(); }
  bool Withdraw() override { return board.Withdraw(); }
  void SetTimeStarCount(int count) override { board.timeStarCount = count; }

  Game1ShellSession session;
  Game1Board board;
};

class UIGameTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(1080, 1920, 0, 0); }
  void TearDown() override {
    UIGame::SetActiveGame(nullptr);
    UIGame::PauseOpener() = nullptr;
    UIGame::GoodsAdOpener() = nullptr;
    Transition::curSceneType = SceneType::None;
    Common::AudioMgr::Reset();
    engine.reset();
    eng::ResetProcessState();
  }

  void Start(int width, int height, float safeTop, float safeBottom) {
    engine.reset();
    engine = eng::test::StartHeadless(width, height, [&](eng::EngineConfig& config) {
      eng::test::UseShippedContent(config, dir.Path().string());
      config.safeTop = safeTop;
      config.safeBottom = safeBottom;
    });
    ASSERT_TRUE(engine);
    ZarResFrame::RegisterUIComponents(engine->GetWorld().Registry());
    Common::RegisterComponents(engine->GetWorld().Registry());
    eng::ResetProcessState();
    Common::AssetFiles::SetPackagedRoot(std::string(PUZZLES_BINARY_DIR) + "/content/Resources");
    AppFaceMgr::Init();
    Common::AudioMgr::Reset();
    ASSERT_NE(UIMgr::EnsureInstance(), nullptr);
  }

  void Run(int frames = 1) {
    for (int i = 0; i < frames; i++) engine->Frame();
  }
  // Whole seconds of game time in one frame each, so minutes of countdown run quickly.
  void RunSeconds(int seconds) {
    // Both values go up to 1 s together, so that a lower limit on the step cannot cut the second
    // short. RunSeconds(179) is therefore 179 frames. The old values are put back so that a later
    // Run() moves in short steps again, which the star animations need.
    eng::Time& time = engine->GetWorld().GetTime();
    const float frame = time.fixedFrameTime, longest = time.maxDeltaTime;
    time.fixedFrameTime = time.maxDeltaTime = 1.0f;
    Run(seconds);
    time.fixedFrameTime = frame;
    time.maxDeltaTime = longest;
  }

  // Runs one frame after opening, so the screen has been updated once before a test reads it. The
  // default level is for tests that don't depend on the number.
  UIGame& OpenGame(MainGameType mode, int level = 7) {
    UIGame::Open(level, mode);
    Run();
    return UIMgr::GetUI<UIGame>();
  }
  // Calls the button's handler directly, with no hit test, so it does not notice something lying
  // over the button. That is why it insists that the object is active, parents included. A failed
  // ASSERT leaves only this helper, not the calling test.
  void Click(UIGame& ui, const std::string& path) {
    eng::GameObject* o = ui.Find(path);
    ASSERT_NE(o, nullptr) << path;
    ASSERT_TRUE(o->ActiveInHierarchy()) << path << " is hidden";
    eng::PointerEventData e;
    auto* b = o->GetComponent<eng::Button>();
    ASSERT_NE(b, nullptr) << path;
    b->OnPointerClick(e);
  }
  // Takes the parents into account: a child of a hidden group counts as hidden. A path that
  // doesn't exist also gives false.
  bool Shown(UIGame& ui, const std::string& path) {
    eng::GameObject* o = ui.Find(path);
    return o && o->ActiveInHierarchy();
  }
  std::string Text(UIGame& ui, const std::string& path) {
    auto* label = ui.Find<eng::Label>(path);
    return label ? label->Text() : "<none>";
  }
  // A fill runs from 0 to 1, so -1 cannot be mistaken for an empty image.
  float Fill(UIGame& ui, const std::string& path) {
    auto* image = ui.Find<eng::Image>(path);
    return image ? image->FillAmount() : -1.0f;
  }

  // Declared before the engine and so destroyed after it: the folder outlasts the engine that was
  // configured with it.
  eng::test::TempDir dir;
  std::unique_ptr<eng::Engine> engine;
};

TEST_F(UIGameTest, HintButtonShowsTheCountOrThePriceAndFollowsPropsBoughtElsewhere) {
  GamePrefs& prefs = GamePrefs::Instance();
  // With true, the call stores the given number, it does not add to it; called with the type
  // alone, as in the hint test below, it reads the count.
  prefs.Props(PropsType::Hint, true, 0);
  UIGame& ui = OpenGame(MainGameType::Game1);
  EXPECT_FALSE(Shown(ui, "Root/HintBt/CountText"));
  EXPECT_TRUE(Shown(ui, "Root/HintBt/CoinText"));
  EXPECT_EQ(Text(ui, "Root/HintBt/CoinText"), "100");

  // Props bought on another screen appear once the screen refreshes them.
  prefs.Props(PropsType::Hint, true, 4);
  // Storing the props does not notify the screen, so the old state stays up until RefreshProps.
  EXPECT_FALSE(Shown(ui, "Root/HintBt/CountText"));
  ui.RefreshProps();
  EXPECT_TRUE(Shown(ui, "Root/HintBt/CountText"));
  EXPECT_EQ(Text(ui, "Root/HintBt/CountText"), "4");
  EXPECT_FALSE(Shown(ui, "Root/HintBt/CoinText"));
  EXPECT_FALSE(Shown(ui, "Root/HintBt/CoinBadge"));
}

TEST_F(UIGameTest, EachModeShowsItsOwnControlsAndDecoration) {
  struct Case {
    MainGameType mode;
    bool undo, game1, game2, game3;
  };
  const Case cases[] = {{MainGameType::Game1, true, true, false, false},
                        {MainGameType::Game2, false, false, true, false},
                        {MainGameType::Game3, false, false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(MainGameTypeName(c.mode));
    UIGame& ui = OpenGame(c.mode, 12);
    EXPECT_EQ(Text(ui, "Root/GameTop/LevelText"), "Lv 12");
    EXPECT_EQ(Shown(ui, "Root/WithdrawBt"), c.undo);
    EXPECT_EQ(Shown(ui, "Root/Game1"), c.game1);
    EXPECT_EQ(Shown(ui, "Root/Game2"), c.game2);
    EXPECT_EQ(Shown(ui, "Root/Game3"), c.game3);
    // The buttons left in the row stand balanced about the middle.
    const float restartX = ui.Find<eng::RectTransform>("Root/RestartBt")->AnchoredPosition().x;
    const float hintX = ui.Find<eng::RectTransform>("Root/HintBt")->AnchoredPosition().x;
    // With undo shown there are three buttons and the hint stands in the middle, at x = 0. Without
    // it, restart and hint are left, at opposite distances from the middle.
    if (c.undo) {
      EXPECT_EQ(hintX, 0.0f);
    } else {
      EXPECT_EQ(restartX, -hintX);
    }
    ui.Close();
  }
  // A mode that is not a grid mode leaves the decoration as the last one left it.
  UIGame& ui = OpenGame(MainGameType::Game_Conquest);
  // Game3 was the last mode in the loop, so its decoration is the one still showing.
  EXPECT_TRUE(Shown(ui, "Root/Game3"));
  EXPECT_FALSE(Shown(ui, "Root/Game1"));
}

TEST_F(UIGameTest, RestartReloadsTheModesSceneAndPauseOpensThePauseScreenUntilTheLevelEnds) {
  FakeGame board;
  UIGame::SetActiveGame(&board);
  std::vector<std::function<void()>> pauseActions;
  UIGame::PauseOpener() = [&](std::function<void()> action, std::function<void()> actionClose) {
    EXPECT_FALSE(actionClose) << "continuing needs no action";
    pauseActions.push_back(std::move(action));
  };
  const struct {
    MainGameType mode;
    SceneType scene;
  } cases[] = {{MainGameType::Game1, SceneType::Game1},
               {MainGameType::Game2, SceneType::Game2},
               {MainGameType::Game3, SceneType::Game4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(MainGameTypeName(c.mode));
    UIGame& ui = OpenGame(c.mode);
    const int coins = GamePrefs::Instance().CoinCount();
    Transition::curSceneType = SceneType::None;
    auto& notice = ZarResFrame::UIMgr::GetUI<ZarResFrame::UINotice>();
    notice.Open("no_point");  // what the attempt being restarted said
    Click(ui, "Root/RestartBt");
    EXPECT_EQ(Transition::curSceneType, c.scene);
    Run(15);
    EXPECT_FALSE(notice.IsShow()) << "a restart dismisses the last attempt's notice";
    EXPECT_EQ(GamePrefs::Instance().CoinCount(), coins) << "restarting is free";
    Run(60);  // the fade ends (the test build has no such scene: it fades back)
  }

  UIGame& ui = OpenGame(MainGameType::Game1);
  auto& notice = ZarResFrame::UIMgr::GetUI<ZarResFrame::UINotice>();
  notice.Open("no_point");
  Click(ui, "Root/GameTop/PauseBt");
  ASSERT_EQ(pauseActions.size(), 1u);
  Run(15);
  EXPECT_FALSE(notice.IsShow()) << "the pause screen does not sit under the game's last notice";
  pauseActions[0]();  // the pause screen's home button
  EXPECT_FALSE(ui.IsShow());

  // Between the win and the win screen both buttons are dead.
  OpenGame(MainGameType::Game1);
  board.ended = true;
  Transition::curSceneType = SceneType::None;
  Click(ui, "Root/RestartBt");
  Click(ui, "Root/GameTop/PauseBt");
  EXPECT_EQ(Transition::curSceneType, SceneType::None);
  EXPECT_EQ(pauseActions.size(), 1u);
  EXPECT_TRUE(ui.IsShow());

  // Without a pause screen to open the press is only logged.
  board.ended = false;
  UIGame::PauseOpener() = nullptr;
  Click(ui, "Root/GameTop/PauseBt");
  EXPECT_TRUE(ui.IsShow());
}

TEST_F(UIGameTest, CountdownLosesEachStarOnceAndTellsTheBoard) {
  FakeGame board;
  UIGame::SetActiveGame(&board);
  UIGame& ui = OpenGame(MainGameType::Game1);
  RunSeconds(5);  // before the board has set up its level nothing is lost
  EXPECT_TRUE(board.starCounts.empty());
  // The refresh itself reports 2 to the board. The reported number is one below the stars a solve
  // would earn: 2 means 3 stars, 1 means 2 stars.
  ui.Refresh2Star(10);  // 400 s: the upper star goes with 220 s left, the lower with 60 s
  EXPECT_EQ(board.starCounts, std::vector<int>{2});

  // 400 - 179 = 221 s left, one second above the upper mark, so nothing is lost yet.
  RunSeconds(179);
  EXPECT_EQ(board.starCounts, std::vector<int>{2}) << "solved now: 3 stars";
  EXPECT_FLOAT_EQ(Fill(ui, "Root/GameTop/Stars/Fill"), 221.0f / 400.0f);
  EXPECT_FLOAT_EQ(Fill(ui, "Root/GameTop/Stars/Star2/Star/Star"), 1.0f);

  // 219 s left: the 220 s mark has been crossed and the board hears 1.
  RunSeconds(2);
  EXPECT_EQ(board.starCounts, (std::vector<int>{2, 1})) << "solved now: 2 stars";
  Run(40);  // the star empties in half a second
  EXPECT_FLOAT_EQ(Fill(ui, "Root/GameTop/Stars/Star2/Star/Star"), 0.0f);
  EXPECT_FLOAT_EQ(Fill(ui, "Root/GameTop/Stars/Star1/Star/Star"), 1.0f);

  // A little under 219 s remain after the animation frames, so 220 steps pass the 60 s mark and
  // run beyond the end. The time must stop at exactly 0, not go negative.
  RunSeconds(220);  // past the lower mark and on to the end: each star is lost once
  EXPECT_EQ(board.starCounts, (std::vector<int>{2, 1, 0}));
  Run(40);
  EXPECT_FLOAT_EQ(Fill(ui, "Root/GameTop/Stars/Star1/Star/Star"), 0.0f);
  EXPECT_FLOAT_EQ(Fill(ui, "Root/GameTop/Stars/Fill"), 0.0f);
  EXPECT_EQ(ui.Countdown().timeDown(), 0.0f);

  // The next level starts from full, with both stars back.
  ui.Refresh2Star(5);
  // The list still holds the earlier reports, so only its last entry is compared.
  EXPECT_EQ(board.starCounts.back(), 2);
  EXPECT_FLOAT_EQ(Fill(ui, "Root/GameTop/Stars/Star1/Star/Star"), 1.0f);
  EXPECT_FLOAT_EQ(Fill(ui, "Root/GameTop/Stars/Star2/Star/Star"), 1.0f);
  RunSeconds(1);
  // 5 gives 200 s where 10 gave 400 s, so one second later the bar stands at 199/200.
  EXPECT_FLOAT_EQ(Fill(ui, "Root/GameTop/Stars/Fill"), 199.0f / 200.0f);
}

TEST_F(UIGameTest, HintSpendsPropsThenCoinsElseOpensTheCoinOffer) {
  struct Case {
    const char* name;
    int props, coins;
    int propsAfter, coinsAfter, revealed, offers;
  };
  // Props are charged per point shown (3 - 2 = 1), while coins pay one price of 100 for the same
  // two points (150 - 100 = 50). With 50 coins the price can't be met, so no point appears and the
  // coins stay.
  const Case cases[] = {
      {"props: the first hint shows two points", 3, 0, 1, 0, 2, 0},
      {"no props: 100 coins", 0, 150, 0, 50, 2, 0},
      {"neither: the offer opens, nothing spent", 0, 50, 0, 50, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GamePrefs& prefs = GamePrefs::Instance();
    prefs.Props(PropsType::Hint, true, c.props);
    prefs.SetCoinCount(c.coins);
    // A new board for each case, so the hint asked for is the first one of its level every time.
    BoardGame game;
    UIGame::SetActiveGame(&game);
    int offers = 0;
    UIGame::GoodsAdOpener() = [&] { offers++; };
    UIGame& ui = OpenGame(MainGameType::Game1);

    Click(ui, "Root/HintBt");
    EXPECT_EQ(prefs.Props(PropsType::Hint), c.propsAfter);
    EXPECT_EQ(prefs.CoinCount(), c.coinsAfter);
    EXPECT_EQ(static_cast<int>(game.board.hint_Points().size()), c.revealed);
    EXPECT_EQ(offers, c.offers);
    // What the button and the coin pill show follows at once.
    EXPECT_EQ(Shown(ui, "Root/HintBt/CountText"), c.propsAfter > 0);
    EXPECT_EQ(Text(ui, "Root/GameTop/Coin/Text"), std::to_string(c.coinsAfter));
    ui.Close();
  }
}

TEST_F(UIGameTest, InstalledOpenersReachThePauseScreenAndTheCoinOffer) {
  // Installs the real openers in place of the fakes used above; TearDown removes them again.
  InstallGameScreen();
  GamePrefs::Instance().Props(PropsType::Hint, true, 0);
  // No props and fewer coins than the price of 100 is the state in which the hint button leads to
  // the offer.
  GamePrefs::Instance().SetCoinCount(50);
  BoardGame game;
  UIGame::SetActiveGame(&game);
  UIGame& ui = OpenGame(MainGameType::Game1);
  Click(ui, "Root/HintBt");
  Run(30);
  EXPECT_TRUE(UIMgr::GetUI<UIGoodsAd>().IsShow());
  UIMgr::GetUI<UIGoodsAd>().Close();
  Click(ui, "Root/GameTop/PauseBt");
  Run(30);
  EXPECT_TRUE(UIMgr::GetUI<UIPause>().IsShow());
  EXPECT_TRUE(ui.IsShow()) << "the screen stays under the pause screen";
}

// The back key taps the pause button, so it is dead when the button is: between the win and the
// win screen.
TEST_F(UIGameTest, TheBackKeyPausesOnlyWhenThePauseButtonWould) {
  Start(270, 480, 0, 0);
  InstallGameScreen();
  FakeGame board;
  UIGame::SetActiveGame(&board);
  UIGame& ui = OpenGame(MainGameType::Game1);
  auto& pause = UIMgr::GetUI<UIPause>();
  board.ended = true;
  engine->PressBack();
  Run(30);
  EXPECT_FALSE(pause.IsShow());
  board.ended = false;
  engine->PressBack();
  Run(30);
  EXPECT_TRUE(pause.IsShow());
  EXPECT_TRUE(ui.IsShow());
}

TEST_F(UIGameTest, UndoAsksTheBoardOnlyWhenAMoveCanBeTakenBack) {
  FakeGame board;
  UIGame::SetActiveGame(&board);
  UIGame& ui = OpenGame(MainGameType::Game1);
  Click(ui, "Root/WithdrawBt");
  EXPECT_EQ(board.withdraws, 0);
  // Only the board's answer changes between the two presses; the screen asks again on each press
  // and keeps no copy.
  board.canWithdraw = true;
  Click(ui, "Root/WithdrawBt");
  EXPECT_EQ(board.withdraws, 1);
}

TEST_F(UIGameTest, CoinTextFollowsTheModelOnlyWhileShown) {
  GamePrefs& prefs = GamePrefs::Instance();
  prefs.SetCoinCount(321);
  UIGame& ui = OpenGame(MainGameType::Game2);
  EXPECT_EQ(Text(ui, "Root/GameTop/Coin/Text"), "321");
  prefs.SetCoinCount(500);
  // The stored count is already 500, so a screen that refreshed on every notice would show it
  // here.
  GameModel::Instance().DataUpdate(GameModel::ENotice::Ready_OpenAd);
  EXPECT_EQ(Text(ui, "Root/GameTop/Coin/Text"), "321") << "other codes are ignored";
  GameModel::Instance().DataUpdate(GameModel::ENotice::RefreshCoins);
  EXPECT_EQ(Text(ui, "Root/GameTop/Coin/Text"), "500");
  ui.Close();
  // Closing must also unregister the screen from the model, not just hide it.
  EXPECT_FALSE(GameModel::Instance().IsRegistered(&ui));
}

TEST_F(UIGameTest, CordsTurnTowardsTheirHangingStars) {
  // A fixed seed makes the random tilts the same on every run.
  Common::Utils::SetRandomSeed(7);
  UIGame& ui = OpenGame(MainGameType::Game1);
  for (const char* marker : {"Root/GameTop/Stars/Star1", "Root/GameTop/Stars/Star2"}) {
    SCOPED_TRACE(marker);
    const float tilt = ui.Find(marker)->LocalRotation();
    EXPECT_EQ(tilt, std::round(tilt));
    EXPECT_GE(tilt, -10.0f);
    EXPECT_LE(tilt, 9.0f);
    // Swing the star aside: the cord and the star turn to follow it.
    eng::GameObject* cord = ui.Find(std::string(marker) + "/Image");
    eng::GameObject* star = ui.Find(std::string(marker) + "/Star");
    eng::Vec3 p = cord->Position();
    // Equal offsets of 50 on both axes put the star on a diagonal from the cord: atan(50 / 50) =
    // 45 degrees. Rotation() is checked, not LocalRotation(), so the marker's own random tilt must
    // not add to the angle.
    star->SetPosition({p.x + 50, p.y - 50, p.z});
    Run();
    EXPECT_NEAR(cord->Rotation(), 45.0f, 0.01f);
    EXPECT_NEAR(star->Rotation(), 45.0f, 0.01f);
  }
}

TEST_F(UIGameTest, ABoardOnASceneObjectIsForgottenWithIt) {
  eng::GameObject* go = engine->GetWorld().Create("Board");
  // The object owns this component, so the pointer is valid only until the object is destroyed.
  auto* board = go->AddComponent<FakeGameComponent>();
  UIGame::SetActiveGame(board);
  EXPECT_EQ(UIGame::ActiveGame(), board);
  engine->GetWorld().Destroy(go);
  // The check waits for a frame to pass after Destroy.
  Run();
  EXPECT_EQ(UIGame::ActiveGame(), nullptr);
  // With no board the buttons do nothing harmful.
  UIGame& ui = OpenGame(MainGameType::Game1);
  Click(ui, "Root/HintBt");
  Click(ui, "Root/WithdrawBt");
}

TEST_F(UIGameTest, TopBarAndButtonsStayInsideTheSafeArea) {
  const char* shots = std::getenv("PUZZLES_UIGAME_SHOTS");
  const struct {
    int height;
    float top, bottom;
    const char* name;
  } sizes[] = {{1920, 0, 0, "1080x1920"}, {2400, 120, 80, "1080x2400_safe"}};
  for (const auto& s : sizes) {
    SCOPED_TRACE(s.name);
    // Replaces the engine made by SetUp, so each size gets its own screen and safe margins.
    Start(1080, s.height, s.top, s.bottom);
    for (auto [lang, langName] : {std::pair{Common::TBL_LangaugeType::English, "en"},
                                  std::pair{Common::TBL_LangaugeType::ChineseSimplified, "zh"}}) {
      // The language is switched before the refresh and before the screen opens, so the captions
      // are measured in the language under test.
      Common::TBL_Language::Instance().ChangeLanguage(lang);
      UIMgr::RefreshLanguage();
      // English gets 3 props and shows the count, Chinese gets none and shows the price, so both
      // forms of the hint button are laid out.
      GamePrefs::Instance().Props(PropsType::Hint, true, langName[0] == 'e' ? 3 : 0);
      UIGame& ui = OpenGame(MainGameType::Game1, 27);
      ui.Refresh2Star(8);
      RunSeconds(150);  // past the upper mark, so a lost star shows too
      Run(40);
      const eng::Rect pause = ui.Find<eng::RectTransform>("Root/GameTop/PauseBt")->ScreenRect();
      const eng::Rect coin = ui.Find<eng::RectTransform>("Root/GameTop/Coin")->ScreenRect();
      // Screen y grows downwards from the top edge, so with a safe top of 120 the bar's controls
      // must start at 120 or lower down.
      EXPECT_GE(pause.y, s.top);
      EXPECT_GE(coin.y, s.top);
      for (const char* bt : {"Root/RestartBt/Caption", "Root/HintBt/Caption", "Root/WithdrawBt/Caption"}) {
        const eng::Rect r = ui.Find<eng::RectTransform>(bt)->ScreenRect();
        // The caption's lower edge is y + height; on the 2400 high screen with 80 kept free it may
        // reach 2320 at most.
        EXPECT_LE(r.y + r.h, s.height - s.bottom) << bt;
      }
      // Unset and empty both mean no screenshots; getenv returns null for an unset variable, so
      // that is tested first.
      if (shots && *shots) {
        fs::create_directories(shots);
        EXPECT_TRUE(engine->Screenshot(
            (fs::path(shots) / (std::string("UIGame_") + s.name + "_" + langName + ".png")).string()));
      }
      ui.Close();
    }
  }
  // The language table is a singleton that TearDown does not restore, so English is put back here
  // for the cases that follow in the same process.
  Common::TBL_Language::Instance().ChangeLanguage(Common::TBL_LangaugeType::English);
}

}  // namespace
}  // namespace Game
