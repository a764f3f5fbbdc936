// The Game 2 scene as shipped (content/scenes/Game2.json), run in a headless engine with the
// game's components and services and played with injected pointer input: the board it builds and
// where it stands on phones of two shapes, a level dragged to the win screen and what the win
// stores, the hint's path, and a level that cannot be loaded.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "build_settings.h"
#include "common/scramble/text_scramble.h"
#include "common/table/tbl_language.h"
#include "engine/render/animation.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/rect_transform.h"
#include "framework/ui/ui_mgr.h"
#include "framework/ui/ui_notice.h"
#include "game/modes/game2/levels/level_file.h"
#include "game/modes/game2/view/game_control2.h"
#include "game/modes/game2/view/point_item2.h"
#include "game/modes/grid/view/guide.h"
#include "game/prefs/game_prefs.h"
#include "game/shell/game_mgr.h"
#include "game/ui/result/ui_pause.h"
#include "game/ui/result/ui_win.h"
#include "tests/modes/grid/grid_scene_fixture.h"

namespace Game {
namespace {

using ZarResFrame::UIMgr;
using Type = eng::PointerEvent::Type;

// 3 x 3 with the middle blocked: a ring of 8 cells from the top left, clockwise.
constexpr const char* kRing =
    R"({"w":3,"h":3,"L":[{"x":0,"y":0},{"x":1,"y":0},{"x":2,"y":0},{"x":2,"y":1},{"x":2,"y":2},)"
    R"({"x":1,"y":2},{"x":0,"y":2},{"x":0,"y":1}]})";
// The full portrait board, a snake with the last three cells of the bottom row blocked.
std::string FullBoard() {
  std::string cells;
  for (int y = 0; y < 9; ++y)
    for (int i = 0; i < 7; ++i) {
      const int x = y % 2 == 0 ? i : 6 - i;
      if (y == 8 && x >= 4) continue;
      cells += std::string(cells.empty() ? "" : ",") + "{\"x\":" + std::to_string(x) +
               ",\"y\":" + std::to_string(y) + "}";
    }
  return R"({"w":7,"h":9,"L":[)" + cells + "]}";
}

class Game2SceneTest : public grid_test::GridSceneTest {
 protected:
  // Plays `text` as level `level` (the loader hands out the level it holds).
  GameControl2& Play(int level, const std::string& text) {
    std::string error;
    LevelMgr::Instance().levelData2 = ParseLevel2Json(level, text, "test", &error);
    EXPECT_NE(LevelMgr::Instance().levelData2, nullptr) << error;
    GamePrefs::Instance().SetChooseLevel2(level);
    EXPECT_TRUE(engine->Scenes().LoadSceneNow("Game2"));
    Run(2);
    GameControl2* gc = GameControl2::Instance();
    EXPECT_NE(gc, nullptr);
    return *gc;
  }

  eng::Vec2 CellScreen(GameControl2& gc, int x, int y) { return Screen(gc.Board().GetPos(x, y)); }

  // A finger pressed on the first cell, dragged through the rest in small steps, lifted.
  void Drag(GameControl2& gc, const std::vector<std::pair<int, int>>& cells) {
    eng::Vec2 at = CellScreen(gc, cells.front().first, cells.front().second);
    Pointer(Type::Press, at);
    for (size_t i = 1; i < cells.size(); i++) {
      const eng::Vec2 to = CellScreen(gc, cells[i].first, cells[i].second);
      for (int s = 1; s <= 4; s++) {
        const float t = s / 4.0f;
        Pointer(Type::Move, {at.x + (to.x - at.x) * t, at.y + (to.y - at.y) * t});
      }
      at = to;
    }
    Pointer(Type::Release, at);
  }
};

TEST_F(Game2SceneTest, TheLevelIsBuiltWithItsBlockedCellsTheStarAndTheInGameScreen) {
  GameControl2& gc = Play(1, kRing);
  ASSERT_EQ(gc.Board().Cells().size(), 8u);
  for (const Game2Cell& c : gc.Board().Cells()) {
    PointItem2* p = gc.GetPointItem(c.index);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Owner().Name(), "Point (" + std::to_string(c.index) + ")");
    EXPECT_FLOAT_EQ(p->Owner().Position().x, static_cast<float>(c.x - 1));
    EXPECT_FLOAT_EQ(p->Owner().Position().y, static_cast<float>(1 - c.y));
    EXPECT_EQ(Active(p->star()), c.index == 7) << "the star stands on the last cell only";
    // Only the start shows its line, as a dot on itself, and stands on the path.
    EXPECT_EQ(Active(&p->lineSr()->Owner()), c.index == 0);
    EXPECT_EQ(p->OnPath(), c.index == 0);
  }
  ASSERT_EQ(gc.notObjs().size(), 1u);
  eng::GameObject* blocked = gc.notObjs()[0].get();
  ASSERT_NE(blocked, nullptr);
  EXPECT_FLOAT_EQ(blocked->Position().x, 0);
  EXPECT_FLOAT_EQ(blocked->Position().y, 0);
  const std::string planet = blocked->Find("Icon")->GetComponent<eng::SpriteRenderer>()->SpriteName();
  EXPECT_EQ(planet.rfind("Image/PlanetMask", 0), 0u) << planet;
  const int n = std::stoi(planet.substr(16));
  EXPECT_TRUE(n >= 1 && n <= 7) << planet;
  EXPECT_NE(blocked->Find("Icon")->GetComponent<eng::SpriteRenderer>()->Sprite(), nullptr);

