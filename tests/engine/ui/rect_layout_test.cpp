// Rectangles, canvases, the safe area, automatic layout and authored descriptions.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_register.h"
#include "tests/engine/ui/ui_fixture.h"

namespace eng::test {
namespace {

// Checks each side on its own without stopping, so a failing table case shows which of x, y, w and
// h is off and the loop still reaches the later cases. The 0.01 margin absorbs float rounding.
void ExpectRect(const Rect& got, const Rect& want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 0.01f) << what;
  EXPECT_NEAR(got.y, want.y, 0.01f) << what;
  EXPECT_NEAR(got.w, want.w, 0.01f) << what;
  EXPECT_NEAR(got.h, want.h, 0.01f) << what;
}

using RectTransformTest = UiTest;

// Inputs count y upwards from the parent's lower-left corner, while ScreenRect counts y down from
// the top of the picture. With a scale of 1, an expected top is therefore 400 minus the box's
// upper edge.
TEST_F(RectTransformTest, AnchorsPivotAndSizePlaceTheRectangle) {
  // A 400 x 300 parent filling the picture's lower-left corner of a 1:1 canvas; the expected
  // rectangles are in screen pixels (y down).
  ui_.SetRenderSize({400, 400});
  GameObject* canvas = MakeCanvas({400, 400});
  GameObject* parent = MakeUi("Parent", canvas, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {400, 300});
  struct Case {
    const char* name;
    // pos runs from the anchor point to the pivot. size is added to the span between the anchors,
    // so it is the plain size where they coincide and may be negative where they stretch.
    Vec2 anchorMin, anchorMax, pivot, pos, size;
    Rect screen;  // x, y from the top left
  };
  // Stretched: the anchors span 400 x 300 and the delta leaves 380 x 260 centred at (200, 150), so
  // the upper edge is 280 and the screen top 400 - 280 = 120. Pivot (1, 0): the box's lower-right
  // corner sits at (200, 150), so it covers x 100 to 200 and y 150 to 200, with its screen top at
  // 200.
  const Case cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {150, 225, 100, 50}},
      {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 330, 100, 50}},
      {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {10, 120, 380, 260}},
      {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {50, 50}, {345, 105, 50, 50}},
      {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {0, 60}, {0, 110, 400, 60}},
      {"middle half, left pivot",
       {0.25f, 0.5f},
       {0.75f, 0.5f},
       {0, 0.5f},
       {0, 0},
       {0, 40},
       {100, 230, 200, 40}},
      {"pivot off centre moves by the pivot",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {1, 0},
       {0, 0},
       {100, 50},
       {100, 200, 100, 50}},
  };
  std::vector<GameObject*> boxes;
  for (const Case& c : cases)
    boxes.push_back(MakeUi(c.name, parent, c.anchorMin, c.anchorMax, c.pivot, c.pos, c.size));
  ui_.Layout(W());
  for (size_t i = 0; i < boxes.size(); i++)
    ExpectRect(Rt(boxes[i])->ScreenRect(), cases[i].screen, cases[i].name);

  EXPECT_EQ(Rt(boxes[0])->ParentCanvas(), canvas->GetComponent<Canvas>());
  // Offsets run from the anchors to the rectangle's own corners. With size delta (-20, -40) and a
  // central pivot each side moves in by half of it, giving (10, 20) and (-10, -20).
  RectTransform* stretched = Rt(boxes[2]);
  EXPECT_EQ(stretched->OffsetMin(), (Vec2{10, 20}));
  EXPECT_EQ(stretched->OffsetMax(), (Vec2{-10, -20}));
  // Both setters must take effect without another Layout call, since ScreenRect is read straight
  // afterwards. The parent's own top edge is at screen y 100.
  stretched->SetOffsetMin({0, 0});
  stretched->SetOffsetMax({0, 0});
  ExpectRect(stretched->ScreenRect(), {0, 100, 400, 300}, "offsets moved to the parent's edges");

  // Scale and rotation of the object (about its pivot) and of its parents count.
  RectTransform* centred = Rt(boxes[0]);
  // The pivot is at screen (200, 250) and must stay there, so 200 x 100 around it starts at (100,
  // 200).
  boxes[0]->SetLocalScale({2, 2, 1});
  ExpectRect(centred->ScreenRect(), {100, 200, 200, 100}, "scaled about the pivot");
  boxes[0]->SetLocalScale({1, 1, 1});
  // ScreenRect gives the upright box around the turned corners, so 100 x 50 becomes 50 x 100 about
  // the same pivot.
  boxes[0]->SetLocalRotation(90);
  ExpectRect(centred->ScreenRect(), {175, 200, 50, 100}, "rotated a quarter turn");
  // The upright box is the same for a left and a right turn, so one corner is checked too. Corner
  // 0 lies at (-50, -25) from the pivot; a counter-clockwise quarter turn takes it to (25, -50),
  // on screen (200 + 25, 250 + 50).
  Vec2 corners[4];
  centred->ScreenCorners(corners);
  EXPECT_NEAR(corners[0].x, 225, 0.01f) << "the bottom-left corner turned to the lower right";
  EXPECT_NEAR(corners[0].y, 300, 0.01f);
}

