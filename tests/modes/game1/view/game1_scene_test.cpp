// The Game 1 scene as shipped (content/scenes/Game1.json), run in a headless engine with the
// game's components and services, and played with injected pointer input: the board it builds,
// a level traced to the win screen, presses that start on the in-game screen's buttons, the
// graphics an undo puts back, a level that cannot be loaded, and the hint stars. Set
// PUZZLES_GAME1_SHOTS to a folder to keep screenshots of the scene.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/game_setup.h"
#include "build_settings.h"
#include "common/appface/app_face.h"
#include "common/appface/asset_files.h"
#include "common/audio/audio_mgr.h"
#include "common/scramble/text_scramble.h"
#include "common/table/tbl_language.h"
#include "engine/core/process_resets.h"
#include "engine/core/world.h"
#include "engine/input/pointer.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/runtime/engine.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "framework/res/res_mgr.h"
#include "framework/ui/ui_mgr.h"
#include "framework/ui/ui_notice.h"
#include "game/appface/app_face_mgr.h"
#include "game/modes/game1/view/board_items.h"
#include "game/modes/game1/view/game_control.h"
#include "game/modes/game1/view/star_hint.h"
#include "game/modes/grid/view/guide.h"
#include "game/modes/level_mgr.h"
#include "game/platform/platform_to_game.h"
#include "game/prefs/game_prefs.h"
#include "game/scene/transition.h"
#include "game/shell/game_mgr.h"
#include "game/ui/ingame/ui_game.h"
#include "game/ui/result/ui_pause.h"
#include "game/ui/result/ui_win.h"
#include "platform/ads/ab_interstitial.h"
#include "platform/ads/ad_mgr.h"
#include "platform/appface/app_face.h"
#include "platform/bridge/game_to_platform.h"
#include "polygon/appface/app_face.h"
#include "tests/engine/store/temp_dir.h"
#include "tests/modes/grid/grid_scene_fixture.h"
#include "tests/support/headless_engine.h"
#include "tests/support/scripted_engine.h"

namespace Game {
namespace {

namespace fs = std::filesystem;
using ZarResFrame::UIMgr;

// A small level of every kind of line: 10=11 is traced twice, 11>12 only from 11 to 12, and
// 12-22 is plain. Points in creation order: 10, 11, 12, 22.
constexpr const char* kMixedLevel = R"([
  {"startingGridPosition":10,"endGridPositon":11,"solutionPosition":1,"pathTag":2,"direction":1,"solutions":""},
  {"startingGridPosition":11,"endGridPositon":12,"solutionPosition":3,"pathTag":1,"direction":2,"solutions":""},
  {"startingGridPosition":12,"endGridPositon":22,"solutionPosition":4,"pathTag":1,"direction":1,"solutions":""}
])";

class Game1SceneTest : public grid_test::GridSceneTest {
 protected:
  // Loads the shipped scene for `level` and lets it start.
  GameControl& Play(int level) {
    GamePrefs::Instance().chooseLevel = level;
    EXPECT_TRUE(engine->Scenes().LoadSceneNow("Game1"));
    Run(2);
    GameControl* gc = GameControl::Instance();
    EXPECT_NE(gc, nullptr);
    return *gc;
  }
  // The mixed fixture level as level 5 (the loader hands out the level it holds).
  GameControl& PlayMixed() {
    LevelMgr::Instance().levelData1 = LevelMgr::ParseLevel1(5, kMixedLevel);
    return Play(5);
  }

  eng::Vec2 CellScreen(GameControl& gc, int num) { return Screen(gc.Board().GetGridDicPos(num)); }

  // A finger pressed on the first grid number, dragged through the rest in small steps, lifted.
  void Trace(GameControl& gc, const std::vector<int>& nums) {
    eng::Vec2 at = CellScreen(gc, nums.front());
    Pointer(eng::PointerEvent::Type::Press, at);
    for (size_t i = 1; i < nums.size(); i++) {
      const eng::Vec2 to = CellScreen(gc, nums[i]);
      for (int s = 1; s <= 6; s++) {
        const float t = s / 6.0f;
        Pointer(eng::PointerEvent::Type::Move, {at.x + (to.x - at.x) * t, at.y + (to.y - at.y) * t});
      }
      at = to;
    }
    Pointer(eng::PointerEvent::Type::Release, at);
  }

