// The Game 5 scene as shipped (content/scenes/Game5.json, the fruit of the "Prefab/Balls"
// bundle, the Game 5 screens), run in a headless engine with the game's components and services
// and played with injected pointer input: what it builds and where the container stands on two
// phone shapes, drops that land in the container and fuse, the pause screen over a running game,
// and a small container played to its warning, its milestone gift and its game over.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "common/utils/random.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "framework/ui/ui_mgr.h"
#include "game/modes/game5/view/ball_item5.h"
#include "game/modes/game5/view/game5_dialogs.h"
#include "game/modes/game5/view/game_control5.h"
#include "game/modes/game5/view/ui_game5.h"
#include "game/prefs/game_prefs.h"
#include "game/res/res_game_mgr.h"
#include "tests/modes/grid/grid_scene_fixture.h"

namespace Game {
namespace {

using ZarResFrame::UIMgr;
using Type = eng::PointerEvent::Type;

std::string ShippedScene() {
  std::ifstream in(std::string(PUZZLES_SOURCE_DIR) + "/content/scenes/Game5.json");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class Game5SceneTest : public grid_test::GridSceneTest {
 protected:
  // Drawing is most of a frame's cost; the play needs no more than a thumbnail.
  void SetUp() override { Start(135, 240); }

  GameControl5* Open() {
    EXPECT_TRUE(engine->Scenes().LoadSceneNow("Game5"));
    Run(3);
    GameControl5* gc = GameControl5::Instance();
    EXPECT_NE(gc, nullptr);
    return gc;
  }

  // The shipped scene with the controller's settings and the warning line changed: a small box
  // fills in a few drops.
  void UseSmallBox(eng::Vec2 extents, float lineY, int curMaxNum) {
    nlohmann::json scene = nlohmann::json::parse(ShippedScene());
    for (nlohmann::json& o : scene["objects"]) {
      if (o["name"] == "DetectionPlatform") o["position"] = {0, lineY, 0};
      if (o["name"] != "GameControl5") continue;
      nlohmann::json& c = o["components"][0];
      c["boundsExtents"] = {extents.x, extents.y};
      c["curMaxNum"] = curMaxNum;
    }
    const std::string text = scene.dump();
    const std::string dir = std::string(PUZZLES_SOURCE_DIR) + "/content/scenes/";
    engine->Scenes().SetSource(
        [text, dir](const std::string& name, std::string& file) -> std::optional<std::string> {
          file = name;
          if (name == "Game5") return text;
          std::ifstream in(dir + name + ".json");
          if (!in) return std::nullopt;
          std::stringstream t;
          t << in.rdbuf();
          return t.str();
        });
  }

  // A tap at world x, on the height where the waiting ball hangs.
  void Drop(GameControl5& gc, float x) {
    const eng::Vec2 at = Screen({x, gc.Board()->Settings().warningLineY + 1});
    Pointer(Type::Press, at);
    Pointer(Type::Release, at);
  }

  // Drops fruit into a small box; when `cover` opens a screen over the game, waits long enough
  // for a full box to end the game behind it, else `uncover` closes it and play goes on. True
  // when a game ended behind the screen.
  bool PlayUntilTheGameEndsBehind(GameControl5& gc, const std::function<bool()>& cover,
                                  const std::function<void()>& uncover) {
    for (int drops = 0; drops < 60 && !gc.Board()->IsEnd(); ++drops) {
      Drop(gc, drops % 2 ? -0.5f : 0.5f);
      Run(34);
      if (!cover()) continue;
      RunSeconds(7);
      if (gc.Board()->IsEnd()) return true;
      uncover();
      Run(30);
    }
    return false;
  }

  bool Shown(const char* path) {
    return Active(UIMgr::GetUI<UIGame5>().Find(UIMgr::GetUI<UIGame5>().game(), path, true));
  }
};

TEST_F(Game5SceneTest, TheSceneShowsTheContainerTheLineTheScreenAndAWaitingFruitFromThePool) {
  GamePrefs::Instance().SetGame5RewardCount(4);
  GameControl5* gc = Open();
  ASSERT_NE(gc, nullptr);
  const Game5Board& board = *gc->Board();
  EXPECT_FLOAT_EQ(board.Settings().warningLineY, 3.0f) << "the line is the scene's DetectionPlatform";
  const Game5Ball* cur = board.CurBall();
  ASSERT_NE(cur, nullptr);
  EXPECT_EQ(cur->num, 1);
  BallItem5* item = gc->GetBallItem(cur->id);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->Owner().Parent(), &gc->Owner());
  EXPECT_NEAR(item->Owner().Position().y, 4.0f, 1e-4) << "one unit above the line";
  EXPECT_TRUE(Active(gc->Owner().Find("DropGuide")));
  // The walls where the rules have them: blocks 10 thick whose inner faces are the box's edges.
  EXPECT_NEAR(gc->Owner().Find("Walls/Wall_D")->Position().y, -10.0f, 1e-5);
  EXPECT_NEAR(gc->Owner().Find("Walls/Wall_R")->Position().x, 7.7f, 1e-5);

  UIGame5& ui = UIMgr::GetUI<UIGame5>();
  EXPECT_TRUE(ui.IsShow());
  EXPECT_EQ(ui.text->Text(), "x4");
  EXPECT_FALSE(Shown("Root/Warning"));

  // Every template agrees with the rules: its radius, its sprite; a 15 takes the 14.
  ResGameMgr* pool = ResGameMgr::Instance();
  for (int n = 1; n <= 15; ++n) {
    SCOPED_TRACE(n);
    eng::GameObject* o = pool->GetItem(BallTemplateName(n), GameControl5::kBallPath);
    ASSERT_NE(o, nullptr);
    auto* b = o->GetComponent<BallItem5>();
    ASSERT_NE(b, nullptr);
    const int t = std::min(n, 14);
    EXPECT_FLOAT_EQ(b->radius, BallRadius(n));
    EXPECT_EQ(o->Find("Img")->GetComponent<eng::SpriteRenderer>()->SpriteName(),
              "Game5/Ball_" + std::to_string(t));
    pool->RecoveryItem(BallTemplateName(n), o);
  }
}

TEST_F(Game5SceneTest, TheContainerStandsWholeBelowTheBarOnBothPhoneShapes) {
  struct Phone {
    int w, h;
    float safeTop, safeBottom;
  };
  // 1080 x 1920 and 1080 x 2400 with a notch, at a quarter of their size.
  for (const Phone& p : {Phone{270, 480, 0, 0}, Phone{270, 600, 24, 12}}) {
    SCOPED_TRACE(p.h);
    Start(p.w, p.h, p.safeTop, p.safeBottom);
    GameControl5* gc = Open();
    ASSERT_NE(gc, nullptr);
    const eng::Rect area = gc->PlayArea();
    const eng::Vec2 topLeft = Screen({area.x, area.yMax()}), bottomRight = Screen({area.xMax(), area.y});
    const eng::Rect bar = UIMgr::GetUI<UIGame5>().Find<eng::RectTransform>("Root/Top")->ScreenRect();
    EXPECT_GE(topLeft.y, bar.yMax()) << "below the bar";
    EXPECT_LE(bottomRight.y, p.h - p.safeBottom);
    EXPECT_GE(topLeft.x, 0);
    EXPECT_LE(bottomRight.x, p.w);
    // Not shrunk to nothing: the box fills most of the band or the width.
    EXPECT_GT(std::max((bottomRight.y - topLeft.y) / (p.h - p.safeBottom - bar.yMax()),
                       (bottomRight.x - topLeft.x) / p.w),
              0.9f);
    TearDown();
  }
}

TEST_F(Game5SceneTest, DropsLandInTheContainerAndTwoEqualFruitFuseWithABurst) {
  GameControl5* gc = Open();
  ASSERT_NE(gc, nullptr);
  RunSeconds(0.5f);  // the first fruit can drop half a second into the game
  Drop(*gc, 1.0f);
  RunSeconds(1.5f);
  const Game5Board& board = *gc->Board();
  ASSERT_EQ(board.BallsInPlay(), 1);
  const Game5Ball& first = board.Balls().front();
  const eng::Vec2 at = board.Position(first);
  EXPECT_NEAR(at.x, 1.0f, 0.05f);
  EXPECT_NEAR(at.y, -5.0f + first.radius, 0.05f) << "on the floor";
  EXPECT_NEAR(gc->GetBallItem(first.id)->Owner().Position().y, at.y, 1e-4) << "drawn where the rules have it";

  // The pause button neither moves nor drops the waiting ball, and the game runs on behind it.
  const int64_t ticks = board.Ticks();
  const uint32_t waiting = board.CurBall()->id;
  const eng::Rect bt = UIMgr::GetUI<UIGame5>().Find<eng::RectTransform>("Root/PauseBt")->ScreenRect();
  const eng::Vec2 pause{bt.x + bt.w / 2, bt.y + bt.h / 2};
  Pointer(Type::Press, pause);
  Pointer(Type::Release, pause);
  RunSeconds(0.5f);
  EXPECT_TRUE(UIMgr::GetUI<UIPauseGame5>().IsShow());
  EXPECT_EQ(board.CurBall()->id, waiting);
  EXPECT_EQ(board.BallsInPlay(), 1);
  EXPECT_GT(board.Ticks(), ticks + 25);
  UIMgr::GetUI<UIPauseGame5>().ContinueBt();
  RunSeconds(0.3f);
  EXPECT_FALSE(UIMgr::GetUI<UIPauseGame5>().IsShow());

  // A second 1 on the first: they fuse into a 2 with a burst; the two 1s go back to the pool.
  const size_t parked = ResGameMgr::Instance()->Parked("Ball_1");
  Drop(*gc, 1.0f);
  RunSeconds(1.5f);
  ASSERT_EQ(board.BallsInPlay(), 1);
  for (const Game5Ball& b : board.Balls()) {
    if (b.stage != BallStage::Waiting) {
      EXPECT_EQ(b.num, 2);
    }
  }
  EXPECT_EQ(gc->Bursts(), 1);
  EXPECT_EQ(ResGameMgr::Instance()->Parked("Ball_1"), parked + 2);
  EXPECT_EQ(gc->BallObjects(), static_cast<int>(board.Balls().size())) << "one object a ball";
}

TEST_F(Game5SceneTest, ASmallBoxWarnsGivesTheMilestoneGiftAndEndsWithTheGameOverScreen) {
  // Numbers up to 11 drop (curMaxNum 13): a milestone comes with the first 11 drawn, which this
  // seed draws early; a box 2 units deep to the line fills in a few drops.
  Common::Utils::SetRandomSeed(1);
  UseSmallBox({1.2f, 2.0f}, 0.0f, 13);
  host->SetAnswer("PlayRewardedAd", "1");
  host->ReplyOnCall("PlayRewardedAd", "RewardAdSuccess", "GiftGame5", 0.f);
  GamePrefs& prefs = GamePrefs::Instance();
  GameControl5* gc = Open();
  ASSERT_NE(gc, nullptr);
  const int coins = prefs.CoinCount();
  bool warned = false;
  int gifts = 0;
  int drops = 0;
  for (; drops < 60 && !gc->Board()->IsEnd(); ++drops) {
    Drop(*gc, drops % 2 ? -0.5f : 0.5f);
    Run(34);
    warned = warned || Shown("Root/Warning");
    if (UIMgr::GetUI<UIGiftGame5>().IsShow()) {
      // The first gift by advert (1000), the others plain (500).
      if (gifts++ == 0) {
        UIMgr::GetUI<UIGiftGame5>().AdBt();
      } else {
        UIMgr::GetUI<UIGiftGame5>().GetBt();
      }
      Run(2);
    }
  }
  const Game5Board& board = *gc->Board();
  ASSERT_TRUE(board.IsEnd());
  EXPECT_TRUE(warned) << "the warning shows before the end";
  EXPECT_GT(board.MaxCount(), 0) << "no 11 came in this game";
  // Milestones that come while the gift is showing share that one showing.
  EXPECT_GT(gifts, 0);
  EXPECT_LE(gifts, board.MaxCount());
  EXPECT_EQ(prefs.Game5RewardCount(), board.MaxCount());
  EXPECT_EQ(prefs.CoinCount(), coins + 1000 + 500 * (gifts - 1));
  EXPECT_EQ(UIMgr::GetUI<UIGame5>().text->Text(), "x" + std::to_string(board.MaxCount()));

  UIGameOver5& over = UIMgr::GetUI<UIGameOver5>();
  ASSERT_TRUE(over.IsShow());
  EXPECT_EQ(over.text->Text(), "x" + std::to_string(board.MaxCount()));
  EXPECT_FALSE(Active(gc->Owner().Find("DropGuide")));

  // A new game: the scene again, an empty box, the Game 5 screen without the game-over screen.
  over.RestartBt();
  over.RestartBt();  // a second tap starts no second load
  RunSeconds(1.5f);
  GameControl5* again = GameControl5::Instance();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->Board()->BallsInPlay(), 0);
  EXPECT_FALSE(again->Board()->IsEnd());
  EXPECT_FALSE(over.IsShow());
  EXPECT_TRUE(UIMgr::GetUI<UIGame5>().IsShow());
}

TEST_F(Game5SceneTest, AGameThatEndsWhileTheGiftIsOpenShowsGameOverOnceTheGiftIsSettled) {
  // The fruit fall on behind the gift; a pile above the line ends the game meanwhile. The gift
  // stays in front, alone, until the player takes it; then the game is over.
  Common::Utils::SetRandomSeed(1);
  UseSmallBox({1.2f, 2.0f}, 0.0f, 13);
  GamePrefs& prefs = GamePrefs::Instance();
  GameControl5* gc = Open();
  ASSERT_NE(gc, nullptr);
  UIGiftGame5& gift = UIMgr::GetUI<UIGiftGame5>();
  UIGameOver5& over = UIMgr::GetUI<UIGameOver5>();
  ASSERT_TRUE(PlayUntilTheGameEndsBehind(
      *gc, [&gift] { return gift.IsShow(); }, [&gift] { gift.GetBt(); }))
      << "no game in this box ended behind an open gift";
  EXPECT_TRUE(gift.IsShow());
  EXPECT_FALSE(over.IsShow()) << "game over waits for the gift";
  RunSeconds(2);
  EXPECT_FALSE(over.IsShow());

  const int coins = prefs.CoinCount();
  gift.GetBt();
  RunSeconds(1);
  EXPECT_EQ(prefs.CoinCount(), coins + 500) << "the gift is paid";
  EXPECT_FALSE(gift.IsShow());
  ASSERT_TRUE(over.IsShow());
  EXPECT_EQ(over.text->Text(), "x" + std::to_string(gc->Board()->MaxCount()));
}

TEST_F(Game5SceneTest, AGameThatEndsBehindThePauseScreenReplacesItWithGameOver) {
  // The pause screen does not stop the game: a full box ends it there. Game over takes the
  // pause screen's place, and the new game it starts has no pause screen left open.
  Common::Utils::SetRandomSeed(2);
  UseSmallBox({1.2f, 2.0f}, 0.0f, 6);
  GameControl5* gc = Open();
  ASSERT_NE(gc, nullptr);
  UIPauseGame5& pause = UIMgr::GetUI<UIPauseGame5>();
  UIGameOver5& over = UIMgr::GetUI<UIGameOver5>();
  const auto pauseOnTheWarning = [gc, &pause] {
    if (gc->Board()->Warning()) pause.Open([] { UIMgr::CloseUI<UIGame5>(); });
    return pause.IsShow();
  };
  ASSERT_TRUE(PlayUntilTheGameEndsBehind(*gc, pauseOnTheWarning, [&pause] { pause.ContinueBt(); }))
      << "no game in this box ended behind the pause screen";
  EXPECT_FALSE(pause.IsShow());
  ASSERT_TRUE(over.IsShow());

  over.RestartBt();
  RunSeconds(1.5f);
  ASSERT_NE(GameControl5::Instance(), nullptr);
  EXPECT_FALSE(GameControl5::Instance()->Board()->IsEnd());
  EXPECT_FALSE(over.IsShow());
  EXPECT_FALSE(pause.IsShow());
}

}  // namespace
}  // namespace Game
