// Pointer input on screens: what is hit, buttons, toggles and scroll views.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "tests/engine/ui/ui_fixture.h"

namespace eng::test {
namespace {

// Pointer tests on a 400 x 400 canvas rendered at 400 x 400, so one canvas unit is one pixel and
// test points can be read straight off the object rectangles, with y growing downwards.
class InputTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ui_.SetRenderSize({400, 400});
    canvas_ = MakeCanvas({400, 400});
  }
  /// A UI object at (x, y) from the parent's top-left corner (render pixels: the canvas is 1:1).
  GameObject* Place(GameObject* parent, float x, float y, float w, float h, const std::string& name) {
    // Anchors and pivot all sit at the parent's top-left corner. Anchored y grows upwards, hence
    // the sign change: y = 100 becomes -100.
    return MakeUi(name, parent, {0, 1}, {0, 1}, {0, 1}, {x, -y}, {w, h});
  }
  // Keeps the order RaycastAll returns, so comparing the names checks front-to-back order as well
  // as which objects were hit.
  std::vector<std::string> HitNames(Vec2 p) {
    std::vector<std::string> out;
    for (const RaycastResult& r : events_.RaycastAll(p)) out.push_back(r.object->Name());
    return out;
  }
  Button* MakeButton(GameObject* parent, float x, float y, float w, float h, const std::string& name,
                     int* clicks) {
    GameObject* o = Place(parent, x, y, w, h, name);
    AddImage(o);
    auto* b = o->AddComponent<Button>();
    // Without a fade the tint reaches its state colour by the next frame, which lets tests compare
    // colours exactly.
    b->SetFadeDuration(0);
    // The lambda copies the pointer, not the counter, so the counter must outlive every click the
    // button can receive.
    b->OnClick().AddListener([clicks] { ++*clicks; });
    return b;
  }
  GameObject* canvas_ = nullptr;
};

using Names = std::vector<std::string>;

TEST_F(InputTest, RaycastsFindTheTopmostTargetsFirst) {
  GameObject* under = Place(canvas_, 0, 0, 200, 200, "Under");
  AddImage(under);
  GameObject* over = Place(canvas_, 100, 100, 200, 200, "Over");
  Image* overImage = AddImage(over, Color::Clear());  // invisible, still a target
  // Icon is placed relative to Over, so it covers 110 to 130 on the canvas. The point (115, 115)
  // lies in all three objects, (150, 150) only in Over and Under.
  GameObject* icon = Place(over, 10, 10, 20, 20, "Icon");
  AddImage(icon);
  EXPECT_EQ(HitNames({150, 150}), (Names{"Over", "Under"}));
  EXPECT_EQ(HitNames({115, 115}), (Names{"Icon", "Over", "Under"})) << "children draw over their parents";
  EXPECT_EQ(HitNames({50, 50}), (Names{"Under"}));
  EXPECT_EQ(HitNames({350, 50}), Names{});
  EXPECT_TRUE(events_.IsPointerOverUI({50, 50}));
  EXPECT_FALSE(events_.IsPointerOverUI({350, 50}));

  overImage->SetRaycastTarget(false);
  EXPECT_EQ(HitNames({150, 150}), (Names{"Under"})) << "a graphic that is no target lets hits through";
  overImage->SetRaycastTarget(true);

  auto* group = over->AddComponent<CanvasGroup>();
  group->SetBlocksRaycasts(false);
  EXPECT_EQ(HitNames({115, 115}), (Names{"Under"})) << "the whole group lets hits through";
  auto* iconGroup = icon->AddComponent<CanvasGroup>();
  // Over's group still lets hits through, so only Icon comes back and Over stays missing from the
  // list.
  iconGroup->SetIgnoreParentGroups(true);
  EXPECT_EQ(HitNames({115, 115}), (Names{"Icon", "Under"}))
      << "a group that ignores its parents blocks again";
  // Switching off Icon's own group puts it back under Over's, so the next check depends on that
  // one group for both objects.
  iconGroup->SetEnabled(false);
  group->SetBlocksRaycasts(true);
  group->SetAlpha(0);
  EXPECT_EQ(HitNames({115, 115}), (Names{"Icon", "Over", "Under"})) << "a faded group still blocks";

  over->SetActive(false);
  EXPECT_EQ(HitNames({150, 150}), (Names{"Under"})) << "inactive objects are not hit";
  over->SetActive(true);

  // A mask clips the hits of its children.
  GameObject* mask = Place(canvas_, 0, 300, 50, 50, "Mask");
  mask->AddComponent<RectMask2D>();
  // Wide reaches x = 200 but the mask ends at 50, so (100, 325) is inside the graphic and still
  // must not hit.
  AddImage(Place(mask, 0, 0, 200, 100, "Wide"));
  EXPECT_EQ(HitNames({25, 325}), (Names{"Wide"}));
  EXPECT_EQ(HitNames({100, 325}), Names{}) << "outside the mask";

  // Rotated targets are hit by their shape, not their bounding box.
  GameObject* diamond = MakeBox("Diamond", canvas_, {130, 100}, {100, 100});  // centred at (330, 100)
  AddImage(diamond);
  // The half diagonal is 50 * sqrt(2), about 70.7, so the top point rises to y = 29 where the
  // unrotated edge was at 50. At (285, 55) the offsets from the centre add up to 45 + 45 = 90,
  // more than 70.7, which is outside the diamond.
  diamond->SetLocalRotation(45);
  EXPECT_EQ(HitNames({330, 100}), (Names{"Diamond"}));
  EXPECT_EQ(HitNames({285, 55}), Names{}) << "a corner of the box around the diamond";
  EXPECT_EQ(HitNames({330, 40}), (Names{"Diamond"})) << "its top point reaches above the unrotated box";

  // Canvases on top by sorting order, whatever their place in the tree.
  GameObject* popup = MakeCanvas({400, 400}, 0, "Popup");
  popup->GetComponent<Canvas>()->SetSortingOrder(10);
  // Hud is created after Popup but keeps the default order, so it must come behind Popup's order
  // of 10 and still ahead of the fixture's canvas.
  GameObject* hud = MakeCanvas({400, 400}, 0, "Hud");
  AddImage(Place(popup, 0, 0, 400, 400, "Dimmer"), Color::Clear());
  AddImage(Place(hud, 0, 0, 400, 400, "HudBack"));
  EXPECT_EQ(HitNames({50, 50}), (Names{"Dimmer", "HudBack", "Under"}));
}