// The two positions describe one placement from different origins: the anchored one from the
// anchor, the local one from the parent's pivot. Writing either must show in the other, and when
// the parent changes size the anchored one is kept.
TEST_F(RectTransformTest, AnchoredPositionAndObjectPositionStayInStep) {
  ui_.SetRenderSize({400, 400});
  GameObject* canvas = MakeCanvas({400, 400});
  GameObject* parent = MakeUi("Parent", canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
  GameObject* box = MakeUi("Box", parent, {1, 1}, {1, 1}, {0.5f, 0.5f}, {-50, -50}, {100, 100});
  RectTransform* rt = Rt(box);
  ui_.Layout(W());
  EXPECT_EQ(box->LocalPosition().xy(), (Vec2{150, 150})) << "anchor at the parent's top right, 50 in";

  rt->SetAnchoredPosition({-60, -50});
  EXPECT_EQ(box->LocalPosition().xy(), (Vec2{140, 150})) << "written through at once";

  // A direct write is turned back into an anchored position: (100 - 200, 120 - 200) = (-100, -80).
  // Otherwise the next Layout would put the box back in its old place.
  box->SetLocalPosition({100, 120, 5});  // a tween of the object's position
  EXPECT_EQ(rt->AnchoredPosition(), (Vec2{-100, -80}));
  ui_.Layout(W());
  EXPECT_EQ(box->LocalPosition(), (Vec3{100, 120, 5})) << "layout keeps the moved position and z";

  // A resized parent keeps the anchored position, so the box follows its corner.
  Rt(parent)->SetSizeDelta({-100, 0});
  // The parent is now 300 wide, so its right edge is 150 from the centre and x becomes 150 - 100 =
  // 50. Its height is unchanged, so y stays at 200 - 80 = 120.
  ui_.Layout(W());
  EXPECT_EQ(rt->AnchoredPosition(), (Vec2{-100, -80}));
  EXPECT_EQ(box->LocalPosition().xy(), (Vec2{50, 120}));
}

TEST_F(RectTransformTest, CanvasScaleFollowsTheRenderSize) {
  struct Case {
    Vec2 render;
    float match;
    float scale;
    Vec2 size;
  };
  // Match 0 takes the width ratio and 1 the height ratio. Between them the blend is geometric: at
  // 1080 x 2400 the ratios are 1 and 1.25, and 0.5 gives sqrt(1.25) = 1.118, where a plain average
  // would give 1.125. The canvas size is the render size divided by the scale, such as 1080 / 1.25
  // = 864.
  const Case cases[] = {
      {{1080, 1920}, 0, 1, {1080, 1920}},
      {{1080, 2400}, 0, 1, {1080, 2400}},
      {{540, 960}, 0, 0.5f, {1080, 1920}},
      {{1080, 2400}, 1, 1.25f, {864, 1920}},
      {{1080, 2400}, 0.5f, 1.118034f, {965.98f, 2146.64f}},
      {{720, 1280}, 0.5f, 2.0f / 3, {1080, 1920}},
  };
  for (const Case& c : cases) {
    GameObject* o = MakeCanvas({1080, 1920}, c.match);
    auto* canvas = o->GetComponent<Canvas>();
    GameObject* full = MakeFill("Full", o);
    // The render size changes after the canvas exists, so Layout has to work out the scale anew.
    ui_.SetRenderSize(c.render);
    ui_.Layout(W());
    std::string what =
        std::to_string(c.render.x) + "x" + std::to_string(c.render.y) + " match " + std::to_string(c.match);
    EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-4f) << what;
    EXPECT_NEAR(canvas->Size().x, c.size.x, 0.05f) << what;
    EXPECT_NEAR(canvas->Size().y, c.size.y, 0.05f) << what;
    ExpectRect(Rt(full)->ScreenRect(), {0, 0, c.render.x, c.render.y},
               what + ": the canvas fills the picture");
    W().DestroyImmediate(o);
  }
  // A zero width would make the scale 0, and the canvas size is found by dividing by the scale.
  EXPECT_EQ(Canvas::ComputeScaleFactor({0, 100}, {1080, 1920}, 0), 1) << "no picture: no scaling";
}

