// The Game 3 scene and its tutorial as shipped (content/scenes/Game3.json, Game3Guide.json, the
// tile templates of the "Prefab" bundle, the screens of the "UI" bundle), run in a headless
// engine and played with injected taps: the board and where it stands on two phones, a merge
// with its animation, the level bar, the opening of a default-locked volume and the gift, and
// the tutorial played to Game 3.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/sprite_renderer.h"
#include "engine/ui/rect_transform.h"
#include "framework/ui/ui_mgr.h"
#include "game/modes/game3/rules/game3_deal.h"
#include "game/modes/game3/rules/game3_record.h"
#include "game/modes/game3/view/game_control3.h"
#include "game/modes/game3/view/game_control3_guide.h"
#include "game/modes/game3/view/ui_game3.h"
#include "game/modes/game3/view/ui_game3_guide.h"
#include "game/modes/game3/view/ui_gift_game3.h"
#include "game/prefs/game_prefs.h"
#include "tests/modes/grid/grid_scene_fixture.h"

namespace Game {
namespace {

using ZarResFrame::UIMgr;
using Type = eng::PointerEvent::Type;

// Takes the number shown on the tile, one above its colour index: Tiles(4, 10) is ten tiles of
// colour 3.
std::vector<NumData> Tiles(int number, int count) { return std::vector<NumData>(count, NumData{number - 1}); }

// Drives the scene the way a player does, through pointer events at projected screen positions,
// and gives tests one form, lists of sprite names, in which to compare the view with the rules.
class Game3SceneTest : public grid_test::GridSceneTest {
 protected:
  // Starts Game 3 on `record` (none: a fresh board).
  GameControl3* Play(const Game3SaveData* record = nullptr) {
    // The record has to be in the prefs before the scene loads, because the board starts from what
    // it finds there. Without a record the prefs are left as they are, not cleared.
    if (record) GamePrefs::Instance().SetGame3SaveData(Game3SaveDataToJson(*record));
    EXPECT_TRUE(engine->Scenes().LoadSceneNow("Game3"));
    Run(2);
    GameControl3* gc = GameControl3::Instance();
    // An ASSERT cannot be used in a function that returns a value, so a failure here does not stop
    // the test. Callers therefore check the returned pointer themselves before using it.
    EXPECT_TRUE(gc && gc->Board());
    return gc;
  }
  void Tap(eng::Vec2 px) {
    Pointer(Type::Press, px);
    Pointer(Type::Release, px);
  }
  void TapVolume(const Game3BoardView& view, int v) {
    // Uses the volume's current position, so the tap still hits it on another screen size.
    const eng::Vec3 p = view.GetVolume(v)->Owner().Position();
    Tap(Screen({p.x, p.y}));
  }
  static std::vector<std::string> Sprites(const VolumeObject& v) {
    std::vector<std::string> out;
    // A tile object that has been destroyed while still listed becomes "gone", which fails the
    // comparison with a readable message instead of dereferencing null.
    for (const auto& t : v.numItems) out.push_back(t.get() ? t->sr()->SpriteName() : "gone");
    return out;
  }
  static std::vector<std::string> Sprites(const Game3Volume& v) {
    std::vector<std::string> out;
    // Goes through the same colour-to-sprite mapping as the tiles, so the result can be compared
    // directly with the view's list, order included.
    for (const NumData& d : v.numItems) out.push_back(NumItem::ColorSprite(d.color));
    return out;
  }
};

// Ten tiles of `number` in the first volume, the other ordinary ones empty.
Game3SaveData TenOf(int number) {
  Game3SaveData record;
  // Volumes 0 to 3 are open, 4 to 8 closed, and 9 to 11 closed with isAdlock set. The last 0 is
  // adUnlockRound.
  for (int v = 0; v < 12; ++v) record.volumeSaveDatas.push_back({{}, v >= 4, v >= 9, 0});
  record.volumeSaveDatas[0].numDatas = Tiles(number, 10);
  return record;
}

TEST_F(Game3SceneTest, AFreshBoardIsDealtShownAndStored) {
  GameControl3* gc = Play();
  ASSERT_NE(gc, nullptr);
  // Lets the deal's animation finish, since the slot positions below are only reached once the
  // tiles have landed.
  RunSeconds(1.5f);
  const Game3Board& board = *gc->Board();
  ASSERT_EQ(gc->VolumeObjects().size(), 12u);
  int dealt = 0;
  for (int v = 0; v < 12; ++v) {
    SCOPED_TRACE(v);
    const VolumeObject& vo = *gc->GetVolume(v);
    EXPECT_EQ(Sprites(vo), Sprites(board.Volume(v))) << "the view shows the rules' tiles, in order";
    EXPECT_EQ(Active(vo.child("Unlock")), board.Volume(v).islock);
    EXPECT_EQ(board.Volume(v).islock, v >= 4) << "four ordinary volumes, the rest closed";
    for (size_t t = 0; t < vo.numItems.size(); ++t)
      EXPECT_NEAR(vo.numItems[t]->Owner().LocalPosition().y, vo.SlotPos(static_cast<int>(t)).y, 1e-4)
          << "landed in its slot";
    dealt += board.Volume(v).GetCurNumItemCount();
  }
  // The batch size depends on the free places: four open volumes of ten make 40.
  EXPECT_EQ(dealt, BatchSize(40));
  EXPECT_EQ(GamePrefs::Instance().Game3SaveData(), Game3SaveDataToJson(board.Record()));
}

TEST_F(Game3SceneTest, EveryVolumeLiftedByTheSelectionStandsClearOfTheBarsOnTwoPhones) {
  struct Phone {
    int w, h;
    float safeTop, safeBottom;
  };
  for (const Phone& phone : {Phone{1080, 1920, 0, 0}, Phone{1080, 2400, 110, 60}}) {
    SCOPED_TRACE(std::to_string(phone.w) + "x" + std::to_string(phone.h));
    // The controller, screen and rectangles are fetched anew after each Start, because they are
    // measured for that phone's size and safe area.
    Start(phone.w, phone.h, phone.safeTop, phone.safeBottom);
    GameControl3* gc = Play();
    ASSERT_NE(gc, nullptr);
    UIGame3& ui = UIMgr::GetUI<UIGame3>();
    ASSERT_TRUE(ui.IsShow());
    const eng::Rect bar = ui.Find<eng::RectTransform>("Root/LevelsFillImg")->ScreenRect();
    const eng::Rect deal = ui.Find<eng::RectTransform>("Root/LicensingBt")->ScreenRect();
    const float lift = VolumeObject::kSelectScale;
    for (int v = 0; v < 12; ++v) {
      const eng::Vec3 c = gc->GetVolume(v)->Owner().Position();
      // 0.58 and 0.9 serve as the half width and half height in world units, enlarged by the
      // selection scale. World y grows upwards and screen y downwards, so `top` is the upper left
      // corner with the smaller y, and `bottom` the lower right.
      const eng::Vec2 top = Screen({c.x - 0.58f * lift, c.y + 0.9f * lift});
      const eng::Vec2 bottom = Screen({c.x + 0.58f * lift, c.y - 0.9f * lift});
      EXPECT_GT(top.y, bar.y + bar.h + 20) << v;
      EXPECT_LT(bottom.y, deal.y - 20) << v;
      EXPECT_GT(top.x, 0);
      EXPECT_LT(bottom.x, phone.w);
      EXPECT_GT(bottom.x - top.x, 190) << "a volume a finger can hit";
    }
  }
}

TEST_F(Game3SceneTest, TapsMoveTheTopRunAndAMergeAnimatesLightsTheBarAndLetsTheNextVolumeOpen) {
  Game3SaveData record = TenOf(4);
  // Listed bottom to top: 1, 2, 2. The top run is the two 2s, so the move must carry exactly those
  // and leave the 1 behind.
  record.volumeSaveDatas[1].numDatas = {NumData{0}, NumData{1}, NumData{1}};
  GameControl3* gc = Play(&record);
  ASSERT_NE(gc, nullptr);
  Game3Board& board = *gc->Board();
  RunSeconds(1.5f);
  VolumeObject& full = *gc->GetVolume(0);
  EXPECT_TRUE(Active(full.child("Hint"))) << "ready once its tiles have landed";

  // The selection lifts the volume and frames its top run; the move carries it over.
  TapVolume(*gc, 1);
  RunSeconds(0.25f);
  EXPECT_NEAR(gc->GetVolume(1)->Owner().LocalScale().x, VolumeObject::kSelectScale, 1e-3);
  EXPECT_TRUE(Active(gc->GetVolume(1)->child("RunSelect")));
  TapVolume(*gc, 2);
  RunSeconds(0.6f);
  EXPECT_NEAR(gc->GetVolume(1)->Owner().LocalScale().x, 1.f, 1e-3);
  EXPECT_EQ(Sprites(*gc->GetVolume(1)), Sprites(board.Volume(1)));
  EXPECT_EQ(Sprites(*gc->GetVolume(2)), (std::vector<std::string>{"Game3/NumItem2", "Game3/NumItem2"}));

  // The merge: the ten tiles go one by one, taps on the volume wait, two 5s land at the top.
  UIMgr::GetUI<UIGame3>().MergeBt();
  // Checked without running a frame: the rules mark the volume busy as soon as the merge is asked
  // for, not when the animation starts to show.
  EXPECT_TRUE(board.Volume(0).isAnim);
  RunSeconds(0.2f);
  int left = 0;
  // Counts the tile objects still under the volume rather than numItems. Ten old tiles and two new
  // ones would make 12, so a count between 2 and 12 shows a merge caught midway.
  for (const eng::ObjectRef& c : full.Owner().Children())
    left += c.get() && c->GetComponent<NumItem>() != nullptr;
  EXPECT_GT(left, 2) << "still vanishing";
  EXPECT_LT(left, 12);
  RunSeconds(1.2f);
  EXPECT_FALSE(board.Volume(0).isAnim);
  EXPECT_EQ(Sprites(full), (std::vector<std::string>{"Game3/NumItem5", "Game3/NumItem5"}));
  EXPECT_NEAR(full.numItems[1]->Owner().LocalPosition().y, full.SlotPos(1).y, 1e-4);
  // 5 is new: the bar's first point lights, and the volumes at 4 and 5 pulse until tapped.
  const auto& points = UIMgr::GetUI<UIGame3>().LevelItems();
  EXPECT_TRUE(points[0].IsUnlock());
  EXPECT_FALSE(points[1].IsUnlock());
  EXPECT_TRUE(gc->GetVolume(4)->Pulsing());
  EXPECT_TRUE(gc->GetVolume(5)->Pulsing());
  EXPECT_FALSE(gc->GetVolume(6)->Pulsing());
  // Opens volume 5 while 4 is still closed, so the pulsing volumes need not be opened in order.
  TapVolume(*gc, 5);
  RunSeconds(0.3f);
  EXPECT_FALSE(board.Volume(5).islock);
  EXPECT_FALSE(Active(gc->GetVolume(5)->child("Unlock")));
  EXPECT_FALSE(gc->GetVolume(5)->Pulsing());
}

TEST_F(Game3SceneTest, ReachingTenOpensTheGiftOnceAndItsCoinsShowAtOnce) {
  GamePrefs& prefs = GamePrefs::Instance();
  prefs.SetCoinCount(120);
  // Ten 9s merge into 10s, the number that brings the gift.
  Game3SaveData record = TenOf(9);
  GameControl3* gc = Play(&record);
  ASSERT_NE(gc, nullptr);
  RunSeconds(1.5f);
  UIMgr::GetUI<UIGame3>().MergeBt();
  UIGiftGame3& gift = UIMgr::GetUI<UIGiftGame3>();
  EXPECT_TRUE(gift.IsShow());
  EXPECT_EQ(prefs.Game3RewardCount(), 1);
  // Read before the gift is collected: leaving the game at this point must not offer it a second
  // time.
  EXPECT_TRUE((*prefs.Game3SaveData())["isGetGift"].get<bool>()) << "the gift is stored with the board";
  RunSeconds(0.6f);
  gift.GetBt();
  EXPECT_FALSE(gift.IsShow());
  // The 120 coins set at the start plus a gift of 5000.
  EXPECT_EQ(prefs.CoinCount(), 5120);
  // No frame runs between collecting and this check, so the label has to be updated by the
  // collecting call itself.
  EXPECT_EQ(UIMgr::GetUI<UIGame3>().Find<eng::Label>("Root/Coin/Text")->Text(), "5120");
  EXPECT_TRUE(UIMgr::GetUI<UIGame3>().LevelItems()[4].IsUnlock());
}

TEST_F(Game3SceneTest, TheTutorialDealsOnlyOnesThenMoveAndMergeFinishItAndGame3Follows) {
  GamePrefs& prefs = GamePrefs::Instance();
  ASSERT_TRUE(engine->Scenes().LoadSceneNow("Game3Guide"));
  Run(2);
  GameControl3Guide* gc = GameControl3Guide::Instance();
  ASSERT_TRUE(gc && gc->Board());
  UIGame3Guide& ui = UIMgr::GetUI<UIGame3Guide>();
  EXPECT_TRUE(Active(ui.Find("Root/Tip/Step1")));
  // The deal and merge buttons are objects in the world, not UI elements, so they are found by
  // path and tapped at their projected position.
  auto tapObj = [&](const char* name) {
    const eng::Vec3 p = engine->GetWorld().FindByPath(name)->Position();
    Tap(Screen({p.x, p.y}));
  };
  tapObj("MergeObj");
  EXPECT_EQ(gc->GuideStep(), 1) << "merge waits for its step";
  tapObj("DealObj");
  EXPECT_EQ(gc->GuideStep(), 2);
  EXPECT_TRUE(Active(ui.Find("Root/Tip/Step2")));
  EXPECT_FALSE(Active(ui.Find("Root/Tip/Step1")));
  RunSeconds(1.5f);
  Game3GuideBoard& board = *gc->Board();
  int dealt = 0;
  for (int v = 0; v < board.VolumeCount(); ++v)
    for (const NumData& d : board.Volume(v).numItems) {
      EXPECT_EQ(d.color, 0);
      ++dealt;
    }
  EXPECT_EQ(dealt, 10);
  // Gather every tile onto the fullest volume.
  int most = 0;
  // Starts from volume 0 and replaces it only for a strictly larger count, so a tie keeps the
  // lower index.
  for (int v = 1; v < 3; ++v)
    if (board.Volume(v).GetCurNumItemCount() > board.Volume(most).GetCurNumItemCount()) most = v;
  for (int v = 0; v < 3; ++v) {
    if (v == most || board.Volume(v).GetCurNumItemCount() == 0) continue;
    TapVolume(*gc, v);
    TapVolume(*gc, most);
    // Lets each move's animation end before the next pair of taps.
    RunSeconds(0.8f);
  }
  EXPECT_EQ(gc->GuideStep(), 3);
  EXPECT_TRUE(Active(ui.Find("Root/Tip/Step3")));
  // A merge needs a full volume of ten equal tiles. This also proves that no tile was left in a
  // volume the loop did not visit.
  ASSERT_EQ(board.Volume(most).GetCurNumItemCount(), 10);
  tapObj("MergeObj");
  EXPECT_EQ(gc->GuideStep(), 4);
  EXPECT_TRUE(prefs.GameGuide3());
  // Waits up to 180 frames for the scene change and stops as soon as it happens. The check after
  // the loop is what reports a timeout.
  for (int i = 0; i < 180 && engine->GetWorld().ActiveSceneName() != "Game3"; i++) Run();
  EXPECT_EQ(engine->GetWorld().ActiveSceneName(), "Game3");
  Run(2);
  // The tutorial's screen must close on its own when Game 3 takes over, or it would stay on top of
  // the new scene's screen.
  EXPECT_FALSE(ui.IsShow());
  EXPECT_TRUE(UIMgr::GetUI<UIGame3>().IsShow());
}

}  // namespace
}  // namespace Game
