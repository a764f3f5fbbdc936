// The home screen's level lists through their shipped templates on a headless engine: one list in
// a page of a small paged area, presses through the pointer and the buttons, adverts through a
// scripted host, scrolling through the list's scroll view.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/appface/app_face.h"
#include "common/appface/asset_files.h"
#include "common/components/components.h"
#include "engine/core/process_resets.h"
#include "engine/host/scripted_host.h"
#include "engine/runtime/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "framework/res/res_mgr.h"
#include "framework/ui/ui_mgr.h"
#include "game/appface/app_face_mgr.h"
#include "game/platform/platform_to_game.h"
#include "game/prefs/game_prefs.h"
#include "game/shell/game_mgr.h"
#include "game/ui/lists/ui_scr_panel.h"
#include "game/ui/side/side_screens.h"
#include "game/ui/views/level_scroll_view.h"
#include "game/ui/views/nested_scroll_rect.h"
#include "game/ui/views/views.h"
#include "platform/ads/ad_mgr.h"
#include "platform/appface/app_face.h"
#include "platform/bridge/game_to_platform.h"
#include "polygon/appface/app_face.h"
#include "tests/engine/store/temp_dir.h"
#include "tests/support/headless_engine.h"
#include "tests/support/scripted_engine.h"

namespace Game {
namespace {

// Half the canvas size in pixels: the canvas scales by width, and frames draw four times faster.
constexpr float kW = 540, kH = 960;

// Runs real list objects on a headless engine with the shipped content. A test writes progress
// through prefs, builds a list with Make(), shows it, runs frames and then reads the buttons.
// Level starts land in started and rating requests in ratesOpened, so no real screen opens for
// either.
class LevelListsTest : public ::testing::Test {
 public:  // the case tables build lists through the fixture
  void SetUp() override {
    engine = eng::test::StartHeadless(
        static_cast<int>(kW), static_cast<int>(kH),
        [&](eng::EngineConfig& config) { eng::test::UseShippedContent(config, dir.Path().string()); });
    ASSERT_TRUE(engine);
    host = eng::test::InstallScriptedHost(*engine);
    eng::ComponentRegistry& registry = engine->GetWorld().Registry();
    ZarResFrame::RegisterUIComponents(registry);
    Common::RegisterComponents(registry);
    RegisterViewComponents(registry);
    // The reset comes before AppFaceMgr::Init() and the two singletons, so that they are set up on
    // clean process-wide state and are not cleared again by it.
    eng::ResetProcessState();
    Common::AssetFiles::SetPackagedRoot(std::string(PUZZLES_BINARY_DIR) + "/content/Resources");
    AppFaceMgr::Init();
    ASSERT_NE(PlatformToGame::Instance(), nullptr);
    ASSERT_NE(ZarResFrame::UIMgr::EnsureInstance(), nullptr);
    prefs = std::make_unique<GamePrefs>(&engine->Store());
    // This hook is shared by the whole process and captures the fixture; TearDown() must replace
    // it, or a later call would reach a destroyed test.
    UIScrPanelBase::OpenRate() = [this] { ++ratesOpened; };
    BuildPage();
  }
  // The lists go first because they use the engine's objects and the preferences. Process state is
  // reset once while the engine still exists and once more after it is gone.
  void TearDown() override {
    lists.clear();
    UIScrPanelBase::OpenRate() = [] { UIRateUs::NewOpen(); };
    eng::ResetProcessState();
    engine.reset();
    eng::ResetProcessState();
  }

