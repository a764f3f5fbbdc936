// The Game 4 scene as shipped (content/scenes/Game4.json, the item templates of the "Prefab"
// bundle), run in a headless engine with the game's components and services and played with
// injected pointer input: the board it builds and where it stands on phones of two shapes, the
// highlight, a level dragged to the win screen and what the win stores, the hint marks, the
// colour symbols, and levels that cannot be loaded.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "build_settings.h"
#include "common/camera/camera_mgr.h"
#include "common/scramble/text_scramble.h"
#include "common/table/tbl_language.h"
#include "common/utils/utils.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/rect_transform.h"
#include "framework/ui/ui_mgr.h"
#include "framework/ui/ui_notice.h"
#include "game/modes/game4/levels/level_mgr4.h"
#include "game/modes/game4/view/dot_item.h"
#include "game/modes/game4/view/game_control4.h"
#include "game/modes/grid/view/guide.h"
#include "game/prefs/game_prefs.h"
#include "game/res/res_game_mgr.h"
#include "game/shell/game_mgr.h"
#include "game/ui/result/ui_pause.h"
#include "game/ui/result/ui_win.h"
#include "tests/modes/grid/grid_scene_fixture.h"

namespace Game {
namespace {

using ZarResFrame::UIMgr;
using Type = eng::PointerEvent::Type;

// 3 x 2: a wall between (1,0) and (1,1), a stone on (2,1); colour 0 along the bottom row, colour 1
// the dots (0,1) and (1,1).
constexpr const char* kSmall = "1,3:2,1|4,5;0,1,2;3,4";
// 4 x 3 with a wall between two cells of one column and a stone: three paths with turns.
constexpr const char* kTurns = "1,4:3,5|9:2|3,11;0,1,5,4,8;2,6,10,9;3,7";

// The largest board shipped: 9 x 11, a snake of 11 rows with one dot pair a row.
std::string Largest() {
  std::string line = "1,9:11";
  for (int r = 0; r < 11; ++r) {
    line += ";";
    for (int c = 0; c < 9; ++c) line += (c ? "," : "") + std::to_string(r * 9 + c);
  }
  return line;
}

// A file whose line `level` is `line`, the lines before it a 2 x 2 level.
std::string FileWith(int level, const std::string& line) {
  std::string text;
  for (int i = 1; i < level; ++i) text += "1,2;0,1;2,3\n";
  return text + line;
}

class Game4SceneTest : public grid_test::GridSceneTest {
 protected:
  void TearDown() override {
    LevelMgr4::Instance().SetTextSource({});
    grid_test::GridSceneTest::TearDown();
  }

  // The level file as the bundle stores it: `lines`, scrambled with the data key.
  void UseFile(const std::string& text) {
    const std::string scrambled = Common::Utils::TextDecrypt_str(text, BuildSettings::kDataKey);
    LevelMgr4::Instance().SetTextSource(
        [scrambled](const std::string&, const std::string&) -> std::optional<std::string> {
          return scrambled;
        });
  }

  // Plays level `level` of a file of `lines`.
  GameControl4* Play(int level, const std::string& lines) {
    UseFile(lines);
    GamePrefs::Instance().SetChooseLevel3(level);
    EXPECT_TRUE(engine->Scenes().LoadSceneNow("Game4"));
    Run(3);
    GameControl4* gc = GameControl4::Instance();
    EXPECT_NE(gc, nullptr);
    return gc;
  }

  eng::Vec2 CellScreen(GameControl4& gc, Point p) { return Screen(gc.GetPos(p)); }