  UIGame& ui = UIMgr::GetUI<UIGame>();
  EXPECT_TRUE(ui.IsShow());
  EXPECT_EQ(ui.Countdown().totalTime(), 8 * 40.f);
  EXPECT_FALSE(Active(&ui.Find<eng::RectTransform>("Root/WithdrawBt")->Owner()));
  EXPECT_TRUE(Active(&ui.Find<eng::RectTransform>("Root/Game2")->Owner()));
  EXPECT_FALSE(Active(&ui.Find<eng::RectTransform>("Root/Game1")->Owner()));

  // Level 1: the tutorial hand drags the first step, until the player takes one.
  Guide* guide = Guide::Instance();
  ASSERT_NE(guide, nullptr);
  EXPECT_TRUE(guide->IsPlaying());
  eng::GameObject* hand = guide->Owner().Find("Hand");
  bool nearStart = false, nearNext = false;
  for (int i = 0; i < 150; i++) {
    Run();
    const eng::Vec3 h = hand->Position();
    nearStart |= std::hypot(h.x + 1, h.y - 1) < 0.05f;
    nearNext |= std::hypot(h.x - 0, h.y - 1) < 0.05f;
  }
  EXPECT_TRUE(nearStart && nearNext);
  Drag(gc, {{0, 0}, {1, 0}});
  EXPECT_FALSE(guide->IsPlaying());
}

TEST_F(Game2SceneTest, TheFullBoardFitsClearOfTheBarsWithCellsAFingerCanHit) {
  struct Phone {
    int w, h;
    float safeTop, safeBottom;
  };
  for (const Phone& phone : {Phone{1080, 1920, 0, 0}, Phone{1080, 2400, 110, 60}}) {
    SCOPED_TRACE(std::to_string(phone.w) + "x" + std::to_string(phone.h));
    Start(phone.w, phone.h, phone.safeTop, phone.safeBottom);
    GameControl2& gc = Play(5, FullBoard());
    UIGame& ui = UIMgr::GetUI<UIGame>();
    const eng::Rect stars = ui.Find<eng::RectTransform>("Root/GameTop/Stars/Star2/Star")->ScreenRect();
    const eng::Rect hint = ui.Find<eng::RectTransform>("Root/HintBt")->ScreenRect();
    const eng::Vec2 topLeft = CellScreen(gc, 0, 0), bottomRight = CellScreen(gc, 6, 8);
    const float cell = CellScreen(gc, 1, 0).x - topLeft.x;
    EXPECT_GE(cell, 110.f) << "about 7 mm on a phone of 1080 pixels across";
    EXPECT_GT(topLeft.x - cell / 2, 0);
    EXPECT_LT(bottomRight.x + cell / 2, phone.w);
    EXPECT_GT(topLeft.y - cell / 2, stars.y + stars.h);
    EXPECT_LT(bottomRight.y + cell / 2, hint.y);
  }
}

TEST_F(Game2SceneTest, DraggingThePathWinsAndTheWinScreenFollowsOneSecondLater) {
  GamePrefs& prefs = GamePrefs::Instance();
  GameControl2& gc = Play(7, kRing);
  // Down the left side first: the star's cell, early; then back to the start and round.
  Drag(gc, {{0, 0}, {0, 1}});
  PointItem2* star = gc.GetPointItem(7);
  EXPECT_TRUE(star->star()->GetComponent<eng::Animation>()->IsPlaying("Get"));
  Drag(gc, {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}});
  EXPECT_FALSE(gc.IsGameEnd());
  EXPECT_EQ(prefs.PuzzleStepCount2(7), 6);
  PointItem2* corner = gc.GetPointItem(2);
  RunSeconds(0.2f);
  // The line of (2, 0) runs down to (2, 1): turned, one cell long, centred between them.
  eng::GameObject& line = corner->lineSr()->Owner();
  EXPECT_TRUE(Active(&line));
  EXPECT_FLOAT_EQ(line.LocalRotation(), 90.f);
  EXPECT_NEAR(line.LocalPosition().y, -0.5f, 1e-4);
  EXPECT_NEAR(corner->lineSr()->DrawnSize().y * line.LocalScale().x, 1.f, 1e-4);