TEST_F(InputTest, ButtonsClickOnlyWhenReleasedOverThemselves) {
  int clicks = 0;
  Button* button = MakeButton(canvas_, 100, 100, 200, 100, "Play", &clicks);
  // The label covers the whole button and is hit first, so every press below also relies on the
  // event climbing from child to parent.
  GameObject* label = Place(&button->Owner(), 0, 0, 200, 100, "Text");
  AddImage(label, Color::Clear());  // a child graphic hit first passes the press to the button

  Tap({150, 150});
  EXPECT_EQ(clicks, 1);

  Press({150, 150});
  EXPECT_TRUE(button->IsPressed());
  // IsPressed changes with the pointer event itself, while the tint and the shrink are read after
  // a frame has run.
  Idle();
  EXPECT_EQ(button->TargetGraphic()->TintColor(), button->PressedColor());
  EXPECT_LT(Rt(&button->Owner())->VisualScale().x, 1) << "pressed buttons shrink a little";
  MoveTo({380, 380});
  EXPECT_FALSE(button->IsPressed()) << "dragged off";
  Idle();
  EXPECT_EQ(button->TargetGraphic()->TintColor(), button->NormalColor());
  Release({380, 380});
  EXPECT_EQ(clicks, 1) << "released elsewhere: no click";

  Press({150, 150});
  // Leaving and returning within one press keeps the click alive: what counts is where the press
  // began and where it ends.
  MoveTo({380, 380});
  MoveTo({160, 150});
  Release({160, 150});
  EXPECT_EQ(clicks, 2) << "back over it before letting go";
  // Ten frames give the shrink time to undo itself completely, since the scale is compared with
  // exactly 1.
  Idle(10);
  EXPECT_EQ(Rt(&button->Owner())->VisualScale().x, 1);

  Press({350, 350});
  Release({150, 150});
  EXPECT_EQ(clicks, 2) << "a press that began elsewhere does not click";

  button->SetInteractable(false);
  Tap({150, 150});
  Idle();
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(button->TargetGraphic()->TintColor(), button->DisabledColor());
  // The button's own flag is restored first, so only the group on the canvas can be what stops the
  // next tap.
  button->SetInteractable(true);
  auto* group = canvas_->AddComponent<CanvasGroup>();
  group->SetInteractable(false);
  Tap({150, 150});
  EXPECT_EQ(clicks, 2) << "a non-interactable group disables the buttons in it";
  group->SetInteractable(true);

  events_.BlockInput();
  Tap({150, 150});
  EXPECT_EQ(clicks, 2) << "blocked during a fade";
  events_.UnblockInput();
  // One tap after unblocking takes the count from 2 to 3, so the tap made while blocked was
  // dropped and not replayed later.
  Tap({150, 150});
  EXPECT_EQ(clicks, 3);

  button->OnClick().RemoveAllListeners();
  Tap({150, 150});
  EXPECT_EQ(clicks, 3);
}