  // A finger pressed on the first cell, dragged through the rest in small steps, lifted.
  void Drag(GameControl4& gc, const std::vector<Point>& cells) {
    std::vector<eng::Vec2> points;
    for (const Point& p : cells) points.push_back(CellScreen(gc, p));
    DragScreen(points);
  }
};

TEST_F(Game4SceneTest, TheLevelIsBuiltFromThePoolWithDotsStonesWallsAndTheInGameScreen) {
  GameControl4* gc = Play(1, kTurns);
  ASSERT_NE(gc, nullptr);
  const float gap = 0.7f;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) {
      const Point p{c, r};
      SCOPED_TRACE(p.ToString());
      DotItem* item = gc->GetDotItem(p);
      ASSERT_NE(item, nullptr);
      EXPECT_EQ(item->Owner().Name(), "DotItem " + p.ToString());
      EXPECT_EQ(item->Owner().Parent(), &gc->Owner());
      EXPECT_NEAR(item->Owner().Position().x, (c + 1 - 2.5f) * gap, 1e-5);
      EXPECT_NEAR(item->Owner().Position().y, (r + 1 - 2.f) * gap, 1e-5);
      EXPECT_EQ(Active(item->child("DotImg")), item->IsDot());
      EXPECT_EQ(Active(item->child("Stone")), item->isStone());
      EXPECT_FALSE(Active(item->child("Mark"))) << "the colour symbols are off by default";
      EXPECT_FALSE(Active(item->child("Hint")));
      EXPECT_FLOAT_EQ(item->sprite("DotImg/DotLight")->Color().a, 0.f);
      if (item->IsDot()) {
        EXPECT_EQ(item->sprite("DotImg")->SpriteName(), "Game4/Dot_" + std::to_string(item->LineColor() + 1));
        EXPECT_NE(item->sprite("DotImg")->Sprite(), nullptr);
      }
      if (item->isStone()) {
        const std::string stone = item->sprite("Stone")->SpriteName();
        EXPECT_TRUE(stone == "Game4/stone1" || stone == "Game4/stone2" || stone == "Game4/stone3") << stone;
      }
    }
  // Walls halfway between their cells: upright between a row's neighbours, flat in a column.
  ASSERT_EQ(gc->walls().size(), 2u);
  eng::GameObject* column = gc->walls()[0].get();
  eng::GameObject* row = gc->walls()[1].get();
  ASSERT_TRUE(column && row);
  EXPECT_FLOAT_EQ(column->LocalRotation(), 90.f);
  EXPECT_NEAR(column->Position().y, (gc->GetPos({1, 1}).y + gc->GetPos({1, 2}).y) / 2, 1e-5);
  EXPECT_FLOAT_EQ(row->LocalRotation(), 0.f);
  EXPECT_NEAR(row->Position().x, (gc->GetPos({2, 0}).x + gc->GetPos({3, 0}).x) / 2, 1e-5);
  EXPECT_NE(row->GetComponent<eng::SpriteRenderer>()->Sprite(), nullptr);

  const eng::Vec3 bounds = Common::CameraMgr::Instance()->GetSize();
  EXPECT_NEAR(bounds.x, gap + gap * 4, 1e-5);
  EXPECT_NEAR(bounds.y, 6 * gap + gap * 3, 1e-5);
  UIGame& ui = UIMgr::GetUI<UIGame>();
  EXPECT_TRUE(ui.IsShow());
  EXPECT_EQ(ui.Countdown().totalTime(), 12 * 40.f);
  EXPECT_FALSE(Active(&ui.Find<eng::RectTransform>("Root/WithdrawBt")->Owner()));
  EXPECT_TRUE(Active(&ui.Find<eng::RectTransform>("Root/Game3")->Owner()));
  EXPECT_FALSE(Active(&ui.Find<eng::RectTransform>("Root/Game2")->Owner()));

  // The scene's colours are the art's palette, in order.
  std::ifstream palette(std::string(PUZZLES_SOURCE_DIR) + "/content/art/Game4/palette.json");
  const nlohmann::json hex = nlohmann::json::parse(palette);
  ASSERT_EQ(gc->colors.size(), hex.size());
  for (size_t i = 0; i < hex.size(); ++i) {
    const eng::Color want = Common::Utils::HexToColor(hex[i].get<std::string>());
    EXPECT_FLOAT_EQ(gc->colors[i].r, want.r) << i;
    EXPECT_FLOAT_EQ(gc->colors[i].b, want.b) << i;
  }

  // Level 1: the hand drags the first path, round its turn, until the player starts a path.
  Guide* guide = Guide::Instance();
  ASSERT_NE(guide, nullptr);
  EXPECT_TRUE(guide->IsPlaying());
  eng::GameObject* hand = guide->Owner().Find("Hand");
  std::vector<bool> visited(5, false);
  const std::vector<Point> first = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 2}};
  for (int i = 0; i < 210; i++) {
    Run();
    for (size_t k = 0; k < first.size(); ++k) {
      const eng::Vec2 p = gc->GetPos(first[k]);
      visited[k] = visited[k] || std::hypot(hand->Position().x - p.x, hand->Position().y - p.y) < 0.05f;
    }
  }
  EXPECT_EQ(visited, std::vector<bool>(5, true));
  Pointer(Type::Press, CellScreen(*gc, {3, 0}));
  EXPECT_FALSE(guide->IsPlaying());
  Pointer(Type::Release, CellScreen(*gc, {3, 0}));
}