  eng::LineRenderer* OwnLine(GameControl& gc, const std::string& key) {
    BgLineItem* item = gc.GetLineItem(key);
    return item ? item->Line() : nullptr;
  }

  void Shot(const std::string& name) {
    const char* shots = std::getenv("PUZZLES_GAME1_SHOTS");
    if (!shots || !*shots) return;
    fs::create_directories(shots);
    EXPECT_TRUE(engine->Screenshot((fs::path(shots) / (name + ".png")).string()));
  }
};

TEST_F(Game1SceneTest, LevelOneIsBuiltOnTheGridWithTheTutorialAndTheInGameScreen) {
  GameControl& gc = Play(1);
  const Game1Board& board = gc.Board();
  ASSERT_EQ(board.Points().size(), 3u);
  ASSERT_EQ(board.Lines().size(), 3u);
  // Level 1: 54-76, 76-72, 72-54. Cell (c, r) stands at (c - 4, 6 - r).
  struct Cell {
    int num;
    float x, y;
  };
  for (const Cell& c : {Cell{54, 0, 1}, Cell{76, 2, -1}, Cell{72, -2, -1}}) {
    PointItem* p = gc.GetPointItem(c.num);
    ASSERT_NE(p, nullptr) << c.num;
    const eng::Vec3 pos = p->Owner().Position();
    EXPECT_FLOAT_EQ(pos.x, c.x) << c.num;
    EXPECT_FLOAT_EQ(pos.y, c.y) << c.num;
    EXPECT_FLOAT_EQ(pos.z, kPointDepth) << c.num;
    EXPECT_EQ(p->Owner().Name(), std::to_string(c.num));
    // Every point wears the board's point colour.
    EXPECT_EQ(p->SpriteColor().r, board.Colors().pointColor.r);
  }
  eng::LineRenderer* l = OwnLine(gc, "54_76");
  ASSERT_NE(l, nullptr);
  ASSERT_EQ(l->PositionCount(), 2);
  EXPECT_FLOAT_EQ(l->GetPosition(0).x, 0);
  EXPECT_FLOAT_EQ(l->GetPosition(0).y, 1);
  EXPECT_FLOAT_EQ(l->GetPosition(1).x, 2);
  EXPECT_FLOAT_EQ(l->GetPosition(1).y, -1);
  EXPECT_FLOAT_EQ(l->GetPosition(1).z, kLineDepth);
  EXPECT_TRUE(l->Enabled());
  EXPECT_FLOAT_EQ(l->StartWidth(), kLineWidthUntraced);

  // The whole grid is on screen, clear of the in-game screen's bars.
  UIGame& ui = UIMgr::GetUI<UIGame>();
  EXPECT_TRUE(ui.IsShow());
  const eng::Rect pause = ui.Find<eng::RectTransform>("Root/GameTop/PauseBt")->ScreenRect();
  const eng::Rect undo = ui.Find<eng::RectTransform>("Root/WithdrawBt")->ScreenRect();
  const eng::Vec2 topLeft = Screen(board.GetPos(0, 0)), bottomRight = Screen(board.GetPos(8, 12));
  EXPECT_GT(topLeft.x, 0);
  EXPECT_LT(bottomRight.x, 360);
  EXPECT_GT(topLeft.y, pause.y + pause.h);
  EXPECT_LT(bottomRight.y, undo.y);
  EXPECT_EQ(ui.Countdown().totalTime(), 3 * 40.f);

  // The tutorial hand runs along the first line of the solution, 54 to 76, until a point is taken.
  Guide* guide = Guide::Instance();
  ASSERT_NE(guide, nullptr);
  EXPECT_TRUE(guide->IsPlaying());
  eng::GameObject* hand = guide->Owner().Find("Hand");
  ASSERT_TRUE(Active(hand));
  bool nearStart = false, nearEnd = false;
  for (int i = 0; i < 150; i++) {
    Run();
    const eng::Vec3 h = hand->Position();
    nearStart |= std::hypot(h.x - 0, h.y - 1) < 0.05f;
    nearEnd |= std::hypot(h.x - 2, h.y + 1) < 0.05f;
  }
  EXPECT_TRUE(nearStart);
  EXPECT_TRUE(nearEnd);
  Pointer(eng::PointerEvent::Type::Press, CellScreen(gc, 72));
  EXPECT_EQ(board.curPointItem()->num, 72);
  EXPECT_FALSE(guide->IsPlaying());
  EXPECT_FALSE(Active(hand));
}