  Drag(gc, {{0, 2}, {0, 1}});
  ASSERT_TRUE(gc.IsGameEnd());
  EXPECT_EQ(prefs.LevelStar2(7), 3);
  EXPECT_EQ(prefs.PassLevel2(), 7);
  EXPECT_EQ(prefs.PuzzleStepCount2(7), 7);
  // Restart and pause do nothing between the win and the win screen.
  UIGame& ui = UIMgr::GetUI<UIGame>();
  ui.PauseBt();
  ui.RestartBt();
  RunSeconds(0.8f);
  EXPECT_FALSE(UIMgr::GetUI<UIPause>().IsShow());
  EXPECT_FALSE(UIMgr::GetUI<UIWin>().IsShow());
  EXPECT_EQ(GameControl2::Instance(), &gc);
  RunSeconds(0.4f);
  EXPECT_TRUE(UIMgr::GetUI<UIWin>().IsShow());
  EXPECT_FALSE(UIMgr::GetUI<UIGame>().IsShow());
  EXPECT_EQ(GameMgr::toLevel, 7);
  EXPECT_TRUE(GameMgr::isWin);
  EXPECT_EQ(GameMgr::mainGameType, MainGameType::Game2);
}

TEST_F(Game2SceneTest, TheHintButtonDrawsTheNextFiveCellsOfTheSolution) {
  GamePrefs& prefs = GamePrefs::Instance();
  prefs.Props_Change(PropsType::Hint, 2 - prefs.Props(PropsType::Hint));
  GameControl2& gc = Play(4, kRing);
  UIGame& ui = UIMgr::GetUI<UIGame>();
  ui.HintBt();
  RunSeconds(0.6f);
  EXPECT_EQ(prefs.Props(PropsType::Hint), 1);
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    eng::GameObject& hint = gc.GetPointItem(i)->lineHintSr()->Owner();
    EXPECT_EQ(Active(&hint), i < 5) << "a line out of the first four, the diamond on the fifth";
    if (i < 4) {
      EXPECT_GT(hint.LocalScale().x, 1.f);
    }
  }
  EXPECT_FLOAT_EQ(gc.GetPointItem(4)->lineHintSr()->Owner().LocalRotation(), 45.f);
  ui.HintBt();
  RunSeconds(0.6f);
  // The diamond on (2, 2) has become the line along the bottom row to (1, 2).
  EXPECT_FLOAT_EQ(gc.GetPointItem(4)->lineHintSr()->Owner().LocalRotation(), 0.f);
  EXPECT_GT(gc.GetPointItem(4)->lineHintSr()->Owner().LocalScale().x, 1.f);
  EXPECT_TRUE(Active(&gc.GetPointItem(7)->lineHintSr()->Owner()));
  EXPECT_FALSE(gc.Board().PD_IsCanHint());
  ui.HintBt();
  EXPECT_EQ(prefs.Props(PropsType::Hint), 0);
}

TEST_F(Game2SceneTest, ALevelThatCannotBeLoadedShowsTheNoticeAndGoesBackToTheHomeScene) {
  GamePrefs& prefs = GamePrefs::Instance();
  prefs.SetCoinCount(345);
  prefs.SetPassLevel2(30);
  prefs.LevelStar2(12, true, 2);
  // Stored as the bundle stores it: scrambled with the data key.
  const std::string text = Common::Utils::TextDecrypt_str(
      R"({"w":3,"h":3,"L":[{"x":0,"y":0},{"x":2,"y":2}]})", BuildSettings::kDataKey);
  LevelMgr::Instance().SetTextSource(
      [text](const std::string&, const std::string&) -> std::optional<std::string> { return text; });
  prefs.SetChooseLevel2(12);
  ASSERT_TRUE(engine->Scenes().LoadSceneNow("Game2"));
  Run(2);
  GameControl2* gc = GameControl2::Instance();
  ASSERT_NE(gc, nullptr);
  EXPECT_TRUE(gc->LevelMissing());
  auto& notice = UIMgr::GetUI<ZarResFrame::UINotice>();
  EXPECT_TRUE(notice.IsShow());
  EXPECT_EQ(notice.Text(), Common::TBL_Language::Instance().GetLanguage("no_level"));
  Pointer(Type::Press, {180, 320});
  Pointer(Type::Release, {180, 320});
  for (int i = 0; i < 180 && engine->GetWorld().ActiveSceneName() != "Main"; i++) Run();
  EXPECT_EQ(engine->GetWorld().ActiveSceneName(), "Main");
  EXPECT_FALSE(UIMgr::GetUI<UIGame>().IsShow());
  EXPECT_EQ(prefs.CoinCount(), 345);
  EXPECT_EQ(prefs.PassLevel2(), 30);
  EXPECT_EQ(prefs.LevelStar2(12), 2);
}

}  // namespace
}  // namespace Game
