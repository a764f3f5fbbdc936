/*
 * Checks that UIGameMgr runs screens separately from UIMgr, with its own canvas, camera, screen
 * lists, pool and language refresh, and that it ends with its scene while UIMgr lives on. The
 * probe screens count their callbacks, and a global counter tracks how many GameProbe objects
 * exist, which shows when a destroyed screen is really freed. Destruction takes effect at a later
 * frame, so the tests step the engine between destroying something and checking that it is gone.
 * ObjectRef handles stand in for raw pointers where a view may die in between.
 */
#include "framework/ui/ui_game_mgr.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "common/components/ui_text.h"
#include "engine/core/scene.h"
#include "tests/framework/ui/ui_fixture.h"

namespace ZarResFrame::test {
namespace {

// Calls received by one screen object; a fresh object starts again at zero, which tells a remade
// screen from a reopened one.
struct Counts {
  int init = 0, show = 0, update = 0;
};

// Constructions minus destructions of GameProbe. It is shared by the tests in this program, so
// each has to bring it back to 0, which TearDown checks.
int liveGameScreens = 0;

class GameProbe : public UIGameBase {
 public:
  // The class name serves as template name, view name and key in AllUI, so SetUp must put a
  // template called GameProbe.
  ZAR_UI_CLASS(GameProbe)
  GameProbe() { liveGameScreens++; }
  ~GameProbe() override { liveGameScreens--; }
  ZarResFrame::UILayer UILayer() const override { return ZarResFrame::UILayer::Middle; }
  void OnInit() override { n.init++; }
  void OnUpdate() override { n.update++; }
  Counts n;

 protected:
  void OnShow() override { n.show++; }
};

// Reporting the type Many makes OpenUI hand out a further object while one is showing, instead of
// returning the same one.
class GameMany : public UIGameBase, public IUI_Many {
 public:
  ZAR_UI_CLASS(GameMany)
  ZarResFrame::UIType UIType() const override { return ZarResFrame::UIType::Many; }
  void OnInit() override {}

 protected:
  void OnShow() override {}
};

// Derives from UIBase, so it belongs to UIMgr and serves as the screen that outlasts a scene
// change.
class ScreenProbe : public UIBase {
 public:
  ZAR_UI_CLASS(ScreenProbe)
  void OnInit() override {}