TEST_F(InputTest, ToggleGroupKeepsOneOn) {
  GameObject* tabs = Place(canvas_, 0, 0, 300, 100, "Tabs");
  auto* group = tabs->AddComponent<ToggleGroup>();
  std::vector<Toggle*> toggles;
  std::vector<std::string> log;
  for (int i = 0; i < 3; i++) {
    GameObject* t = Place(tabs, i * 100.0f, 0, 100, 100, "Tab" + std::to_string(i));
    AddImage(t);
    GameObject* mark = Place(t, 25, 25, 50, 50, "Mark");
    Image* markImage = AddImage(mark);
    // The mark covers the centre of its tab, where the taps land. As no target, it leaves the hit
    // to the tab beneath.
    markImage->SetRaycastTarget(false);
    auto* toggle = t->AddComponent<Toggle>();
    toggle->SetGraphic(markImage);
    toggle->SetGroup(group);
    // The index is copied because the loop variable ends with each pass, while the log is shared
    // by reference. An entry "1+" means tab 1 went on, "0-" that tab 0 went off.
    toggle->OnValueChanged().AddListener(
        [&log, i](bool on) { log.push_back(std::to_string(i) + (on ? "+" : "-")); });
    toggles.push_back(toggle);
  }
  // One digit per tab from left to right, so "010" means only the middle one is on.
  auto states = [&] {
    std::string s;
    for (Toggle* t : toggles) s += t->IsOn() ? '1' : '0';
    return s;
  };
  Idle();  // the group's Start turns the first one on
  EXPECT_EQ(states(), "100");
  EXPECT_TRUE(toggles[0]->GetGraphic()->Enabled());
  EXPECT_FALSE(toggles[1]->GetGraphic()->Enabled());

  log.clear();
  Tap({150, 50});
  EXPECT_EQ(states(), "010");
  // The old tab reports off before the new one reports on, so listeners never hear of two tabs on
  // at once.
  EXPECT_EQ(log, (std::vector<std::string>{"0-", "1+"}));
  EXPECT_FALSE(toggles[0]->GetGraphic()->Enabled());
  EXPECT_TRUE(toggles[1]->GetGraphic()->Enabled());

  log.clear();
  Tap({150, 50});
  EXPECT_EQ(states(), "010") << "the last one on stays on";
  // A tap that changes nothing must not notify either.
  EXPECT_TRUE(log.empty());

  group->SetAllowSwitchOff(true);
  Tap({150, 50});
  EXPECT_EQ(states(), "000");
  EXPECT_EQ(log, (std::vector<std::string>{"1-"}));

  log.clear();
  toggles[2]->SetIsOnWithoutNotify(true);
  EXPECT_EQ(states(), "001");
  EXPECT_TRUE(log.empty());
  // Tab 2 was turned on silently, yet it still reports going off when the group replaces it.
  toggles[0]->SetIsOn(true);
  EXPECT_EQ(states(), "100");
  EXPECT_EQ(log, (std::vector<std::string>{"2-", "0+"}));
}

// Records drag events in order.
class DragProbe : public Component,
                  public IInitializePotentialDragHandler,
                  public IBeginDragHandler,
                  public IDragHandler,
                  public IEndDragHandler {
 public:
  // Points to the test's own vector and is used unchecked, so it must be set before the first
  // press and outlive the last event.
  std::vector<std::string>* log = nullptr;
  void OnInitializePotentialDrag(PointerEventData&) override { log->push_back("init"); }
  void OnBeginDrag(PointerEventData&) override { log->push_back("begin"); }
  void OnDrag(PointerEventData&) override {
    // Runs of drag events collapse into one entry, so the expected log doesn't depend on how many
    // steps a drag is split into.
    if (log->empty() || log->back() != "drag") log->push_back("drag");
  }
  void OnEndDrag(PointerEventData&) override { log->push_back("end"); }
};

// Adds a scroll view to the input fixture. Content of 1000 units in a 200-unit view leaves 800 to
// scroll, so Y() runs from 0 at the top end to 800 at the bottom end.
class ScrollTest : public InputTest {
 protected:
  /// A 200 x 200 vertical scroll view at (100, 100) over 1000 units of content.
  void SetUp() override {
    InputTest::SetUp();
    view_ = Place(canvas_, 100, 100, 200, 200, "View");
    AddImage(view_, Color::Clear());
    view_->AddComponent<RectMask2D>();
    // Stretched to the view's width and hung from its top edge by the pivot, so an anchored y of 0
    // lines the two tops up.
    GameObject* content = MakeUi("Content", view_, {0, 1}, {1, 1}, {0.5f, 1}, {}, {0, 1000});
    scroll_ = view_->AddComponent<ScrollRect>();
    scroll_->SetContent(Rt(content));
    scroll_->SetHorizontal(false);
    content_ = Rt(content);
    Idle();
  }
  // Positive when the content has moved up to show what is below, negative when it is pulled down
  // past its top edge.
  float Y() const { return content_->AnchoredPosition().y; }