TEST_F(Game4SceneTest, TheLargestBoardFitsClearOfTheBarsWithCellsAFingerCanHit) {
  struct Phone {
    int w, h;
    float safeTop, safeBottom;
    float minCell;
  };
  // Nine cells across 1080 pixels can be 120 at the most. Eleven rows and their margin fill the
  // band between the bars of a 16:9 picture at about 97 (5.5 mm on such a phone); a tall phone
  // leaves the width to decide.
  for (const Phone& phone : {Phone{1080, 1920, 0, 0, 95.f}, Phone{1080, 2400, 110, 60, 105.f}}) {
    SCOPED_TRACE(std::to_string(phone.w) + "x" + std::to_string(phone.h));
    Start(phone.w, phone.h, phone.safeTop, phone.safeBottom);
    GameControl4* gc = Play(5, Largest());
    ASSERT_NE(gc, nullptr);
    UIGame& ui = UIMgr::GetUI<UIGame>();
    const eng::Rect stars = ui.Find<eng::RectTransform>("Root/GameTop/Stars/Star2/Star")->ScreenRect();
    const eng::Rect hint = ui.Find<eng::RectTransform>("Root/HintBt")->ScreenRect();
    const eng::Vec2 topLeft = CellScreen(*gc, {0, 10}), bottomRight = CellScreen(*gc, {8, 0});
    const float cell = CellScreen(*gc, {1, 10}).x - topLeft.x;
    EXPECT_GE(cell, phone.minCell) << "the band between the bars is " << hint.y - stars.y - stars.h << " px";
    EXPECT_GT(topLeft.x - cell / 2, 0);
    EXPECT_LT(bottomRight.x + cell / 2, phone.w);
    EXPECT_GT(topLeft.y - cell / 2, stars.y + stars.h);
    EXPECT_LT(bottomRight.y + cell / 2, hint.y);
  }
}

TEST_F(Game4SceneTest, DraggingWinsAndTheWinScreenFollowsSevenTenthsOfASecondLater) {
  GamePrefs& prefs = GamePrefs::Instance();
  prefs.SetPassLevel3(9);
  GameControl4* gc = Play(7, FileWith(7, kSmall));
  ASSERT_NE(gc, nullptr);
  // The press lights the dot and its partner: 1.05 times, fading to white in 0.2 s.
  Pointer(Type::Press, CellScreen(*gc, {0, 0}));
  RunSeconds(0.25f);
  for (Point p : {Point{0, 0}, Point{2, 0}}) {
    DotItem* dot = gc->GetDotItem(p);
    EXPECT_NEAR(dot->sprite("DotImg/DotLight")->Color().a, 1.f, 1e-4);
    EXPECT_FLOAT_EQ(dot->child("DotImg/DotLight")->LocalScale().x, DotItem::kLightScale);
  }
  EXPECT_FLOAT_EQ(gc->GetDotItem(0, 1)->sprite("DotImg/DotLight")->Color().a, 0.f);
  Pointer(Type::Release, CellScreen(*gc, {0, 0}));
  RunSeconds(0.05f);
  EXPECT_NEAR(gc->GetDotItem(0, 0)->sprite("DotImg/DotLight")->Color().a, 1.f, 1e-4)
      << "0.1 s before it fades";
  RunSeconds(0.3f);
  EXPECT_FLOAT_EQ(gc->GetDotItem(0, 0)->sprite("DotImg/DotLight")->Color().a, 0.f);

  // The stroke: the dot's half-line points right, towards (1,0), whose half-line joins (2,0).
  Drag(*gc, {{0, 0}, {1, 0}});
  ASSERT_TRUE(gc->IsGameEnd());
  DotItem* start = gc->GetDotItem(0, 0);
  EXPECT_TRUE(start->isShow);
  EXPECT_EQ(start->shownDir(), LineDir::R);
  eng::GameObject* half = start->child("LrLineImg");
  EXPECT_TRUE(Active(half));
  EXPECT_FALSE(Active(start->child("UdLineImg")));
  EXPECT_NEAR(half->LocalPosition().x, 0.35f, 1e-5);
  EXPECT_EQ(gc->GetDotItem(1, 0)->shownDir(), LineDir::R);
  EXPECT_EQ(prefs.LevelStar3(7), 3);
  EXPECT_EQ(prefs.PassLevel3(), 9) << "the passed level only rises";
  // Restart and pause do nothing between the win and the win screen.
  UIGame& ui = UIMgr::GetUI<UIGame>();
  ui.PauseBt();
  ui.RestartBt();
  RunSeconds(0.6f);
  EXPECT_FALSE(UIMgr::GetUI<UIPause>().IsShow());
  EXPECT_FALSE(UIMgr::GetUI<UIWin>().IsShow());
  EXPECT_EQ(GameControl4::Instance(), gc);
  RunSeconds(0.2f);
  EXPECT_TRUE(UIMgr::GetUI<UIWin>().IsShow());
  EXPECT_FALSE(UIMgr::GetUI<UIGame>().IsShow());
  EXPECT_EQ(GameMgr::toLevel, 7);
  EXPECT_TRUE(GameMgr::isWin);
  EXPECT_EQ(GameMgr::mainGameType, MainGameType::Game3);
}