TEST_F(RectTransformTest, SafeAreaFitterKeepsAPanelInsideTheSafeArea) {
  ui_.SetRenderSize({1080, 2400});
  GameObject* canvas = MakeCanvas({1080, 1920});
  GameObject* panel = MakeFill("Safe", canvas);
  panel->AddComponent<SafeAreaFitter>();
  GameObject* topBar = MakeUi("TopBar", panel, {0, 1}, {1, 1}, {0.5f, 1}, {}, {0, 100});
  ui_.Layout(W());
  EXPECT_EQ(ui_.SafeArea(), (Rect{0, 0, 1080, 2400})) << "the whole picture by default";
  ExpectRect(Rt(panel)->ScreenRect(), {0, 0, 1080, 2400}, "default");

  // The safe area is in picture pixels with y down: 120 comes off the top and 60 off the bottom,
  // which leaves 2220.
  ui_.SetSafeArea({0, 120, 1080, 2400 - 120 - 60});  // a notch on top, a home bar below
  ui_.Layout(W());
  ExpectRect(Rt(panel)->ScreenRect(), {0, 120, 1080, 2220}, "inset");
  ExpectRect(Rt(topBar)->ScreenRect(), {0, 120, 1080, 100}, "a bar at the top of the safe area");
}

using LayoutTest = UiTest;

// Padding leaves 380 x 280 for the children. Expanding column: 280 - 150 - 5 leaves 125 spare,
// 62.5 for each child, so the heights are 112.5 and 162.5. Centred row: 155 of 380 is used, so it
// starts at 10 + 112.5 = 122.5, and each child is centred on y = 150 by its own height. Flexible
// row: the second child takes the 225 left over, 50 + 225 = 275.
TEST_F(LayoutTest, GroupsPlaceTheirChildren) {
  ui_.SetRenderSize({1000, 1000});
  GameObject* canvas = MakeCanvas({1000, 1000});
  struct Child {
    Vec2 preferred;
    // With -1 a child gets no share of the spare width, as the first child of the last case shows.
    float flexibleWidth = -1;
  };
  struct Case {
    const char* name;
    bool vertical;
    bool expandWidth, expandHeight;
    TextAnchor align;
    std::vector<Child> children;
    std::vector<Rect> expected;  // from the group's top-left, y down
  };
  // A 400 x 300 group, padding 10 all round, spacing 5.
  const Case cases[] = {
      {"column of preferred heights, full width",
       true,
       true,
       false,
       TextAnchor::UpperLeft,
       {{{100, 50}}, {{100, 100}}, {{100, 50}}},
       {{10, 10, 380, 50}, {10, 65, 380, 100}, {10, 170, 380, 50}}},
      {"column expanding to share the spare height",
       true,
       true,
       true,
       TextAnchor::UpperLeft,
       {{{100, 50}}, {{100, 100}}},
       {{10, 10, 380, 112.5f}, {10, 127.5f, 380, 162.5f}}},
      {"column of preferred widths when not expanding",
       true,
       false,
       false,
       TextAnchor::UpperRight,
       {{{100, 50}}, {{150, 50}}},
       {{290, 10, 100, 50}, {240, 65, 150, 50}}},
      {"row centred without expansion",
       false,
       false,
       false,
       TextAnchor::MiddleCenter,
       {{{100, 40}}, {{50, 80}}},
       {{122.5f, 130, 100, 40}, {227.5f, 110, 50, 80}}},
      {"row where one child is flexible",
       false,
       false,
       false,
       TextAnchor::UpperLeft,
       {{{100, 40}}, {{50, 40}, 1}},
       {{10, 10, 100, 40}, {115, 10, 275, 40}}},
  };
  for (const Case& c : cases) {
    GameObject* group = MakeUi(c.name, canvas, {0, 1}, {0, 1}, {0, 1}, {}, {400, 300});
    HorizontalOrVerticalLayoutGroup* g = nullptr;
    if (c.vertical)
      g = group->AddComponent<VerticalLayoutGroup>();
    else
      g = group->AddComponent<HorizontalLayoutGroup>();
    g->SetPadding({10, 10, 10, 10});
    g->SetSpacing(5);
    g->SetChildForceExpandWidth(c.expandWidth);
    g->SetChildForceExpandHeight(c.expandHeight);
    g->SetChildAlignment(c.align);
    std::vector<GameObject*> kids;
    for (const Child& ch : c.children) {
      GameObject* k = MakeBox("Child", group, {}, {10, 10});
      auto* le = k->AddComponent<LayoutElement>();
      le->SetPreferredWidth(ch.preferred.x);
      le->SetPreferredHeight(ch.preferred.y);
      le->SetFlexibleWidth(ch.flexibleWidth);
      kids.push_back(k);
    }
    // The group has to skip this child and the hidden one entirely. If either counted, it would
    // take a share of the spare height or a spacing of 5, and the expanding and centred cases
    // would come out different.
    GameObject* ignored = MakeBox("Ignored", group, {}, {10, 10});
    ignored->AddComponent<LayoutElement>()->SetIgnoreLayout(true);
    GameObject* hidden = MakeBox("Hidden", group, {}, {10, 10});
    hidden->SetActive(false);
    ui_.Layout(W());
    for (size_t i = 0; i < kids.size(); i++)
      ExpectRect(Rt(kids[i])->ScreenRect(), c.expected[i], std::string(c.name) + " #" + std::to_string(i));
    ExpectRect(Rt(ignored)->ScreenRect(), {195, 145, 10, 10},
               std::string(c.name) + ": ignoreLayout stays put");
    W().DestroyImmediate(group);
  }
}