  GameObject* view_ = nullptr;
  ScrollRect* scroll_ = nullptr;
  RectTransform* content_ = nullptr;
};

TEST_F(ScrollTest, DragMovesTheContentWithTheFinger) {
  std::vector<std::string> log;
  view_->AddComponent<DragProbe>()->log = &log;
  Press({200, 250});
  EXPECT_EQ(log, (std::vector<std::string>{"init"}));
  MoveTo({200, 248});
  EXPECT_EQ(Y(), 0) << "not a drag before the threshold";
  // The drag starts here, 20 pixels from the press, and y = 230 becomes its zero point: at 130 the
  // content has moved 100, and back at 180 it is at 50.
  MoveTo({200, 230});
  EXPECT_EQ(log, (std::vector<std::string>{"init", "begin", "drag"}));
  DragTo({200, 130}, 5);
  EXPECT_NEAR(Y(), 100, 0.01f) << "the finger went up 100 pixels from where the drag began";
  DragTo({230, 180}, 2);
  EXPECT_NEAR(Y(), 50, 0.01f);
  EXPECT_EQ(content_->AnchoredPosition().x, 0) << "horizontal scrolling is off";
  // Must be set before the release, or the speed of the last moves could carry the content on.
  scroll_->SetInertia(false);
  Release({230, 180});
  EXPECT_EQ(log, (std::vector<std::string>{"init", "begin", "drag", "end"}));
  Idle(10);
  EXPECT_NEAR(Y(), 50, 0.01f) << "no inertia: it stays where it was let go";
  // Normalized position counts from the bottom: 50 of 800 units scrolled gives 1 - 0.0625 =
  // 0.9375.
  EXPECT_NEAR(scroll_->VerticalNormalizedPosition(), 1 - 50.0f / 800, 1e-4f);
  events_.Scroll({200, 200}, {0, -1});  // the wheel turned towards the player shows what is below
  EXPECT_NEAR(Y(), 100, 0.01f);

  std::vector<Vec2> changes;
  scroll_->OnValueChanged().AddListener([&](Vec2 p) { changes.push_back(p); });
  scroll_->SetVerticalNormalizedPosition(0);
  EXPECT_NEAR(Y(), 800, 0.01f) << "0 shows the bottom end";
  // The content moves at once, but the event is counted after a frame has passed, and must have
  // fired exactly once.
  Idle();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_NEAR(changes[0].y, 0, 1e-4f);
}

TEST_F(ScrollTest, ElasticEdgesSpringBackAndClampedOnesStop) {
  Press({200, 150});
  DragTo({200, 250}, 10);  // pull the top edge down by 100 pixels
  float pulled = Y();
  // Following the finger fully would give -100. The two bounds ask for a visible pull that is
  // clearly less than that.
  EXPECT_LT(pulled, -5);
  EXPECT_GT(pulled, -90) << "past the edge the content follows less than the finger";
  Release({200, 250});
  Idle(60);
  EXPECT_NEAR(Y(), 0, 0.5f) << "springs back within a second";
  EXPECT_EQ(scroll_->Velocity().y, 0);

  scroll_->SetMovementType(MovementType::Clamped);
  Press({200, 150});
  DragTo({200, 250}, 5);
  EXPECT_NEAR(Y(), 0, 0.01f);
  Release({200, 250});
  Press({200, 290});
  // The finger travels 2090 pixels, far beyond the 800 of range and off the screen, so the limit
  // has to come from the content's end.
  DragTo({200, -1800}, 20);
  EXPECT_NEAR(Y(), 800, 0.01f) << "stops at the bottom end";
  Release({200, -1800});
  Idle(30);
  EXPECT_NEAR(Y(), 800, 0.01f);
}