 protected:
  void OnShow() override {}
};

// A file that can't be opened yields an empty string rather than an error, so the caller has to
// check for that. Binary mode keeps the bytes as they are on disk.
std::string ReadContent(const std::string& path) {
  std::ifstream in(std::string(PUZZLES_SOURCE_DIR) + "/" + path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The game manager comes from the shipped template; the screen manager from the fixture's.
class GameMgrTest : public UiMgrTest {
 protected:
  // The base part comes first, because it creates the UI folder that Put writes to and the engine
  // that the game manager is built in.
  void SetUp() override {
    UiMgrTest::SetUp();
    const std::string root = ReadContent("content/ui/UIGameMgrRoot.prefab");
    ASSERT_FALSE(root.empty());
    Put("UIGameMgrRoot", root);
    for (const char* name : {"GameProbe", "GameMany", "ScreenProbe"}) Put(name, PopupTemplate(name));
    face_.texts = {{"Title", "Hello"}};
    ASSERT_NE(UIGameMgr::EnsureInstance(), nullptr);
  }
  // The count is read after the base has reset the engine, since that is what frees the screens
  // still open at the end of a test.
  void TearDown() override {
    UiMgrTest::TearDown();
    EXPECT_EQ(liveGameScreens, 0) << "every game screen is freed with its manager";
  }
  // Replaces the running scene with a generated one: "Next" becomes a scene of that name holding
  // one object, "Thing". The frame afterwards lets pending destruction finish, so callers can
  // check at once what survived.
  void ChangeScene() {
    engine_->Scenes().SetSource([](const std::string& name, std::string& file) -> std::optional<std::string> {
      file = name + ".json";
      return std::string(R"({"name":")") + name + R"(","objects":[{"name":"Thing"}]})";
    });
    ASSERT_TRUE(engine_->Scenes().LoadSceneNow("Next"));
    engine_->Frame();
  }
};

TEST_F(GameMgrTest, RunsItsOwnScreensOnItsOwnCanvas) {
  UIGameMgr* mgr = UIGameMgr::Instance();
  ASSERT_NE(mgr, nullptr);
  // The two managers are of different classes, so both are cast to their common base before the
  // addresses are compared.
  EXPECT_NE(static_cast<eng::Component*>(mgr), static_cast<eng::Component*>(UIMgr::Instance()));
  ASSERT_NE(UIGameMgr::GetCanvas(), nullptr);
  EXPECT_EQ(UIGameMgr::GetCanvas()->Owner().Name(), "UIGameCanvas");
  ASSERT_NE(UIGameMgr::GetCamera(), nullptr);
  EXPECT_EQ(&UIGameMgr::GetCamera()->Owner(), mgr->Owner().Find("UICamera"));
  EXPECT_NE(UIGameMgr::GetCamera(), UIMgr::GetCamera());
  EXPECT_NEAR(UIGameMgr::GetUiScaleFactor(), 0.1f, 1e-5) << "108 px wide for 1080 units";

  GameProbe& a = UIGameMgr::GetUI<GameProbe>();
  // Asking for a screen twice gives one object, and asking alone makes no view; that waits for
  // Open.
  EXPECT_EQ(&a, &UIGameMgr::GetUI<GameProbe>());
  EXPECT_EQ(a.game(), nullptr);
  a.Open();
  ASSERT_NE(a.game(), nullptr);
  EXPECT_EQ(a.game()->Name(), "GameProbe");
  EXPECT_EQ(a.game()->Parent(), UIGameMgr::LayerRoot(UILayer::Middle));
  EXPECT_EQ(a.game()->Parent()->Name(), "Middle");
  EXPECT_EQ(a.game()->Parent()->Parent(), &UIGameMgr::GetCanvas()->Owner());
  EXPECT_EQ(a.game()->Find("Root/TitleText")->GetComponent<Common::UIText>()->Text(), "Hello");
  EXPECT_EQ(UIGameMgr::AllUI().count("GameProbe"), 1u);
  EXPECT_TRUE(UIMgr::AllUI().empty()) << "the screen manager knows nothing of it";

  a.SetIsUpdate(true);
  // Six frames at 1/60 s, with one OnUpdate in each.
  Run(0.1f);
  EXPECT_EQ(a.n.update, 6) << "ticked by the game manager";
  face_.texts["Title"] = "Bonjour";
  // A refresh through UIMgr leaves this label on the old text, because the screen is listed with
  // the other manager.
  UIMgr::RefreshLanguage();
  EXPECT_EQ(a.game()->Find("Root/TitleText")->GetComponent<Common::UIText>()->Text(), "Hello");
  UIGameMgr::RefreshLanguage();
  EXPECT_EQ(a.game()->Find("Root/TitleText")->GetComponent<Common::UIText>()->Text(), "Bonjour");

  // A handle rather than a pointer: it can still be tested and compared after the view is
  // destroyed, when a pointer would dangle.
  eng::ObjectRef view = a.game()->Ref();
  UIGameMgr::CloseUI<GameProbe>();
  EXPECT_FALSE(a.IsShow());
  // No frame has run since CloseUI, so this screen is hidden at once, without a closing animation.
  EXPECT_FALSE(a.game()->ActiveSelf());
  a.Open();
  EXPECT_EQ(a.game()->Ref(), view);
  EXPECT_EQ(a.n.init, 1);
  EXPECT_EQ(a.n.show, 2);

  UIGameMgr::DestroyUI<GameProbe>();
  // The entry leaves the list immediately, while the object and its view last until a frame runs.
  EXPECT_TRUE(UIGameMgr::AllUI().empty());
  Run(0.05f);
  EXPECT_FALSE(view);
  EXPECT_EQ(liveGameScreens, 0) << "freed at the next frame";
  GameProbe& b = UIGameMgr::OpenUI<GameProbe>();
  EXPECT_EQ(b.n.init, 1);
  EXPECT_NE(b.game()->Ref(), view);
}

TEST_F(GameMgrTest, PoolsManyScreensApartFromTheScreenManager) {
  GameMany& a = UIGameMgr::OpenUI<GameMany>();
  GameMany& b = UIGameMgr::OpenUI<GameMany>();
  EXPECT_NE(&a, &b);
  // Closes the one opened last, so b goes to the pool while a stays open, and the next OpenUI
  // takes b back instead of making a third.
  UIGameMgr::CloseUI<GameMany>();
  EXPECT_EQ(UIGameMgr::ManyPool(), std::vector<IUI*>{&b});
  EXPECT_TRUE(UIMgr::ManyPool().empty());
  EXPECT_EQ(&UIGameMgr::OpenUI<GameMany>(), &b);
}

// The kept screen is compared by address as well as by its active view: a UIMgr that had been
// rebuilt would hand out another object.
TEST_F(GameMgrTest, GoesWithTheSceneWhileTheScreenManagerStays) {
  UIMgr* screens = UIMgr::Instance();
  ScreenProbe& kept = UIMgr::OpenUI<ScreenProbe>();
  UIGameMgr::OpenUI<GameProbe>();
  ASSERT_EQ(liveGameScreens, 1);

  ChangeScene();
  EXPECT_EQ(UIGameMgr::Instance(), nullptr);
  EXPECT_TRUE(UIGameMgr::AllUI().empty());
  EXPECT_EQ(liveGameScreens, 0);
  EXPECT_EQ(W().FindByPath("UIGameMgr"), nullptr);
  EXPECT_EQ(UIMgr::Instance(), screens);
  EXPECT_EQ(&UIMgr::GetUI<ScreenProbe>(), &kept);
  ASSERT_NE(kept.game(), nullptr);
  EXPECT_TRUE(kept.game()->ActiveInHierarchy());

  {
    eng::LogCapture log;
    // Opening without a manager still returns a usable reference. It logs an error and leaves the
    // screen without a view, so callers must check game() before using it.
    GameProbe& orphan = UIGameMgr::OpenUI<GameProbe>();
    EXPECT_TRUE(log.Contains("UIGameMgr: no screen manager in the scene")) << log.Text();
    EXPECT_EQ(orphan.game(), nullptr);
    EXPECT_FALSE(orphan.IsShow());
  }
  // The next scene brings its own.
  ASSERT_NE(UIGameMgr::EnsureInstance(), nullptr);
  GameProbe& again = UIGameMgr::OpenUI<GameProbe>();
  ASSERT_NE(again.game(), nullptr);
  EXPECT_EQ(again.game()->Parent(), UIGameMgr::LayerRoot(UILayer::Middle));
}

TEST_F(GameMgrTest, ASecondManagerGivesWay) {
  UIGameMgr* first = UIGameMgr::Instance();
  Common::AssetPtr<eng::ObjectDesc> desc = ResMgr::LoadAb<eng::ObjectDesc>(ABType::UI, "UIGameMgrRoot");
  ASSERT_TRUE(desc);
  // Puts a second copy of the manager's template into the world, beside the one that SetUp made.
  // The frame gives the newcomer time to start and withdraw before Instance is checked.
  eng::Instantiate(W(), *desc, nullptr);
  engine_->Frame();
  EXPECT_EQ(UIGameMgr::Instance(), first);
  UIGameMgr::OpenUI<GameProbe>();
  EXPECT_EQ(UIGameMgr::GetUI<GameProbe>().game()->Parent(), UIGameMgr::LayerRoot(UILayer::Middle));
}

// A screen object makes a second view only when it is opened again after Destroy, before it is
// freed at the next frame. A routine started between the two: the screen base records it in the
// list it made with its first view, so Close stops it; the game base starts the new view with a
// new list, so that routine is no longer the screen's and runs on.
TEST_F(GameMgrTest, EachNewGameViewStartsANewRoutineList) {
  struct Case {
    const char* what;
    // Returns the common base, so one loop body can drive a screen of either manager.
    std::function<UIScreen&()> get;
    bool runsAfterClose;
  } cases[] = {
      {"screen base", []() -> UIScreen& { return UIMgr::GetUI<ScreenProbe>(); }, false},
      {"game base", []() -> UIScreen& { return UIGameMgr::GetUI<GameProbe>(); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UIScreen& ui = c.get();
    ui.Open();
    // The object stays valid after this as long as no frame runs, which is why the loop reaches
    // Run only after its last use of ui.
    ui.Destroy();
    // The routines capture these by reference, so they must live until Run has finished.
    bool between = false, after = false;
    ui.Wait(0.2f, [&] { between = true; });
    ui.Open();
    ASSERT_NE(ui.game(), nullptr);
    eng::ObjectRef second = ui.game()->Ref();
    ui.Wait(0.2f, [&] { after = true; });
    ui.Close();
    // 18 frames, enough for both 0.2 s waits to fire if they weren't stopped, and for the
    // destroyed screen to be freed.
    Run(0.3f);
    EXPECT_EQ(between, c.runsAfterClose);
    EXPECT_FALSE(after) << "a routine started with the view is stopped by Close";
    EXPECT_FALSE(second) << "the freed screen takes its second view with it";
  }
}

// The worldCamera path is looked up from the manager's own object: "Cams/Game" leads to the child
// Game of Cams, and GetCamera returns that camera although a UICamera is present too.
TEST_F(GameMgrTest, TheWorldCameraIsAuthored) {
  // The manager from SetUp has to be gone first, or EnsureInstance would have no reason to build
  // one from the new template.
  W().Destroy(&UIGameMgr::Instance()->Owner());
  engine_->Frame();
  ASSERT_EQ(UIGameMgr::Instance(), nullptr);
  ResMgr::Reset();  // forget the cached shipped template
  Put("UIGameMgrRoot", R"({ "name": "Game",
    "components": [ { "type": "UIGameMgr", "worldCamera": "Cams/Game",
      "layers": ["UIGameCanvas/L0", "UIGameCanvas/L1", "UIGameCanvas/L2", "UIGameCanvas/L3", "UIGameCanvas/L4", "UIGameCanvas/L5"] } ],
    "children": [
      { "name": "Cams", "children": [ { "name": "Game", "components": [ { "type": "Camera", "cullingMask": 0 } ] } ] },
      { "name": "UICamera", "components": [ { "type": "Camera", "cullingMask": 0 } ] },
      { "name": "UIGameCanvas", "components": [ { "type": "RectTransform" }, { "type": "Canvas" } ],
        "children": [ { "name": "L0" }, { "name": "L1" }, { "name": "L2" }, { "name": "L3" }, { "name": "L4" }, { "name": "L5" } ] } ] })");
  UIGameMgr* mgr = UIGameMgr::EnsureInstance();
  ASSERT_NE(mgr, nullptr);
  EXPECT_EQ(mgr->WorldCamera(), "Cams/Game");
  ASSERT_NE(UIGameMgr::GetCamera(), nullptr);
  EXPECT_EQ(&UIGameMgr::GetCamera()->Owner(), mgr->Owner().Find("Cams/Game"));
}

}  // namespace
}  // namespace ZarResFrame::test