TEST_F(LayoutTest, GridFillsRowsAndFixedColumnsWrap) {
  ui_.SetRenderSize({1000, 1000});
  GameObject* canvas = MakeCanvas({1000, 1000});
  GameObject* group = MakeUi("Grid", canvas, {0, 1}, {0, 1}, {0, 1}, {}, {400, 400});
  auto* grid = group->AddComponent<GridLayoutGroup>();
  grid->SetCellSize({100, 50});
  grid->SetSpacing({10, 20});
  // The order is left, right, top, bottom, so the first cell lands at x 5, y 7.
  grid->SetPadding({5, 0, 7, 0});
  std::vector<GameObject*> cells;
  for (int i = 0; i < 5; i++) cells.push_back(MakeBox("Cell" + std::to_string(i), group, {}, {1, 1}));
  ui_.Layout(W());
  // Flexible: (400 - 5 + 10) / 110 = 3 columns.
  ExpectRect(Rt(cells[0])->ScreenRect(), {5, 7, 100, 50}, "first cell");
  // Columns step by 100 + 10 and rows by 50 + 20: 5 + 2 * 110 = 225, and the fourth cell wraps to
  // y 7 + 70 = 77.
  ExpectRect(Rt(cells[2])->ScreenRect(), {225, 7, 100, 50}, "end of the first row");
  ExpectRect(Rt(cells[3])->ScreenRect(), {5, 77, 100, 50}, "second row");

  // Two columns take 210, so they begin at x 5 and x 115. The block stays by the left padding, and
  // the start corner only decides which column is filled first.
  grid->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
  grid->SetConstraintCount(2);
  grid->SetStartCorner(GridLayoutGroup::Corner::UpperRight);
  ui_.Layout(W());
  ExpectRect(Rt(cells[0])->ScreenRect(), {115, 7, 100, 50}, "right-to-left rows start at the right");
  ExpectRect(Rt(cells[1])->ScreenRect(), {5, 7, 100, 50}, "second cell");
  ExpectRect(Rt(cells[4])->ScreenRect(), {115, 147, 100, 50}, "third row");
  LayoutSizes h = LayoutSizesOf(*Rt(group), 1, 400);
  EXPECT_FLOAT_EQ(h.preferred, 7 + 3 * 50 + 2 * 20) << "three rows of two";
}