  eng::GameObject* Ui(const std::string& name, eng::GameObject* parent) {
    eng::GameObject* o = engine->GetWorld().Create(name, parent);
    o->AddComponent<eng::RectTransform>()->SetAnchors({0, 0}, {1, 1});
    return o;
  }
  // "ScrollLR" (paged area) / "Layou" / "Panel1": the page the list lives in, below a 200-unit
  // top bar and above a 200-unit bottom bar as on the home screen.
  void BuildPage() {
    eng::GameObject* canvas = engine->GetWorld().Create("Canvas");
    // The reference width of 1080 on a 540-pixel screen gives a scale of 0.5, so the 200-unit bars
    // take 100 pixels each.
    canvas->AddComponent<eng::Canvas>()->SetReferenceResolution({1080, 1920});
    eng::GameObject* pages = Ui("ScrollLR", canvas);
    pages->AddComponent<eng::Image>()->SetColor(eng::Color::Clear());
    eng::GameObject* layou = Ui("Layou", pages);
    auto* outer = pages->AddComponent<eng::ScrollRect>();
    outer->SetContent(layou->GetComponent<eng::RectTransform>());
    outer->SetVertical(false);
    paging = pages->AddComponent<LevelScrollView>();
    paging->SetTotalPanel(1);
    paging->SetInitPanel(0);
    page = Ui("Panel1", layou);
    page->GetComponent<eng::RectTransform>()->SetOffsetMin({0, 200});
    page->GetComponent<eng::RectTransform>()->SetOffsetMax({0, -200});
    Frames(2);
  }

  // The list is owned by lists, so the returned reference holds until lists.clear(); adding
  // another list does not move it. The frame lets the new objects be set up before the test reads
  // them.
  template <class List>
  List& Make() {
    auto list = std::make_unique<List>(
        *page, [this](int level) { started.push_back(level); }, prefs.get());
    List& ref = *list;
    lists.push_back(std::move(list));
    Frames(1);
    return ref;
  }

  void Frames(int n) {
    for (int i = 0; i < n; i++) engine->Frame();
  }
  // Counts 60 frames to the second, and the added 0.5 rounds to the nearest frame: 0.7 s is 42
  // frames.
  void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }

  // The copy showing panel k, or null.
  static LevelPanelBase* Showing(UIScrPanelBase& list, int k) {
    for (int i = 0; i < 2; ++i) {
      LevelPanelBase* p = list.PanelCopy(i);
      // Both conditions are needed: a copy that is switched off may still carry the number of the
      // panel it showed before.
      if (p && p->Num() == k && p->Root()->ActiveSelf()) return p;
    }
    return nullptr;
  }
  // Looks through both copies and returns null when neither holds the level, or when the list has
  // the other panel type and the cast fails. The two copies are refilled as the list scrolls, so
  // look a level up again after scrolling instead of keeping the pointer.
  static LevelItem* Item1(UIScrPanelBase& list, int level) {
    for (int i = 0; i < 2; ++i)
      if (auto* p = dynamic_cast<LevelPanelItem*>(list.PanelCopy(i)))
        if (LevelItem* item = p->ItemOf(level)) return item;
    return nullptr;
  }
  static LevelItem2* Item2(UIScrPanelBase& list, int level) {
    for (int i = 0; i < 2; ++i)
      if (auto* p = dynamic_cast<LevelPanelItem2*>(list.PanelCopy(i)))
        if (LevelItem2* item = p->ItemOf(level)) return item;
    return nullptr;
  }
  // Whether the whole button lies inside the list's visible window on screen.
  static bool InView(UIScrPanelBase& list, eng::GameObject* button) {
    if (!button) return false;
    const eng::Rect b = button->GetComponent<eng::RectTransform>()->ScreenRect();
    const eng::Rect v = list.GetScrollRect()->Viewport()->ScreenRect();
    // Half a pixel of slack on each side absorbs rounding in the scaled layout.
    return b.x >= v.x - 0.5f && b.y >= v.y - 0.5f && b.x + b.w <= v.x + v.w + 0.5f &&
           b.y + b.h <= v.y + v.h + 0.5f;
  }
  // Goes through the pointer and not Click(), so the hit test is covered too. Press and release
  // are handled in separate frames. A failed assertion here leaves Tap() but not the calling test.
  void Tap(eng::GameObject* o) {
    ASSERT_NE(o, nullptr);
    const eng::Rect r = o->GetComponent<eng::RectTransform>()->ScreenRect();
    const eng::Vec2 at{r.x + r.w / 2, r.y + r.h / 2};
    engine->GetPointer().Inject({eng::PointerEvent::Type::Press, at.x, at.y});
    engine->Frame();
    engine->GetPointer().Inject({eng::PointerEvent::Type::Release, at.x, at.y});
    engine->Frame();
  }
  // Three stars on each of levels first … last.
  void Stars3(int first, int last) {
    for (int n = first; n <= last; ++n) prefs->LevelStar1(n, true, 3);
  }

