// The paged home-screen area driven by pointer drags on a headless engine: four pages, each a
// vertical list; where releases snap, the page calls, the hand-over of sideways drags, and a
// control that holds the pages still.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/views/level_scroll_view.h"
#include "game/ui/views/nested_scroll_rect.h"
#include "game/ui/views/views.h"
#include "tests/support/headless_engine.h"

namespace Game {
namespace {

constexpr float kW = 1080, kH = 1920;
constexpr float kHidden = 3 * kW;  // four pages of one screen width; three are hidden at a time

class ScrollViewsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine = eng::test::StartHeadless(static_cast<int>(kW), static_cast<int>(kH));
    ASSERT_TRUE(engine);
    Build(1);
  }
  void TearDown() override { engine.reset(); }

  eng::World& W() { return engine->GetWorld(); }
  eng::GameObject* Ui(const std::string& name, eng::GameObject* parent, eng::Vec2 amin, eng::Vec2 amax,
                      eng::Vec2 pivot, eng::Vec2 size = {}) {
    eng::GameObject* o = W().Create(name, parent);
    auto* rt = o->AddComponent<eng::RectTransform>();
    rt->SetAnchors(amin, amax);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(size);
    return o;
  }

  // "ScrollLR" (the pages, a horizontal ScrollRect with LevelScrollView) / "Layou" / "Panel1..4",
  // each panel a vertical list with 5000 units of items; a held control in panel 2's items.
  void Build(float dragNum) {
    eng::GameObject* canvas = W().Create("Canvas");
    auto* c = canvas->AddComponent<eng::Canvas>();
    c->SetReferenceResolution({kW, kH});
    pagesObj = Ui("ScrollLR", canvas, {0, 0}, {1, 1}, {0.5f, 0.5f});
    pagesObj->AddComponent<eng::Image>()->SetColor(eng::Color::Clear());
    layou = Ui("Layou", pagesObj, {0, 0}, {1, 1}, {0, 0.5f});
    outer = pagesObj->AddComponent<eng::ScrollRect>();
    outer->SetContent(Rt(layou));
    outer->SetVertical(false);
    paging = pagesObj->AddComponent<LevelScrollView>();
    paging->SetTotalPanel(4);
    paging->SetDragNum(dragNum);
    paging->funChangePage = [this](int p) { reported.push_back(p); };
    for (int i = 0; i < 4; i++) {
      float a = i / 4.0f, b = (i + 1) / 4.0f;
      eng::GameObject* panel = Ui("Panel" + std::to_string(i + 1), layou, {a, 0}, {b, 1}, {0.5f, 0.5f});
      panel->AddComponent<eng::Image>()->SetColor(eng::Color::Clear());
      eng::GameObject* list = Ui("Items", panel, {0, 1}, {1, 1}, {0.5f, 1}, {0, 5000});
      auto* nested = panel->AddComponent<NestedScrollRect>();
      nested->SetContent(Rt(list));
      nested->SetInertia(false);
      lists.push_back(nested);
      items.push_back(list);
    }
    holdObj = Ui("Hold", items[1], {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {400, 200});
    Rt(holdObj)->SetAnchoredPosition({0, -260});  // near the top, away from where other drags start
    holdObj->AddComponent<eng::Image>();
    hold = holdObj->AddComponent<Nested_No>();
    Frames(2);  // Start, then the first layout places everything
    reported.clear();
  }

  static eng::RectTransform* Rt(eng::GameObject* o) { return o->GetComponent<eng::RectTransform>(); }
  void Frames(int n) {
    for (int i = 0; i < n; i++) engine->Frame();
  }
  void Send(eng::PointerEvent::Type type, eng::Vec2 at) {
    engine->GetPointer().Inject({type, at.x, at.y});
    engine->Frame();
  }
  // Presses at `from`, moves 12 pixels along `way` (the drag begins there), then the rest of it
  // in one frame; the content follows the part after those 12 pixels. Release is separate.
  void DragBy(eng::Vec2 from, eng::Vec2 way) {
    Send(eng::PointerEvent::Type::Press, from);
    eng::Vec2 unit = way / way.Length();
    Send(eng::PointerEvent::Type::Move, from + unit * 12);
    Send(eng::PointerEvent::Type::Move, from + unit * 12 + way);
  }
  void Release() { Send(eng::PointerEvent::Type::Release, engine->GetPointer().Position()); }
  float PagesX() const { return outer->HorizontalNormalizedPosition(); }
  float ItemsY(int i) const { return items[i]->GetComponent<eng::RectTransform>()->AnchoredPosition().y; }

  std::unique_ptr<eng::Engine> engine;
  eng::GameObject* pagesObj = nullptr;
  eng::GameObject* layou = nullptr;
  eng::GameObject* holdObj = nullptr;
  eng::ScrollRect* outer = nullptr;
  LevelScrollView* paging = nullptr;
  Nested_No* hold = nullptr;
  std::vector<NestedScrollRect*> lists;
  std::vector<eng::GameObject*> items;
  std::vector<int> reported;
  const eng::Vec2 centre{kW / 2, kH / 2};
};

TEST_F(ScrollViewsTest, StartsOnTheFirstPanelWithContentFourScreensWide) {
  EXPECT_TRUE(paging->IsInit());
  EXPECT_EQ(paging->PageCount(), 4);
  EXPECT_FLOAT_EQ(paging->PageAreaSize(), 1.0f / 3);
  EXPECT_EQ(paging->GetPageNum(), 1);
  EXPECT_FLOAT_EQ(Rt(layou)->Rect().w, 4 * kW);
  EXPECT_NEAR(PagesX(), 1.0f / 3, 1e-4f);
  EXPECT_EQ(lists[0]->AnotherScrollRect(), outer);
  EXPECT_EQ(lists[0]->AnotherLevelScrollView(), paging);
  EXPECT_FALSE(lists[0]->Horizontal()) << "a list that scrolls up and down only";
}

// A release 0.05 of the range right of page 1: the threshold is a third × 0.125 × m_dragNum.
TEST_F(ScrollViewsTest, ReleaseSnapsByTheDragThreshold) {
  struct Case {
    float dragNum;
    float finger;  // render pixels, after the drag began; negative: the finger goes left
    int page;
  };
  const Case cases[] = {
      {0, -0.05f * kHidden, 2},                             // no threshold: every drag pages
      {0, -0.002f * kHidden, 2}, {1, -0.05f * kHidden, 2},  // 0.05 > 0.0417
      {2, -0.05f * kHidden, 1},                             // 0.05 < 0.0833: back to page 1
      {2, -0.09f * kHidden, 2},  {2, 0.09f * kHidden, 0},   // leftwards past the threshold
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("dragNum " + std::to_string(c.dragNum) + " finger " + std::to_string(c.finger));
    paging->SetDragNum(c.dragNum);
    paging->ChangePage(1, false);
    reported.clear();
    DragBy(centre, {c.finger, 0});
    EXPECT_NEAR(PagesX(), 1.0f / 3 - c.finger / kHidden, 1e-3f) << "the pages followed the finger";
    Release();
    EXPECT_EQ(paging->GetPageNum(), c.page);
    EXPECT_EQ(reported, std::vector<int>{c.page});
    EXPECT_TRUE(paging->IsSnapping());
    Frames(60);
    EXPECT_FALSE(paging->IsSnapping());
    EXPECT_FLOAT_EQ(PagesX(), c.page / 3.0f) << "settled exactly on the page";
  }
}

TEST_F(ScrollViewsTest, PageCallsClampAndReport) {
  paging->ChangePage(7, true, false);
  EXPECT_EQ(paging->GetPageNum(), 3);
  EXPECT_EQ(reported, std::vector<int>{3});
  EXPECT_FLOAT_EQ(paging->SnapTarget(), 1.0f);
  Frames(3);
  float mid = PagesX();
  EXPECT_GT(mid, 1.0f / 3);
  EXPECT_LT(mid, 1.0f) << "a snap moves over several frames";
  Frames(60);
  EXPECT_FLOAT_EQ(PagesX(), 1.0f);

  paging->ChangePage(-2, false);
  EXPECT_EQ(paging->GetPageNum(), 0);
  EXPECT_FLOAT_EQ(PagesX(), 0) << "without the animation the pages jump";
  EXPECT_EQ(reported, (std::vector<int>{3, 0}));

  paging->ChangePage2(9);
  EXPECT_EQ(paging->GetPageNum(), 3);
  Frames(5);
  EXPECT_FLOAT_EQ(PagesX(), 0) << "ChangePage2 only moves the page number";
  EXPECT_EQ(reported.size(), 2u);

  paging->InitManager(4, 2, false);
  EXPECT_EQ(paging->GetPageNum(), 2);
  EXPECT_NEAR(PagesX(), 2.0f / 3, 1e-4f);
  paging->InitManager(1, 5);  // one page: no range to share, nothing divides by zero
  EXPECT_EQ(paging->GetPageNum(), 0);
  EXPECT_EQ(paging->PageAreaSize(), 0);
  paging->InitManager(0, 0);  // nonsense count: one page
  EXPECT_EQ(paging->PageCount(), 1);
}

TEST_F(ScrollViewsTest, StoppedPagingIgnoresPageCallsAndDragsUntilInitOrRestart) {
  paging->SetStop(true);
  EXPECT_FALSE(outer->Horizontal());
  paging->ChangePage(3, false);
  EXPECT_EQ(paging->GetPageNum(), 1);
  EXPECT_TRUE(reported.empty());
  DragBy(centre, {-400, 0});
  Release();
  Frames(30);
  EXPECT_EQ(paging->GetPageNum(), 1);
  EXPECT_NEAR(PagesX(), 1.0f / 3, 1e-4f);

  paging->ChangePage(3, false, true);  // init switches paging on first
  EXPECT_FALSE(paging->IsStop());
  EXPECT_TRUE(outer->Horizontal());
  EXPECT_EQ(paging->GetPageNum(), 3);

  // A new drag cancels a running snap; the release decides again from where the pages are.
  paging->ChangePage(0, true);
  Frames(2);
  DragBy(centre, {-100, 0});
  EXPECT_FALSE(paging->IsSnapping());
  Release();
  EXPECT_TRUE(paging->IsSnapping());
}

// The angle from straight up: strictly between 45° and 135° pages, otherwise the list scrolls.
TEST_F(ScrollViewsTest, DiagonalDragsGoToTheListOrThePagesByTheirAngle) {
  struct Case {
    float degrees;
    bool pages;
  };
  const Case cases[] = {{40, false}, {50, true}, {130, true}, {140, false}, {-50, true}, {0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.degrees) + "°");
    paging->ChangePage(1, false);
    Frames(30);  // a list pulled past its edge springs back
    reported.clear();
    float itemsBefore = ItemsY(1);
    float rad = c.degrees * 3.14159265f / 180;
    // Leftwards and up for positive angles (render pixels: y grows downwards).
    eng::Vec2 way{-300 * std::sin(rad), -300 * std::cos(rad)};
    if (c.degrees < 0) way.x = -way.x;
    DragBy(centre, way);
    EXPECT_TRUE(lists[1]->IsChange());
    EXPECT_EQ(lists[1]->PassingToParent(), c.pages);
    if (c.pages) {
      EXPECT_GT(std::fabs(PagesX() - 1.0f / 3), 0.05f);
      EXPECT_EQ(ItemsY(1), itemsBefore) << "the list stays";
    } else {
      EXPECT_NEAR(PagesX(), 1.0f / 3, 1e-4f) << "the pages stay";
      EXPECT_GT(std::fabs(ItemsY(1) - itemsBefore), 50);
    }
    Release();
    EXPECT_FALSE(lists[1]->IsChange());
    int expected = !c.pages ? 1 : (way.x < 0 ? 2 : 0);
    EXPECT_EQ(paging->GetPageNum(), expected);
    EXPECT_EQ(reported, c.pages ? std::vector<int>{expected} : std::vector<int>{});
  }
}