TEST_F(LayoutTest, ContentSizeFitterSizesToTheContent) {
  // Labels have to measure text, so this test needs the fonts and text cache that MakeTarget hands
  // to the UI, not just a render size.
  MakeTarget(400, 400);
  GameObject* canvas = MakeCanvas({400, 400});
  // A list that grows with its rows: a column group sized by a fitter.
  GameObject* list = MakeUi("List", canvas, {0, 1}, {1, 1}, {0.5f, 1}, {}, {0, 0});
  auto* column = list->AddComponent<VerticalLayoutGroup>();
  column->SetPadding({0, 0, 10, 10});
  column->SetSpacing(4);
  column->SetChildForceExpandHeight(false);
  list->AddComponent<ContentSizeFitter>()->SetVerticalFit(FitMode::PreferredSize);
  for (int i = 0; i < 3; i++)
    MakeBox("Row", list, {}, {10, 10})->AddComponent<LayoutElement>()->SetPreferredHeight(30);
  ui_.Layout(W());
  EXPECT_FLOAT_EQ(Rt(list)->Size().y, 10 + 30 * 3 + 4 * 2 + 10);
  EXPECT_FLOAT_EQ(Rt(list)->Size().x, 400) << "the width is left to the anchors";
  MakeBox("Row", list, {}, {10, 10})->AddComponent<LayoutElement>()->SetPreferredHeight(30);
  // The fourth row adds 30 and one spacing of 4, so the height goes from 118 to 152. A single
  // Layout call must both measure the new child and resize its parent.
  ui_.Layout(W());
  EXPECT_FLOAT_EQ(Rt(list)->Size().y, 10 + 30 * 4 + 4 * 3 + 10)
      << "a new row grows the list in the same pass";

  // A label that takes the width of its text, and a wrapped one that takes the height.
  GameObject* word = MakeBox("Word", canvas, {}, {10, 10});
  auto* label = word->AddComponent<Label>();
  label->SetText("Hello");
  label->SetFontSize(30);
  label->SetWrapping(false);
  word->AddComponent<ContentSizeFitter>()->SetHorizontalFit(FitMode::PreferredSize);
  GameObject* para = MakeBox("Paragraph", canvas, {}, {120, 10});
  // Wrapping is left at its default, which the height check below relies on. Only the height is
  // fitted, because the fixed width of 120 decides where the lines break.
  auto* text = para->AddComponent<Label>();
  text->SetText("one two three four five six seven");
  text->SetFontSize(20);
  para->AddComponent<ContentSizeFitter>()->SetVerticalFit(FitMode::PreferredSize);
  ui_.Layout(W());
  // The lower bound catches a label that measures nothing: comparing with PreferredWidth alone
  // would also pass if both were 0.
  EXPECT_GT(Rt(word)->Size().x, 40);
  EXPECT_NEAR(Rt(word)->Size().x, label->PreferredWidth(), 0.01f);
  EXPECT_FLOAT_EQ(Rt(para)->Size().x, 120);
  EXPECT_GT(Rt(para)->Size().y, 2.5f * 20) << "wrapped onto several lines";
  EXPECT_NEAR(Rt(para)->Size().y, text->PreferredHeight(), 0.01f);
}