  // Declared before the engine and therefore destroyed after it, since the engine's content setup
  // is given this folder.
  eng::test::TempDir dir;
  std::unique_ptr<eng::Engine> engine;
  eng::ScriptedHost* host = nullptr;
  std::unique_ptr<GamePrefs> prefs;
  eng::GameObject* page = nullptr;
  LevelScrollView* paging = nullptr;
  std::vector<std::unique_ptr<UIScrPanelBase>> lists;
  std::vector<int> started;
  int ratesOpened = 0;
};

// The 18 panels exist as height alone: the layout is as tall as the whole list, while two copies
// made from the template stand in for the panels. The second list is 38 panels high plus 200
// units.
TEST_F(LevelListsTest, BuildsTwoPanelCopiesUnderThePageWiredToThePages) {
  UIScrPanel1& list = Make<UIScrPanel1>();
  ASSERT_TRUE(list.IsBuilt());
  EXPECT_EQ(list.Root()->Parent(), page);
  EXPECT_EQ(list.Root()->GetComponent<eng::RectTransform>()->Size(),
            page->GetComponent<eng::RectTransform>()->Size())
      << "stretched to the page";
  auto* nested = dynamic_cast<NestedScrollRect*>(list.GetScrollRect());
  ASSERT_NE(nested, nullptr);
  EXPECT_EQ(nested->AnotherLevelScrollView(), paging);
  EXPECT_EQ(list.Root()->Find("ScrollRect/Layout/LevelPanelItem"), nullptr) << "the template is gone";
  EXPECT_FLOAT_EQ(list.TotalHeight(), list.PanelHeight() * 18);
  EXPECT_FLOAT_EQ(list.Layout()->Size().y, list.TotalHeight());
  EXPECT_NE(Showing(list, 0), nullptr);
  EXPECT_NE(Showing(list, 1), nullptr);

  UIScrPanel2& list2 = Make<UIScrPanel2>();
  ASSERT_TRUE(list2.IsBuilt());
  EXPECT_FLOAT_EQ(list2.Layout()->Size().y, list2.PanelHeight() * 38 + 200)
      << "836 levels, 22 a panel, 200 below";
  EXPECT_EQ(list2.PanelCopy(0)->GetCount(), 22);
}

// The same 48-star rule as in the model, seen on real buttons: 16 levels with 3 stars open panel 1
// and fill half of panel 2's bar.
TEST_F(LevelListsTest, Game1PanelsOpenEvery48Stars) {
  struct Case {
    int starredLevels;  // levels 1..n hold three stars
    int panel;
    bool locked;
    std::string bar;
    std::string titleHas;
  };
  const Case cases[] = {
      {0, 0, false, "", ""},
      {0, 1, true, "0/48", "<size=45>48</size>"},
      {16, 1, false, "", ""},
      {16, 2, true, "48/96", "<size=45>96</size>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("stars on 1.." + std::to_string(c.starredLevels) + ", panel " + std::to_string(c.panel));
    lists.clear();
    Frames(1);
    // Clears the stars of the previous case by writing 0 to all 324 levels. The new GamePrefs then
    // starts from the stored values and not from what the old one held in memory.
    for (int n = 1; n <= 324; ++n) prefs->LevelStar1(n, true, 0);
    prefs = std::make_unique<GamePrefs>(&engine->Store());
    Stars3(1, c.starredLevels);
    UIScrPanel1& list = Make<UIScrPanel1>();
    // Jumps without animation to the first level of the panel, so that a copy shows it by the time
    // it is looked up.
    list.ToLevel(18 * c.panel + 1, false);
    list.Show(false);
    Frames(1);
    auto* panel = dynamic_cast<LevelPanelItem*>(Showing(list, c.panel));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->LineShown(), c.panel > 0);
    EXPECT_EQ(panel->BarShown(), c.locked);
    EXPECT_EQ(panel->BarText(), c.bar);
    if (c.titleHas.empty()) {
      EXPECT_EQ(panel->TitleText(), "");
    } else {
      EXPECT_NE(panel->TitleText().find(c.titleHas), std::string::npos) << panel->TitleText();
      EXPECT_EQ(panel->TitleText().find("Null_"), std::string::npos);
    }
    LevelItem* first = panel->Item(0);
    EXPECT_EQ(first->GetLevel(), 18 * c.panel + 1);
    EXPECT_EQ(first->LockShown(), c.locked);
    EXPECT_EQ(first->IconSprite().empty(), c.locked) << "a locked button hides its icon";
    started.clear();
    first->Click();
    EXPECT_EQ(started, c.locked ? std::vector<int>{} : std::vector<int>{first->GetLevel()});
  }
}

// Level 2 has stars and keeps its icon white; level 3 has none and gets the tint. The sprite
// itself is checked as well as its name, since a name alone does not prove that the picture was
// found.
TEST_F(LevelListsTest, Game1ButtonShowsStarsTintAndAPictureEvenWithoutAnIcon) {
  prefs->LevelStar1(2, true, 2);
  UIScrPanel1& list = Make<UIScrPanel1>();
  list.Show(false);
  LevelItem* two = Item1(list, 2);
  LevelItem* three = Item1(list, 3);
  ASSERT_TRUE(two && three);
  EXPECT_EQ(two->StarsShown(), 2);
  EXPECT_EQ(two->IconColor(), eng::Color::White());
  EXPECT_EQ(three->StarsShown(), 0);
  EXPECT_EQ(three->IconColor(), LevelItem::unlockColor);
  EXPECT_FALSE(three->IconSprite().empty()) << "never an empty hole";
  auto* icon = three->Root()->Find("Icon")->GetComponent<eng::Image>();
  EXPECT_NE(icon->Sprite(), nullptr) << icon->SpriteName() << " resolves";
}

// The press goes to the host as a "PlayRewardedAd" call, and the level is unlocked by the
// "RewardAdSuccess" message that comes back, not by the press. In the first case no such message
// is sent, so the badge must stay.
TEST_F(LevelListsTest, AdvertBadgeGoesForGoodOnlyAfterAWatchedAdvert) {
  struct Case {
    const char* answer;
    bool watched;
  };
  for (const Case c : {Case{"0", false}, Case{"1", true}}) {
    SCOPED_TRACE(std::string("host answers ") + c.answer);
    lists.clear();
    Frames(1);
    // Writes the unlock flag back to false, so that both cases start with the advert still needed.
    prefs->PD_IsUnlockAd(24, true, false);
    Stars3(1, 16);  // panel 1 (levels 19..36, level 24 advert-locked in the shipped table) opens
    host->SetAnswer("PlayRewardedAd", c.answer);
    if (c.watched) host->ReplyOnCall("PlayRewardedAd", "RewardAdSuccess", "UnlockLevel", 0.f);
    UIScrPanel1& list = Make<UIScrPanel1>();
    list.Show(false);
    LevelItem* item = Item1(list, 24);
    // Level 24 is found without scrolling, because at the top of the list the copies hold panels 0
    // and 1, levels 1 to 36.
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->AdShown());
    started.clear();
    item->Click();
    Frames(3);
    EXPECT_EQ(host->LastArg("PlayRewardedAd"), "UnlockLevel");
    EXPECT_TRUE(started.empty()) << "the press asks for the advert, it starts nothing";
    EXPECT_EQ(Item1(list, 24)->AdShown(), !c.watched);
    EXPECT_EQ(prefs->PD_IsUnlockAd(24), c.watched);

    // The next showing (and the next run's list) keeps it; a press now starts the level.
    lists.clear();
    Frames(1);
    UIScrPanel1& again = Make<UIScrPanel1>();
    again.Show(false);
    EXPECT_EQ(Item1(again, 24)->AdShown(), !c.watched);
    // The host's count keeps growing over both cases, so the check compares with the count just
    // before this press: one more call while the level is still locked, none once it is unlocked.
    const size_t asked = host->CallCount("PlayRewardedAd");
    Item1(again, 24)->Click();
    Frames(2);
    EXPECT_EQ(started, c.watched ? std::vector<int>{24} : std::vector<int>{});
    EXPECT_EQ(host->CallCount("PlayRewardedAd"), asked + (c.watched ? 0 : 1));
  }
}