// On every phone shape the whole 9 x 13 grid, with room for a point's glow, and any notice stand
// below the countdown's hanging stars and above the buttons: no top-row point hides behind a star.
TEST_F(Game1SceneTest, TheGridAndNoticesStandClearOfTheStarsAndTheButtonsOnEveryPhone) {
  struct Phone {
    int w, h;
    float safeTop, safeBottom;
  };
  for (const Phone& phone : {Phone{1080, 1920, 0, 0}, Phone{1080, 2400, 120, 80}, Phone{720, 1600, 90, 40}}) {
    SCOPED_TRACE(std::to_string(phone.w) + "x" + std::to_string(phone.h));
    Start(phone.w, phone.h, phone.safeTop, phone.safeBottom);
    GameControl& gc = Play(12);  // a point on the top row, at the middle column
    Run(3);
    UIGame& ui = UIMgr::GetUI<UIGame>();
    float starsBottom = 0;
    for (const char* star : {"Root/GameTop/Stars/Star1/Star", "Root/GameTop/Stars/Star2/Star"}) {
      const eng::Rect r = ui.Find<eng::RectTransform>(star)->ScreenRect();
      starsBottom = std::max(starsBottom, r.y + r.h);
    }
    const float buttonsTop = ui.Find<eng::RectTransform>("Root/HintBt")->ScreenRect().y;
    const Game1Board& board = gc.Board();
    const float glow = Screen({0, 0.5f}).y - Screen({0, 0}).y;  // half a cell, negative: y runs down
    EXPECT_GT(Screen(board.GetPos(0, 0)).y + glow, starsBottom);
    EXPECT_LT(Screen(board.GetPos(8, 12)).y - glow, buttonsTop);
    EXPECT_GT(Screen(board.GetPos(0, 0)).x, 0);
    EXPECT_LT(Screen(board.GetPos(8, 12)).x, phone.w);

    // A notice (a dead end, say) lies over the board, never over the stars or the buttons.
    UIMgr::GetUI<ZarResFrame::UINotice>().Open("no_point");
    Run(30);
    const eng::Rect notice =
        UIMgr::GetUI<ZarResFrame::UINotice>().Find<eng::RectTransform>("Root/BackGround")->ScreenRect();
    EXPECT_GT(notice.y, starsBottom);
    EXPECT_LT(notice.y + notice.h, buttonsTop);
  }
}

TEST_F(Game1SceneTest, TracingLevelOneWinsAndTheWinScreenFollowsOneSecondLater) {
  GameControl& gc = Play(1);
  ASSERT_EQ(GamePrefs::Instance().LevelStar1(1), 0);
  Trace(gc, {54, 76, 72});
  EXPECT_FALSE(gc.IsGameEnd());
  EXPECT_TRUE(gc.GetLineItem("54_76")->Line()->StartWidth() == kLineWidthTraced);
  // The drag line follows the finger only while it is down.
  EXPECT_FALSE(Active(&gc.DragLine()->Owner()));
  Pointer(eng::PointerEvent::Type::Press, CellScreen(gc, 72));
  EXPECT_TRUE(Active(&gc.DragLine()->Owner()));
  Pointer(eng::PointerEvent::Type::Move, CellScreen(gc, 54));
  Pointer(eng::PointerEvent::Type::Release, CellScreen(gc, 54));

  EXPECT_TRUE(gc.IsGameEnd());
  EXPECT_EQ(GamePrefs::Instance().LevelStar1(1), 3);
  RunSeconds(0.8f);
  EXPECT_FALSE(UIMgr::GetUI<UIWin>().IsShow());
  EXPECT_TRUE(UIMgr::GetUI<UIGame>().IsShow());
  RunSeconds(0.4f);
  EXPECT_TRUE(UIMgr::GetUI<UIWin>().IsShow());
  EXPECT_FALSE(UIMgr::GetUI<UIGame>().IsShow());
  EXPECT_EQ(GameMgr::toLevel, 1);
  EXPECT_TRUE(GameMgr::isWin);
  EXPECT_EQ(GameMgr::mainGameType, MainGameType::Game1);
}