// Needs no window, fonts or fixture, as a registry is enough to read descriptions. The good text
// is parsed and built into objects; the bad one has to report all its faults in one go.
TEST(UiDescriptions, ScreensLoadFromJsonAndFaultsNameTheirPath) {
  World w;
  RegisterUiComponents(w.Registry());
  for (const char* name :
       {"RectTransform", "Canvas", "Image", "Label", "Button", "Toggle", "ToggleGroup", "ScrollRect",
        "NestedScrollRect", "RectMask2D", "CanvasGroup", "HorizontalLayoutGroup", "VerticalLayoutGroup",
        "GridLayoutGroup", "ContentSizeFitter", "LayoutElement", "SafeAreaFitter"})
    EXPECT_TRUE(w.Registry().Has(name)) << name;

  const std::string good = R"({ "name": "Menu", "objects": [
    { "name": "Canvas", "components": [ { "type": "Canvas", "sortingOrder": 2, "matchWidthOrHeight": 0.5 } ],
      "children": [
        { "name": "Play", "components": [
            { "type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
              "anchoredPosition": [0, 200], "sizeDelta": [400, 120] },
            { "type": "Image", "color": "#33AA33", "imageType": "Sliced" },
            { "type": "Button", "pressedScale": 0.9 } ],
          "children": [
            { "name": "Text", "components": [
                { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
                { "type": "Label", "text": "Play", "fontSize": 48, "alignment": "MiddleCenter", "raycastTarget": false } ] } ] },
        { "name": "Timer", "components": [
            { "type": "Image", "imageType": "Filled", "fillMethod": "Radial360", "fillOrigin": "Top", "fillAmount": 0.25 } ] } ] } ] })";
  DescErrors errors;
  auto scene = ParseScene(good, "menu.json", w.Registry(), errors);
  // The scene is used right below, so the test stops here with the error text if parsing gave
  // nothing back.
  ASSERT_TRUE(scene) << errors.Text();
  GameObject* root = Instantiate(w, scene->objects[0]);
  auto* canvas = root->GetComponent<Canvas>();
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->SortingOrder(), 2);
  EXPECT_FLOAT_EQ(canvas->MatchWidthOrHeight(), 0.5f);
  GameObject* play = root->Find("Play");
  EXPECT_EQ(play->GetComponent<RectTransform>()->AnchoredPosition(), (Vec2{0, 200}));
  EXPECT_EQ(play->GetComponents<RectTransform>().size(), 1u) << "the image found the authored RectTransform";
  EXPECT_NE(play->GetComponent<Button>()->TargetGraphic(), nullptr) << "the button tints its own image";
  auto* label = root->Find("Play/Text")->GetComponent<Label>();
  EXPECT_EQ(label->Text(), "Play");
  EXPECT_EQ(label->Alignment(), TextAnchor::MiddleCenter);
  EXPECT_FALSE(label->RaycastTarget());
  auto* timer = root->Find("Timer")->GetComponent<Image>();
  ASSERT_NE(timer, nullptr);
  EXPECT_NE(root->Find("Timer")->GetComponent<RectTransform>(), nullptr) << "added when not authored";
  EXPECT_EQ(timer->GetFillMethod(), FillMethod::Radial360);
  // The authored name "Top" is read as origin number 2 for this radial fill.
  EXPECT_EQ(timer->FillOrigin(), 2);
  EXPECT_FLOAT_EQ(timer->FillAmount(), 0.25f);

  // Seven faults over three objects: numbers out of range, unknown names and unknown settings.
  // They share one text, so a parser that stopped at the first would miss the other six.
  const std::string bad = R"({ "name": "Bad", "objects": [
    { "name": "Canvas", "components": [ { "type": "Canvas", "matchWidthOrHeight": 3 } ],
      "children": [
        { "name": "Bar", "components": [
            { "type": "Image", "fillAmount": 1.5, "fillMethod": "Sideways" },
            { "type": "Label", "alignment": "Middle", "fontSize": -2, "colour": "#fff" } ] },
        { "name": "List", "components": [ { "type": "VerticalLayoutGroup", "padding": { "left": 4, "middle": 2 } } ] } ] } ] })";
  DescErrors bads;
  EXPECT_FALSE(ParseScene(bad, "bad.json", w.Registry(), bads));
  const std::string text = bads.Text();
  // Paths count objects, children and components from 0, so /children/0/components/1 is the Label
  // on Bar. The texts are matched as parts, so the names listed after "expected one of" may change
  // without breaking the test.
  for (const char* fault : {"bad.json: /objects/0/components/0/matchWidthOrHeight: expected 0 to 1",
                            "/objects/0/children/0/components/0/fillAmount: expected 0 to 1",
                            "/objects/0/children/0/components/0/fillMethod: expected one of",
                            "/objects/0/children/0/components/1/alignment: expected one of",
                            "/objects/0/children/0/components/1/fontSize: expected a size above 0",
                            "/objects/0/children/0/components/1/colour: unknown setting",
                            "/objects/0/children/1/components/0/padding/middle: unknown setting"})
    EXPECT_NE(text.find(fault), std::string::npos) << "missing \"" << fault << "\" in:\n" << text;
}

}  // namespace
}  // namespace eng::test