TEST_F(ScrollTest, InertiaGlidesOnRealTimeAndDecaysToRest) {
  W().GetTime().timeScale = 0;  // a paused game still scrolls its menus
  Press({200, 290});
  // Six steps of 30 pixels each, so the finger is still moving when it lifts and leaves the view
  // with speed.
  DragTo({200, 110}, 6);  // a quick flick upwards
  Release({200, 110});
  float atRelease = Y();
  EXPECT_GT(scroll_->Velocity().y, 100);
  Idle(5);
  EXPECT_GT(Y(), atRelease + 5) << "keeps moving after the finger lifts";
  float v = scroll_->Velocity().y;
  Idle(30);
  EXPECT_LT(scroll_->Velocity().y, v) << "slowing down";
  Idle(600);
  // The speed must end at exactly zero, not merely become small, or the content would keep
  // creeping and the comparison of resting positions below would fail.
  EXPECT_EQ(scroll_->Velocity().y, 0);
  float rest = Y();
  Idle(10);
  EXPECT_EQ(Y(), rest);
  EXPECT_LE(rest, 800.5f);

  // A new press stops a glide.
  scroll_->SetVerticalNormalizedPosition(1);
  // Back at the top there are 800 units of room, so the glide cannot have ended at an edge before
  // the press stops it.
  scroll_->SetVelocity({0, 2000});
  Idle(2);
  Press({200, 200});
  EXPECT_EQ(scroll_->Velocity().y, 0);
  Release({200, 200});
}

TEST_F(ScrollTest, ButtonsInsideDoNotClickWhenTheViewIsDragged) {
  int clicks = 0;
  MakeButton(&content_->Owner(), 0, 0, 200, 100, "Row", &clicks);
  Tap({200, 150});
  EXPECT_EQ(clicks, 1);
  Press({200, 150});
  DragTo({200, 120}, 3);
  // Press and release both happen at the same point on the button, so only the drag in between can
  // cancel the click.
  DragTo({200, 150}, 3);  // back over the button before letting go
  Release({200, 150});
  EXPECT_EQ(clicks, 1) << "the press became a drag of the list";
}

TEST_F(ScrollTest, NestedViewPassesCrossAxisDragsToTheOuterOne) {
  // Outer: horizontal pages 400 wide. Inner: this fixture's vertical list, moved into page 0.
  GameObject* pages = Place(canvas_, 0, 0, 400, 400, "Pages");
  AddImage(pages, Color::Clear());
  // Anchored to the left edge at full height. At 1200 wide in a 400-wide view, its x can run from
  // 0 to -800.
  GameObject* strip = MakeUi("Strip", pages, {0, 0}, {0, 1}, {0, 0.5f}, {}, {1200, 0});
  auto* outer = pages->AddComponent<ScrollRect>();
  outer->SetContent(Rt(strip));
  outer->SetVertical(false);
  outer->SetInertia(false);
  // Clears the spot where the new list goes. view_, scroll_ and content_ keep their old addresses,
  // so nothing after this may use them or Y().
  W().DestroyImmediate(view_);
  GameObject* list = Place(strip, 100, 100, 200, 200, "List");
  AddImage(list, Color::Clear());
  GameObject* items = MakeUi("Items", list, {0, 1}, {1, 1}, {0.5f, 1}, {}, {0, 1000});
  auto* inner = list->AddComponent<NestedScrollRect>();
  inner->SetContent(Rt(items));
  inner->SetHorizontal(false);
  inner->SetInertia(false);
  Idle();

  Press({200, 200});
  // 80 pixels across against 5 down: the list only scrolls vertically, so the gesture goes to the
  // pages.
  DragTo({120, 205}, 8);  // mostly sideways
  EXPECT_TRUE(inner->PassingToParent());
  DragTo({100, 205}, 2);
  Release({100, 205});
  // The drag began at the first step (x = 190), past the threshold; the pages follow from there.
  EXPECT_NEAR(Rt(strip)->AnchoredPosition().x, -90, 0.01f) << "the pages followed the finger";
  EXPECT_EQ(Rt(items)->AnchoredPosition().y, 0) << "the list did not move";

  Idle(30);  // the pages settle (elastic: they are inside their range)
  float pagesX = Rt(strip)->AnchoredPosition().x;
  // The list moved left along with the pages, so its centre is read again instead of reusing (200,
  // 200).
  Vec2 listCentre = Rt(list)->ScreenRect().center();
  Press(listCentre);
  DragTo(listCentre - Vec2{0, 80}, 8);  // along the list
  EXPECT_FALSE(inner->PassingToParent());
  Release(listCentre - Vec2{0, 80});
  // The first 10-pixel step starts the drag, which leaves about 70 of the 80 pixels to move the
  // list.
  EXPECT_GT(Rt(items)->AnchoredPosition().y, 60);
  EXPECT_EQ(Rt(strip)->AnchoredPosition().x, pagesX) << "the pages did not move";
}

}  // namespace
}  // namespace eng::test