TEST_F(ScrollViewsTest, HeldControlSwitchesThePagesOffUntilReleased) {
  ASSERT_EQ(hold->AnotherLevelScrollView(), paging);
  eng::Vec2 at = Rt(holdObj)->ScreenRect().center();

  // A plain press and release.
  Send(eng::PointerEvent::Type::Press, at);
  EXPECT_TRUE(hold->IsHeld());
  EXPECT_FALSE(outer->Enabled());
  EXPECT_TRUE(paging->IsStop());
  Release();
  EXPECT_FALSE(hold->IsHeld());
  EXPECT_TRUE(outer->Enabled());
  EXPECT_FALSE(paging->IsStop());

  // A sideways drag that starts on the control: the list hands it on, but nothing pages.
  DragBy(at, {-500, 0});
  EXPECT_TRUE(hold->IsHeld()) << "the finger is still down on the control";
  EXPECT_NEAR(PagesX(), 1.0f / 3, 1e-4f);
  Release();
  Frames(30);
  EXPECT_FALSE(hold->IsHeld());
  EXPECT_TRUE(outer->Enabled());
  EXPECT_EQ(paging->GetPageNum(), 1);
  EXPECT_NEAR(PagesX(), 1.0f / 3, 1e-4f);
  EXPECT_TRUE(reported.empty());

  // The same drag beside the control pages.
  DragBy(at + eng::Vec2{0, 300}, {-500, 0});
  Release();
  EXPECT_EQ(paging->GetPageNum(), 2);
}

TEST(ViewComponents, RegisteredUnderTheGameNames) {
  eng::ComponentRegistry registry;
  RegisterViewComponents(registry);
  EXPECT_TRUE(dynamic_cast<LevelScrollView*>(registry.Create("LevelScrollView").get()));
  EXPECT_TRUE(dynamic_cast<NestedScrollRect*>(registry.Create("NestedScrollRect").get()));
  EXPECT_TRUE(dynamic_cast<Nested_No*>(registry.Create("Nested_No").get()));
}

}  // namespace
}  // namespace Game