TEST_F(Game4SceneTest, TheHintButtonMarksTwoInnerCellsOfEveryPathAndTheSymbolsFollowTheSwitch) {
  GamePrefs& prefs = GamePrefs::Instance();
  prefs.Props_Change(PropsType::Hint, 1 - prefs.Props(PropsType::Hint));
  prefs.SetColorBlindMarks(true);
  GameControl4* gc = Play(4, FileWith(4, kTurns));
  ASSERT_NE(gc, nullptr);
  for (Point p : {Point{0, 0}, Point{2, 0}, Point{3, 0}})
    EXPECT_EQ(gc->GetDotItem(p)->sprite("Mark")->SpriteName(),
              "Game4/Mark_" + std::to_string(gc->GetDotItem(p)->LineColor() + 1));
  EXPECT_FALSE(Active(gc->GetDotItem(1, 0)->child("Mark")));
  UIMgr::GetUI<UIGame>().HintBt();
  Run();
  EXPECT_EQ(prefs.Props(PropsType::Hint), 0);
  // Colour 0's first two inner cells and colour 1's; colour 2 has none.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) {
      const Point p{c, r};
      const bool want = p == Point{1, 0} || p == Point{1, 1} || p == Point{2, 1} || p == Point{2, 2};
      EXPECT_EQ(Active(gc->GetDotItem(p)->child("Hint")), want) << p.ToString();
    }
  const eng::Color mark = gc->GetDotItem(1, 0)->sprite("Hint")->Color();
  EXPECT_FLOAT_EQ(mark.r, gc->colors[0].r);
  EXPECT_LT(mark.a, 1.f) << "the mark keeps its own alpha";
}

TEST_F(Game4SceneTest, ALevelThatCannotBeLoadedShowsTheNoticeAndGoesBackToTheHomeScene) {
  struct Case {
    const char* name;
    bool missing;
    const char* text;
  };
  for (const Case& c :
       {Case{"missing file", true, ""}, Case{"unreadable line", false, "1,3:x;0,1\n1,2;0,1;2,3"}}) {
    SCOPED_TRACE(c.name);
    Start(360, 640);
    GamePrefs& prefs = GamePrefs::Instance();
    prefs.SetCoinCount(345);
    prefs.SetPassLevel3(30);
    prefs.LevelStar3(2, true, 2);
    if (c.missing) {
      LevelMgr4::Instance().SetTextSource(
          [](const std::string&, const std::string&) -> std::optional<std::string> { return std::nullopt; });
    } else {
      UseFile(c.text);
    }
    prefs.SetChooseLevel3(1);
    ASSERT_TRUE(engine->Scenes().LoadSceneNow("Game4"));
    Run(2);
    GameControl4* gc = GameControl4::Instance();
    ASSERT_NE(gc, nullptr);
    EXPECT_TRUE(gc->LevelMissing());
    auto& notice = UIMgr::GetUI<ZarResFrame::UINotice>();
    EXPECT_TRUE(notice.IsShow());
    EXPECT_EQ(notice.Text(), Common::TBL_Language::Instance().GetLanguage("no_level"));
    for (int i = 0; i < 180 && engine->GetWorld().ActiveSceneName() != "Main"; i++) Run();
    EXPECT_EQ(engine->GetWorld().ActiveSceneName(), "Main");
    EXPECT_FALSE(UIMgr::GetUI<UIGame>().IsShow());
    EXPECT_EQ(prefs.CoinCount(), 345);
    EXPECT_EQ(prefs.PassLevel3(), 30);
    EXPECT_EQ(prefs.LevelStar3(2), 2);
  }
}

}  // namespace
}  // namespace Game