TEST_F(Game1SceneTest, APressThatBeginsOnAButtonTracesNothingUntilTheFingerIsLifted) {
  GameControl& gc = Play(1);
  UIGame& ui = UIMgr::GetUI<UIGame>();
  for (const char* bt : {"Root/GameTop/PauseBt", "Root/HintBt"}) {
    SCOPED_TRACE(bt);
    const eng::Rect r = ui.Find<eng::RectTransform>(bt)->ScreenRect();
    Pointer(eng::PointerEvent::Type::Press, {r.x + r.w / 2, r.y + r.h / 2});
    Pointer(eng::PointerEvent::Type::Move, CellScreen(gc, 54));
    Pointer(eng::PointerEvent::Type::Move, CellScreen(gc, 76));
    EXPECT_EQ(gc.Board().curPointItem(), nullptr);
    EXPECT_FALSE(Active(&gc.DragLine()->Owner()));
    Pointer(eng::PointerEvent::Type::Release, CellScreen(gc, 76));
    // Released outside the button: nothing opened, nothing spent.
    EXPECT_FALSE(UIMgr::GetUI<UIPause>().IsShow());
  }
  // The next press on the board traces as usual.
  Pointer(eng::PointerEvent::Type::Press, CellScreen(gc, 54));
  ASSERT_NE(gc.Board().curPointItem(), nullptr);
  EXPECT_EQ(gc.Board().curPointItem()->num, 54);
}

TEST_F(Game1SceneTest, UndoPutsBackTheLookOfEachPass) {
  GameControl& gc = PlayMixed();
  BgLineItem* twice = gc.GetLineItem("10_11");
  BgLineItem* oneWay = gc.GetLineItem("11_12");
  ASSERT_TRUE(twice && oneWay);
  ASSERT_TRUE(twice->Line2() && oneWay->DirGame());
  // Untraced: the double graphic and the arrow stand for their lines.
  EXPECT_TRUE(Active(twice->Line2()));
  EXPECT_FALSE(twice->Line()->Enabled());
  EXPECT_TRUE(Active(oneWay->DirGame()));
  EXPECT_FALSE(oneWay->Line()->Enabled());
  // The arrow's texture runs along the line.
  const float offset = oneWay->DirGame()->GetComponent<eng::LineRenderer>()->MaterialTextureOffset().x;
  Run();
  EXPECT_NEAR(oneWay->DirGame()->GetComponent<eng::LineRenderer>()->MaterialTextureOffset().x, offset - 0.02f,
              1e-5);

  // 11 to 10 and back over the double line, then down the one-way line to 12.
  Trace(gc, {11, 10, 11, 12});
  ASSERT_EQ(gc.Board().stepDatas().size(), 4u);
  EXPECT_TRUE(twice->Line()->Enabled());
  EXPECT_FALSE(Active(twice->Line2()));
  EXPECT_FLOAT_EQ(twice->Line()->StartWidth(), kLineWidthTraced);
  EXPECT_EQ(twice->Line()->StartColor().r, gc.Board().Colors().bgLineColor.r);
  EXPECT_FALSE(Active(oneWay->DirGame()));
  EXPECT_TRUE(oneWay->Line()->Enabled());

  UIGame& ui = UIMgr::GetUI<UIGame>();
  ui.WithdrawBt();  // 11 > 12 back: the arrow stands for the line again
  EXPECT_TRUE(Active(oneWay->DirGame()));
  EXPECT_FALSE(oneWay->Line()->Enabled());
  ui.WithdrawBt();  // the second pass back: a plain untraced line, no double graphic
  ASSERT_EQ(gc.Board().stepDatas().size(), 2u);
  EXPECT_TRUE(twice->Line()->Enabled());
  EXPECT_FALSE(Active(twice->Line2()));
  EXPECT_FLOAT_EQ(twice->Line()->StartWidth(), kLineWidthUntraced);
  EXPECT_EQ(twice->Line()->StartColor().r, twice->defColor().r);
  ui.WithdrawBt();  // and the first pass back: the double graphic again
  EXPECT_TRUE(Active(twice->Line2()));
  EXPECT_FALSE(twice->Line()->Enabled());
  ui.WithdrawBt();
  EXPECT_EQ(gc.Board().curPointItem(), nullptr);
  EXPECT_FALSE(gc.GetPointItem(11)->FxPlaying());
}