// Three lists with the same look but separate keys, so one case's progress does not show up in the
// next and needs no clearing. In each, 10 passed levels make 11 the current one.
TEST_F(LevelListsTest, OtherListsShowPassedCurrentAndLockedLevels) {
  struct Case {
    const char* name;
    std::function<void(GamePrefs&)> progress;  // 10 levels passed, level 3 with 2 stars
    std::function<std::unique_ptr<UIScrPanelBase>(LevelListsTest&)> make;
  };
  const Case cases[] = {
      {"Game 2",
       [](GamePrefs& p) {
         p.SetPassLevel2(10);
         p.LevelStar2(3, true, 2);
       },
       [](LevelListsTest& t) -> std::unique_ptr<UIScrPanelBase> {
         return std::make_unique<UIScrPanel2>(
             *t.page, [&t](int l) { t.started.push_back(l); }, t.prefs.get());
       }},
      {"Game 4",
       [](GamePrefs& p) {
         p.SetPassLevel3(10);
         p.LevelStar3(3, true, 2);
       },
       [](LevelListsTest& t) -> std::unique_ptr<UIScrPanelBase> {
         return std::make_unique<UIScrPanel3>(
             *t.page, [&t](int l) { t.started.push_back(l); }, t.prefs.get());
       }},
      {"conquest",
       [](GamePrefs& p) {
         p.SetPassLevel_Conquest(10);
         p.LevelStar_Conquest(3, true, 2);
       },
       [](LevelListsTest& t) -> std::unique_ptr<UIScrPanelBase> {
         return std::make_unique<UIScrPanel4>(
             *t.page, [&t](int l) { t.started.push_back(l); }, t.prefs.get());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lists.clear();
    Frames(1);
    c.progress(*prefs);
    lists.push_back(c.make(*this));
    UIScrPanelBase& list = *lists.back();
    Frames(1);
    list.Show(false);
    for (int n = 1; n <= 10; ++n) EXPECT_EQ(Item2(list, n)->IconName(), "LevelPass") << n;
    EXPECT_EQ(Item2(list, 3)->StarsShown(), 2);
    EXPECT_EQ(Item2(list, 3)->NumberText(), "3");
    EXPECT_EQ(Item2(list, 11)->IconName(), "LevelCur");
    EXPECT_EQ(Item2(list, 11)->StarsShown(), 0);
    EXPECT_EQ(Item2(list, 11)->NumberText(), "11");
    // 22 and 44 are the last buttons of the first two panels, so both copies are checked to their
    // end.
    for (int n : {12, 22, 44}) {
      ASSERT_NE(Item2(list, n), nullptr) << n;
      EXPECT_EQ(Item2(list, n)->IconName(), "LevelNo") << n;
      EXPECT_EQ(Item2(list, n)->NumberText(), "") << n;
    }
    auto* icon = Item2(list, 11)->Root()->Find("Icon")->GetComponent<eng::Image>();
    EXPECT_NE(icon->Sprite(), nullptr) << "the Level2 atlas is shipped";
    started.clear();
    // Level 12 is locked and must leave no entry; the current level 11 and the passed level 4 are
    // recorded in the order clicked.
    Item2(list, 12)->Click();
    Item2(list, 11)->Click();
    Item2(list, 4)->Click();
    EXPECT_EQ(started, (std::vector<int>{11, 4}));
  }
}

// With 10 passed, the tap on level 6 starts it and the tap on level 13 does nothing. In the Game 1
// list level 5 starts without stars, because panel 0 is open from the beginning.
TEST_F(LevelListsTest, AFingerTapOnAnOpenButtonStartsItsLevel) {
  prefs->SetPassLevel2(10);
  UIScrPanel2& list2 = Make<UIScrPanel2>();
  list2.Show(false);
  Frames(2);
  Tap(Item2(list2, 6)->Root());
  Tap(Item2(list2, 13)->Root());
  EXPECT_EQ(started, std::vector<int>{6});

  lists.clear();
  started.clear();
  Frames(1);
  UIScrPanel1& list1 = Make<UIScrPanel1>();
  list1.Show(false);
  Frames(2);
  Tap(Item1(list1, 5)->Root());
  EXPECT_EQ(started, std::vector<int>{5});
}

// Game 1 scrolls there with an animation, the other list jumps. A pending GameMgr::toLevel of 640
// is taken before the next level, 401, and is back at 0 after the showing, so that it works once.
TEST_F(LevelListsTest, FirstShowingBringsThePlayersPlaceIntoView) {
  struct Case {
    const char* name;
    bool game1;
    int highestStarred;  // Game 1: the highest starred level; others: GameMgr::toLevel
    int passed;          // others: levels passed
    int target;
    bool animated;
  };
  const Case cases[] = {
      {"Game 1, 300 starred", true, 300, 0, 301, true},
      {"Game 1, 323 starred", true, 323, 0, 323, true},
      {"Game 1, nothing", true, 0, 0, 1, true},
      {"Game 2, passed 400", false, 0, 400, 401, false},
      {"Game 2, toLevel 640", false, 640, 400, 640, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lists.clear();
    Frames(1);
    // 300 and 323 are the levels earlier cases may have starred; left alone, 323 would still be
    // the highest in the case with nothing starred.
    for (int n : {300, 323}) prefs->LevelStar1(n, true, 0);
    prefs = std::make_unique<GamePrefs>(&engine->Store());
    if (c.game1 && c.highestStarred > 0) prefs->LevelStar1(c.highestStarred, true, 1);
    prefs->SetPassLevel2(c.passed);
    GameMgr::toLevel = c.game1 ? 0 : c.highestStarred;
    UIScrPanelBase* list =
        c.game1 ? static_cast<UIScrPanelBase*>(&Make<UIScrPanel1>()) : &Make<UIScrPanel2>();
    list->Show(true);
    EXPECT_EQ(list->IsMoving(), c.animated);
    EXPECT_EQ(GameMgr::toLevel, 0);
    Seconds(0.7f);
    EXPECT_FALSE(list->IsMoving());
    // Looked up after the scroll has ended, since before that the copies may hold other panels and
    // the result would be null.
    eng::GameObject* button = c.game1 ? (Item1(*list, c.target) ? Item1(*list, c.target)->Root() : nullptr)
                                      : (Item2(*list, c.target) ? Item2(*list, c.target)->Root() : nullptr);
    ASSERT_NE(button, nullptr) << "a copy shows the target's panel";
    EXPECT_TRUE(InView(*list, button));
  }
}

// After Down() the 40 further frames would carry a scroll that was still running well away from
// the noted position, so an unchanged value shows that it stopped and did not just report so.
TEST_F(LevelListsTest, DownStopsARunningScrollWhereItIs) {
  UIScrPanel1& list = Make<UIScrPanel1>();
  list.ToLevel(200, true);
  Frames(5);
  ASSERT_TRUE(list.IsMoving());
  const float at = list.GetScrollRect()->VerticalNormalizedPosition();
  EXPECT_LT(at, 1.f) << "it has begun to move";
  list.Down();
  EXPECT_FALSE(list.IsMoving());
  Frames(40);
  EXPECT_NEAR(list.GetScrollRect()->VerticalNormalizedPosition(), at, 1e-4f);
}

// Scrolls from top to bottom and checks at each step that the two copies are moved and refilled,
// not joined by new ones. Panel k must sit at -k panel heights and begin with level 18 * k + 1.
TEST_F(LevelListsTest, TwoPanelObjectsServeTheWholeList) {
  UIScrPanel1& list = Make<UIScrPanel1>();
  eng::GameObject* layout = &list.Layout()->Owner();
  const auto panelObjects = [&] {
    int n = 0;
    for (int i = 0; i < layout->ChildCount(); ++i)
      n += layout->Child(i)->Name().rfind("LevelPanelItem", 0) == 0;
    return n;
  };
  eng::ScrollRect* sr = list.GetScrollRect();
  // A step is a hundredth of a range shorter than 18 panels, so less than a fifth of a panel, and
  // no panel is skipped. Repeated subtraction may end just below 0; the slack in the condition and
  // the max() make sure the very bottom is still tested.
  for (float v = 1.f; v >= -0.001f; v -= 0.01f) {
    sr->SetVerticalNormalizedPosition(std::max(v, 0.f));
    Frames(1);
    const int k = list.LastNum();
    ASSERT_GE(k, 0);
    LevelPanelBase* top = Showing(list, k);
    ASSERT_NE(top, nullptr) << "v " << v;
    EXPECT_EQ(top, list.PanelCopy(k % 2)) << "even panels in copy 0, odd in copy 1";
    EXPECT_FLOAT_EQ(top->Root()->GetComponent<eng::RectTransform>()->AnchoredPosition().y,
                    -list.PanelHeight() * k);
    EXPECT_EQ(dynamic_cast<LevelPanelItem*>(top)->Item(0)->GetLevel(), 18 * k + 1);
    if (k < 17) {
      EXPECT_NE(Showing(list, k + 1), nullptr) << "the panel below is there too";
    }
  }
  EXPECT_EQ(list.LastNum(), 17) << "scrolled to the end";
  EXPECT_NE(Item1(list, 324), nullptr);
  EXPECT_EQ(panelObjects(), 2);
}

TEST_F(LevelListsTest, AWinIsCelebratedOnceAndScrollsOn) {
  // Game 1: level 5 won with 3 stars, 15 stars in all (a rating total).
  Stars3(1, 5);
  prefs->SetChooseLevel(5);
  // Both the mode and the win flag must be set before Show(), since a list celebrates a win of its
  // own mode only.
  GameMgr::mainGameType = MainGameType::Game1;
  GameMgr::isWin = true;
  UIScrPanel1& list = Make<UIScrPanel1>();
  list.Show(false);
  EXPECT_FALSE(GameMgr::isWin);
  EXPECT_EQ(ratesOpened, 1);
  eng::GameObject* star = Item1(list, 5)->Root()->Find("Stars/Star3");
  // The stars begin to grow at 0.5 s, so 0.55 s, or 33 frames, catches them partly grown. The next
  // 30 frames reach 1.05 s, just past the one-second wait before the list scrolls on.
  Seconds(0.55f);
  EXPECT_GT(star->LocalScale().x, 0.f);
  EXPECT_LT(star->LocalScale().x, 1.f) << "the stars grow after half a second";
  EXPECT_FALSE(list.IsMoving());
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(star->LocalScale().x, 1.f);
  EXPECT_TRUE(list.IsMoving()) << "a second later the list moves on";
  list.Show(false);
  EXPECT_EQ(ratesOpened, 1) << "celebrated once";

  // Game 2: level 7 won for the first time; the hint animation at once, the win 0.5 s later.
  lists.clear();
  Frames(1);
  prefs->SetPassLevel2(7);
  prefs->SetChooseLevel2(7);
  GameMgr::mainGameType = MainGameType::Game2;
  GameMgr::isWin = true;
  UIScrPanel2& list2 = Make<UIScrPanel2>();
  list2.Show(false);
  EXPECT_FALSE(GameMgr::isWin);
  EXPECT_EQ(Item2(list2, 7)->LastAnim(), "Level2WinHint");
  Seconds(0.6f);
  EXPECT_EQ(Item2(list2, 7)->LastAnim(), "Level2Win");
  // The count is still the one from the Game 1 win, so the second celebration has opened no
  // rating.
  EXPECT_EQ(ratesOpened, 1) << "7 passed is no rating total";
  EXPECT_TRUE(prefs->LevelStar2IsWin(7));
}

// Covers both orders of destruction: first the list goes while its objects and a running scroll
// are still there, then the objects go while the list lives on.
TEST_F(LevelListsTest, AListOutlivedByItsObjectsOrOutlivingThemIsSafe) {
  UIScrPanel1& list = Make<UIScrPanel1>();
  LevelItem* item = Item1(list, 3);
  eng::GameObject* button = item->Root();
  list.ToLevel(100, true);
  auto* bt = button->GetComponent<eng::Button>();
  lists.clear();  // the list goes first: its scroll listener, tweens and buttons let go
  // Clicked before the next frame, while the button's object still exists. Its list is gone, so a
  // handler left behind would call into freed memory.
  bt->OnClick().Invoke();
  EXPECT_TRUE(started.empty());
  // Longer than the first showing's scroll takes in the tests above, so a tween that had kept hold
  // of the list would have run here.
  Frames(40);
  EXPECT_EQ(page->ChildCount(), 0) << "its objects went with it";

  UIScrPanel1& second = Make<UIScrPanel1>();
  engine->GetWorld().Destroy(second.Root());  // the objects go first
  Frames(2);
  // With its objects destroyed the list must let these calls pass without touching them; the test
  // has no values to compare and succeeds by getting to the end.
  second.Show(true);
  second.ToLevel(50, true);
  second.Down();
  Frames(2);
}

}  // namespace
}  // namespace Game