TEST_F(Game1SceneTest, ALevelThatCannotBeLoadedShowsTheNoticeAndGoesBackToTheHomeScene) {
  struct Case {
    const char* name;
    int level;
    const char* text;  // what the level's asset holds; nullptr: the shipped bundle
  };
  const Case cases[] = {{"no such level", 9999, nullptr},
                        {"not an array", 7, R"({"startingGridPosition": 10, "endGridPositon": 11})"},
                        {"not JSON", 8, R"([{"startingGridPosition":)"},
                        {"no lines", 9, "[]"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GamePrefs& prefs = GamePrefs::Instance();
    prefs.SetCoinCount(345);
    prefs.LevelStar1(c.level, true, 2);
    if (c.text) {
      // Stored as the bundle stores it: scrambled with the data key.
      const std::string text = Common::Utils::TextDecrypt_str(c.text, BuildSettings::kDataKey);
      LevelMgr::Instance().SetTextSource(
          [text](const std::string&, const std::string&) -> std::optional<std::string> { return text; });
    }
    GameControl& gc = Play(c.level);
    EXPECT_TRUE(gc.LevelMissing());
    auto& notice = UIMgr::GetUI<ZarResFrame::UINotice>();
    EXPECT_TRUE(notice.IsShow());
    EXPECT_EQ(notice.Text(), Common::TBL_Language::Instance().GetLanguage("no_level"));
    // Input on the empty board does nothing.
    Pointer(eng::PointerEvent::Type::Press, {180, 320});
    Pointer(eng::PointerEvent::Type::Release, {180, 320});
    for (int i = 0; i < 180 && engine->GetWorld().ActiveSceneName() != "Main"; i++) Run();
    EXPECT_EQ(engine->GetWorld().ActiveSceneName(), "Main");
    EXPECT_FALSE(UIMgr::GetUI<UIGame>().IsShow());
    EXPECT_FALSE(GameMgr::isWin);
    EXPECT_EQ(prefs.CoinCount(), 345);
    EXPECT_EQ(prefs.LevelStar1(c.level), 2);
    LevelMgr::Instance().SetTextSource({});
    RunSeconds(1);
  }
}

TEST_F(Game1SceneTest, TheHintStarFliesAlongTheRevealedPointsAndHandsOverToTheNext) {
  GamePrefs::Instance().Props(PropsType::Hint, true, 5);
  GameControl& gc = Play(1);
  ASSERT_EQ(gc.StarHints().size(), 2u);
  Star_Hint* first = gc.StarHints()[0].get();
  Star_Hint* second = gc.StarHints()[1].get();
  EXPECT_FALSE(Active(&first->Owner()));

  UIMgr::GetUI<UIGame>().HintBt();  // the first hint shows 54 and 76
  ASSERT_EQ(gc.Board().hint_Points().size(), 2u);
  EXPECT_TRUE(gc.GetPointItem(54)->StartShown());
  EXPECT_TRUE(gc.GetPointItem(76)->EndShown());
  ASSERT_TRUE(Active(&first->Owner()));
  EXPECT_FALSE(Active(&second->Owner()));

  // It rises 1 unit above 54 (0, 1) in one second, then flies to above 76 (2, -1).
  RunSeconds(1.05f);
  eng::Vec3 p = first->Owner().Position();
  EXPECT_NEAR(p.x, 0, 0.15);
  EXPECT_NEAR(p.y, 2, 0.15);
  bool passedAbove76 = false;
  float turned = 0;
  for (int i = 0; i < 120 && first->phase() != Star_Hint::Phase::Sink; i++) {
    Run();
    p = first->Owner().Position();
    passedAbove76 |= std::hypot(p.x - 2, p.y - 0) < 0.12f;
    turned = first->Owner().Rotation();
  }
  EXPECT_TRUE(passedAbove76);
  // Flying right, it spins clockwise.
  EXPECT_LT(turned, 0);
  ASSERT_EQ(first->phase(), Star_Hint::Phase::Sink);

  // A point revealed now is not for this star: it sinks onto 76 and the next one starts at 54.
  UIMgr::GetUI<UIGame>().HintBt();
  ASSERT_EQ(gc.Board().hint_Points().size(), 3u);
  RunSeconds(1.05f);
  EXPECT_FALSE(Active(&first->Owner()));
  p = first->Owner().Position();
  EXPECT_NEAR(p.x, 2, 0.05);
  EXPECT_NEAR(p.y, -1, 0.05);
  ASSERT_TRUE(Active(&second->Owner()));
  // The second star runs the whole revealed path: 54, 76 and the newly revealed 72.
  bool above72 = false;
  for (int i = 0; i < 400 && Active(&second->Owner()); i++) {
    Run();
    p = second->Owner().Position();
    above72 |= std::hypot(p.x + 2, p.y - 0) < 0.12f;
  }
  EXPECT_TRUE(above72);
}

// The three looks a player meets most — level 1 with the tutorial hand, a level with one-way and
// double lines half traced with hints shown, and a dead end — played at a small size in English.
// With PUZZLES_GAME1_SHOTS set to a folder the same scenes run at both phone sizes, in English and
// Chinese, and each is saved there as a PNG.
TEST_F(Game1SceneTest, TutorialHalfTracedLevelAndDeadEndScenes) {
  const char* shots = std::getenv("PUZZLES_GAME1_SHOTS");
  const bool keep = shots && *shots;
  struct Size {
    const char* name;
    int w, h;
    float top, bottom;
  };
  std::vector<Size> sizes = {Size{"540x960", 540, 960, 0, 0}};
  std::vector<int> langs = {1};
  if (keep) {
    sizes = {Size{"1080x1920", 1080, 1920, 0, 0}, Size{"1080x2400", 1080, 2400, 120, 80}};
    langs = {1, 2};
  }
  for (const Size& size : sizes) {
    for (int lang : langs) {
      const std::string tag = std::string(size.name) + (lang == 1 ? "_en" : "_zh");
      Start(size.w, size.h, size.top, size.bottom);
      Common::TBL_Language::Instance().ChangeLanguage(
          lang == 1 ? Common::TBL_LangaugeType::English : Common::TBL_LangaugeType::ChineseSimplified);
      GameControl* gc = &Play(1);
      RunSeconds(1.1f);
      Shot("game1_level1_tutorial_" + tag);
      EXPECT_FALSE(gc->IsGameEnd());

      GamePrefs::Instance().Props(PropsType::Hint, true, 5);
      LevelMgr::Instance().levelData1 = nullptr;
      gc = &Play(100);
      Trace(*gc, {61, 21, 24, 21, 64});  // a line, out and back along a double line, a line
      UIMgr::GetUI<UIGame>().HintBt();
      UIMgr::GetUI<UIGame>().HintBt();
      Pointer(eng::PointerEvent::Type::Press, CellScreen(*gc, 64));
      Pointer(eng::PointerEvent::Type::Move, CellScreen(*gc, 64) + eng::Vec2{60, 90});
      RunSeconds(1.3f);
      Shot("game1_level100_half_traced_" + tag);
      Pointer(eng::PointerEvent::Type::Release, CellScreen(*gc, 64));

      gc = &Play(2);  // an open path begun at a corner: 87 to 37 leaves 37 stuck
      Trace(*gc, {87, 37});
      Run(20);
      Shot("game1_dead_end_" + tag);
      auto& notice = UIMgr::GetUI<ZarResFrame::UINotice>();
      EXPECT_TRUE(notice.IsShow()) << tag;
      EXPECT_EQ(notice.Text(), Common::TBL_Language::Instance().GetLanguage("no_point")) << tag;
    }
  }
  Common::TBL_Language::Instance().ChangeLanguage(Common::TBL_LangaugeType::English);
}

}  // namespace
}  // namespace Game
