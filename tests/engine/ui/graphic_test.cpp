// What screens draw: image fills, 9-slices, labels, order, masks and group alpha, read back from
// a software-rendered picture.
#include <gtest/gtest.h>

#include "engine/ui/label.h"
#include "tests/engine/ui/ui_fixture.h"

namespace eng::test {
namespace {

class DrawTest : public UiTest {
 protected:
  /// A canvas whose units are `scale` render pixels, on a `size` x `size` picture.
  GameObject* Screen(int size, float scale = 1) {
    MakeTarget(size, size);
    return MakeCanvas({size / scale, size / scale});
  }
  /// A UI object at (x, y) from the canvas's top-left corner, w x h canvas units.
  GameObject* Place(GameObject* parent, float x, float y, float w, float h, const std::string& name = "Box") {
    return MakeUi(name, parent, {0, 1}, {0, 1}, {0, 1}, {x, -y}, {w, h});
  }
  static bool IsRed(Rgba c) { return c.r > 200 && c.g < 60 && c.b < 60; }
  static bool IsBlue(Rgba c) { return c.b > 200 && c.r < 60 && c.g < 60; }
  static bool IsGreen(Rgba c) { return c.g > 200 && c.r < 60 && c.b < 60; }
  static bool IsBlack(Rgba c) { return c.r < 20 && c.g < 20 && c.b < 20; }
};

TEST_F(DrawTest, FillAmountsCoverTheirShare) {
  struct Case {
    const char* name;
    FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    float share;        // of the 100 x 100 rectangle
    Vec2 inked, empty;  // sample points inside the rectangle (y down)
  };
  const Case cases[] = {
      {"horizontal half from the left", FillMethod::Horizontal, 0, true, 0.5f, 0.5f, {25, 50}, {75, 50}},
      {"horizontal quarter from the right",
       FillMethod::Horizontal,
       1,
       true,
       0.25f,
       0.25f,
       {90, 50},
       {60, 50}},
      {"vertical 0.3 from the top", FillMethod::Vertical, 1, true, 0.3f, 0.3f, {50, 10}, {50, 50}},
      {"vertical 0.3 from the bottom", FillMethod::Vertical, 0, true, 0.3f, 0.3f, {50, 90}, {50, 50}},
      {"radial 360 quarter from the bottom, clockwise",
       FillMethod::Radial360,
       0,
       true,
       0.25f,
       0.25f,
       {25, 75},
       {75, 75}},
      {"radial 360 quarter from the bottom, anticlockwise",
       FillMethod::Radial360,
       0,
       false,
       0.25f,
       0.25f,
       {75, 75},
       {25, 75}},
      {"radial 360 three quarters from the top",
       FillMethod::Radial360,
       2,
       true,
       0.75f,
       0.75f,
       {75, 25},
       {25, 25}},
      {"radial 180 half from the bottom", FillMethod::Radial180, 0, true, 0.5f, 0.5f, {25, 50}, {75, 50}},
      {"radial 90 half from the bottom-left corner",
       FillMethod::Radial90,
       0,
       true,
       0.5f,
       0.5f,
       {15, 15},
       {85, 85}},
      {"nothing at zero", FillMethod::Radial360, 0, true, 0, 0, {-1, -1}, {50, 50}},
      {"everything at one", FillMethod::Radial360, 3, false, 1, 1, {50, 50}, {-1, -1}},
  };
  GameObject* canvas = Screen(100);
  GameObject* box = Place(canvas, 0, 0, 100, 100);
  Image* img = AddImage(box, {1, 0, 0, 1});
  img->SetType(ImageType::Filled);
  for (const Case& c : cases) {
    img->SetFillMethod(c.method);
    img->SetFillOrigin(c.origin);
    img->SetFillClockwise(c.clockwise);
    img->SetFillAmount(c.amount);
    Render();
    int ink = InkIn(0, 0, 100, 100);
    EXPECT_NEAR(ink, c.share * 10000, 150) << c.name;
    if (c.inked.x >= 0) {
      EXPECT_TRUE(IsRed(Pixel(c.inked.x, c.inked.y))) << c.name << ": " << Pixel(c.inked.x, c.inked.y);
    }
    if (c.empty.x >= 0) {
      EXPECT_TRUE(IsBlack(Pixel(c.empty.x, c.empty.y))) << c.name << ": " << Pixel(c.empty.x, c.empty.y);
    }
  }
}

TEST_F(DrawTest, SlicedKeepsCornersAtTheCanvasScale) {
  GameObject* canvas = Screen(400, 2);  // 2 render pixels per canvas unit
  // 30 x 30 sprite: red 10-pixel corners, green edges, blue centre.
  TexturePtr tex = MakeTexture(30, 30, [](int x, int y) {
    bool edgeX = x < 10 || x >= 20, edgeY = y < 10 || y >= 20;
    if (edgeX && edgeY) return Rgba{255, 0, 0, 255};
    if (edgeX || edgeY) return Rgba{0, 255, 0, 255};
    return Rgba{0, 0, 255, 255};
  });
  auto sprite = std::make_shared<Sprite>();
  sprite->texture = tex;
  sprite->rect = {0, 0, 30, 30};
  sprite->border = {10, 10, 10, 10};
  GameObject* panel = Place(canvas, 0, 0, 120, 60);  // 240 x 120 pixels
  Image* img = AddImage(panel);
  img->SetSprite(sprite);
  img->SetType(ImageType::Sliced);
  Render();
  // Corners stay 10 units (20 pixels) whatever the panel's size.
  for (Vec2 p : {Vec2{10, 10}, Vec2{229, 10}, Vec2{10, 109}, Vec2{229, 109}})
    EXPECT_TRUE(IsRed(Pixel(p.x, p.y))) << p.x << "," << p.y << " " << Pixel(p.x, p.y);
  for (Vec2 p : {Vec2{25, 10}, Vec2{120, 5}, Vec2{10, 60}, Vec2{235, 60}, Vec2{120, 115}})
    EXPECT_TRUE(IsGreen(Pixel(p.x, p.y))) << p.x << "," << p.y << " " << Pixel(p.x, p.y);
  EXPECT_TRUE(IsBlue(Pixel(120, 60)));
  EXPECT_TRUE(IsBlack(Pixel(245, 60))) << "nothing past the panel";

  img->SetFillCenter(false);
  Render();
  EXPECT_TRUE(IsBlack(Pixel(120, 60))) << "a frame without its centre";
  EXPECT_TRUE(IsGreen(Pixel(120, 5)));

  // Drawn simple, the same sprite stretches its corners.
  img->SetType(ImageType::Simple);
  Render();
  EXPECT_TRUE(IsRed(Pixel(60, 10))) << Pixel(60, 10);

  // A panel smaller than its borders shrinks them instead of folding over.
  img->SetType(ImageType::Sliced);
  img->SetFillCenter(true);
  Rt(panel)->SetSizeDelta({10, 10});
  Render();
  EXPECT_EQ(InkIn(0, 0, 400, 400), 20 * 20);
  EXPECT_TRUE(IsRed(Pixel(2, 2)));
  EXPECT_TRUE(IsRed(Pixel(17, 17)));
}

// A dialog pops in by scaling: at any scale its nine slices must meet with no hairline between
// them, across the middle row and the middle column alike.
TEST_F(DrawTest, SlicedPiecesMeetWithoutAGapAtAnyScale) {
  GameObject* canvas = Screen(400);
  TexturePtr tex = MakeTexture(30, 30, [](int, int) { return Rgba{255, 255, 255, 255}; });
  auto sprite = std::make_shared<Sprite>();
  sprite->texture = tex;
  sprite->rect = {0, 0, 30, 30};
  sprite->border = {10, 10, 10, 10};
  GameObject* panel =
      MakeUi("Card", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.3f, 0.7f}, {251, 157});
  Image* img = AddImage(panel);
  img->SetSprite(sprite);
  img->SetType(ImageType::Sliced);
  for (float scale : {0.137f, 0.31f, 0.5f, 0.613f, 0.777f, 0.9f, 1.f, 1.0731f}) {
    SCOPED_TRACE(scale);
    panel->SetLocalScale({scale, scale, 1});
    Render();
    auto gapsAlong = [&](bool row) {
      int first = -1, last = -1, gaps = 0;
      for (int i = 0; i < 400; ++i) {
        if (IsBlack(row ? Pixel(i, 200) : Pixel(200, i))) continue;
        if (first < 0) first = i;
        last = i;
      }
      for (int i = first; i >= 0 && i <= last; ++i) gaps += IsBlack(row ? Pixel(i, 200) : Pixel(200, i));
      return gaps;
    };
    EXPECT_EQ(gapsAlong(true), 0);
    EXPECT_EQ(gapsAlong(false), 0);
  }
}

TEST_F(DrawTest, NativeSizeAndPreservedAspect) {
  GameObject* canvas = Screen(200);
  TexturePtr tex = MakeTexture(40, 20, [](int, int) { return Rgba{255, 255, 255, 255}; });
  auto sprite = std::make_shared<Sprite>();
  sprite->texture = tex;
  sprite->rect = {0, 0, 40, 20};
  sprite->pixelsPerUnit = 50;
  GameObject* box = MakeUi("Icon", canvas, {0.2f, 0.8f}, {0.6f, 0.9f}, {0, 1}, {}, {});
  Image* img = AddImage(box);
  img->SetSprite(sprite);
  img->SetNativeSize();
  EXPECT_EQ(Rt(box)->Size(), (Vec2{80, 40}))
      << "sprite pixels at 100 per unit, its own 50 per unit doubling them";
  EXPECT_EQ(Rt(box)->AnchorMax(), Rt(box)->AnchorMin());

  Rt(box)->SetSizeDelta({100, 100});
  img->SetPreserveAspect(true);
  Render();
  // The 2:1 sprite fits the 100 x 100 box as 100 x 50, placed by the pivot (top).
  EXPECT_NEAR(InkIn(0, 0, 200, 200), 100 * 50, 60);
  Rect r = Rt(box)->ScreenRect();
  EXPECT_GT(InkIn(r.x, r.y, r.x + 100, r.y + 10), 900);
  EXPECT_EQ(InkIn(r.x, r.y + 60, r.x + 100, r.y + 100), 0);
}

TEST_F(DrawTest, LabelsDrawInkAndWrap) {
  GameObject* canvas = Screen(300);
  GameObject* box = Place(canvas, 10, 10, 120, 200);
  auto* label = box->AddComponent<Label>();
  label->SetText("Hello brave new world");
  label->SetFontSize(24);
  label->SetWrapping(false);
  Render();
  EXPECT_GT(InkIn(10, 10, 300, 40), 100) << "one line of text at the top left";
  EXPECT_EQ(InkIn(0, 45, 300, 300), 0);
  EXPECT_GT(InkIn(130, 10, 300, 40), 0) << "unwrapped, it runs past the rectangle";
  float oneLine = label->PreferredHeight();

  label->SetWrapping(true);
  Render();
  EXPECT_EQ(InkIn(130, 0, 300, 300), 0) << "wrapped, it stays inside";
  EXPECT_GT(InkIn(10, 40, 130, 210), 100) << "the rest goes onto lines below";
  EXPECT_GT(label->PreferredHeight(), 2.5f * oneLine);

  label->SetAlignment(TextAnchor::LowerRight);
  label->SetText("Hi");
  Render();
  EXPECT_EQ(InkIn(0, 0, 300, 150), 0);
  EXPECT_GT(InkIn(90, 170, 130, 210), 20) << "at the lower right of its rectangle";

  // The label's colour tints the text; a canvas group's alpha fades it.
  label->SetColor({0, 1, 0, 1});
  Render();
  int green = 0;
  for (int y = 170; y < 210; y++)
    for (int x = 90; x < 130; x++)
      if (IsGreen(Pixel(x, y))) green++;
  EXPECT_GT(green, 10);
  auto* group = canvas->AddComponent<CanvasGroup>();
  group->SetAlpha(0);
  Render();
  EXPECT_EQ(InkIn(0, 0, 300, 300), 0);
}

TEST_F(DrawTest, RichTextColoursAndTruncation) {
  GameObject* canvas = Screen(300);
  GameObject* box = Place(canvas, 0, 0, 300, 60);
  auto* label = box->AddComponent<Label>();
  label->SetFontSize(40);
  label->SetWrapping(false);
  label->SetText("<color=#FF0000>MMMM</color><color=#0000FF>MMMM</color>");
  Render();
  int redLeft = 0, blueLeft = 0, redRight = 0, blueRight = 0;
  int split = static_cast<int>(label->PreferredWidth() / 2);
  for (int y = 0; y < 60; y++)
    for (int x = 0; x < 300; x++) {
      Rgba c = Pixel(x, y);
      bool left = x < split;
      if (IsRed(c)) (left ? redLeft : redRight)++;
      if (IsBlue(c)) (left ? blueLeft : blueRight)++;
    }
  EXPECT_GT(redLeft, 50);
  EXPECT_GT(blueRight, 50);
  EXPECT_EQ(blueLeft, 0);
  EXPECT_EQ(redRight, 0);

  label->SetRichText(false);
  EXPECT_GT(label->PreferredWidth(), 2 * split + 100) << "markup is text when rich text is off";

  // Text too tall for its rectangle spills below it unless truncated.
  label->SetRichText(true);
  label->SetText("A\nB\nC\nD");
  Rt(box)->SetSizeDelta({300, 50});
  Render();
  EXPECT_GT(InkIn(0, 60, 300, 300), 0);
  label->SetOverflow(TextOverflow::Truncate);
  Render();
  EXPECT_EQ(InkIn(0, 51, 300, 300), 0);
  EXPECT_GT(InkIn(0, 0, 300, 50), 0);
}

TEST_F(DrawTest, BestFitShrinksLongTextsToFit) {
  GameObject* canvas = Screen(300);
  GameObject* box = Place(canvas, 0, 0, 150, 40);
  auto* label = box->AddComponent<Label>();
  label->SetWrapping(false);
  label->SetFontSize(40);
  label->SetBestFit(true);
  label->SetMinSize(8);
  label->SetMaxSize(40);
  label->SetText("Congratulations, champion");
  Render();
  EXPECT_LT(label->UsedFontSize(), 20);
  EXPECT_GE(label->UsedFontSize(), 8);
  EXPECT_GT(InkIn(0, 0, 150, 40), 50);
  EXPECT_EQ(InkIn(151, 0, 300, 300), 0) << "the fitted text stays in the box";
  EXPECT_EQ(InkIn(0, 41, 300, 300), 0);

  label->SetText("Go");
  Render();
  EXPECT_GT(label->UsedFontSize(), 30) << "a short text grows back to the largest size that fits";
}

// Best fit picks the largest size whose measured text fits the box, whatever the shape of the
// text: short, long, wrapped into lines, several paragraphs, too long even at the smallest size.
TEST_F(DrawTest, BestFitFindsTheLargestSizeThatFits) {
  struct Case {
    const char* text;
    bool wrapping;
    float w, h;
  };
  const Case cases[] = {
      {"Go", false, 150, 40},
      {"Congratulations, champion", false, 150, 40},
      {"Congratulations, champion", false, 290, 60},
      {"Loading...", false, 120, 12},
      {"We use your data only to run the game and its adverts; read the policy below.", true, 260, 90},
      {"We use your data only to run the game and its adverts; read the policy below.", true, 280, 200},
      {"First line\nSecond line\nThird", true, 250, 70},
      {"Supercalifragilisticexpialidocious words do not shrink gracefully", false, 40, 40},
  };
  GameObject* canvas = Screen(300);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(int(c.w)) + "x" + std::to_string(int(c.h)));
    GameObject* box = Place(canvas, 0, 0, c.w, c.h);
    auto* label = box->AddComponent<Label>();
    label->SetWrapping(c.wrapping);
    label->SetText(c.text);
    Render();          // lays the box out: wrapped text is measured at its width
    int expected = 6;  // the smallest size when none fits
    for (int px = 6; px <= 48; px++) {
      label->SetFontSize(static_cast<float>(px));
      // Wrapped lines are as wide as the box at most (no word here is wider than it at 48).
      const bool wide = !c.wrapping && label->PreferredWidth() > c.w + 0.5f;
      if (!wide && label->PreferredHeight() <= c.h + 0.5f) expected = px;
    }
    label->SetFontSize(48);
    label->SetBestFit(true);
    label->SetMinSize(6);
    label->SetMaxSize(48);
    Render();
    EXPECT_EQ(label->UsedFontSize(), expected);
    W().DestroyImmediate(box);
  }
}

// A screen popping in from nothing starts with its text under a pixel tall: that text waits for
// a size at which it shows instead of being laid out and rendered unseen.
TEST_F(DrawTest, TextTooSmallToSeeIsNotRendered) {
  GameObject* canvas = Screen(300);
  GameObject* popping = Place(canvas, 0, 0, 300, 100, "Popping");
  GameObject* box = Place(popping, 0, 0, 300, 100);
  auto* label = box->AddComponent<Label>();
  label->SetFontSize(40);
  label->SetText("Privacy Notice");
  popping->SetLocalScale({0.02f, 0.02f, 1});
  Render();
  EXPECT_EQ(cache_->RenderCount(), 0u) << "0.8 pixels tall";
  popping->SetLocalScale({0.05f, 0.05f, 1});
  Render();
  EXPECT_EQ(cache_->RenderCount(), 1u) << "2 pixels tall";
  popping->SetLocalScale({1, 1, 1});
  Render();
  EXPECT_GT(InkIn(0, 0, 300, 100), 50);
}

TEST_F(DrawTest, OrderMasksAndSorting) {
  GameObject* canvas = Screen(200);
  AddImage(Place(canvas, 0, 0, 120, 120, "Under"), {1, 0, 0, 1});
  AddImage(Place(canvas, 60, 60, 120, 120, "Over"), {0, 0, 1, 1});
  Render();
  EXPECT_TRUE(IsRed(Pixel(30, 30)));
  EXPECT_TRUE(IsBlue(Pixel(90, 90))) << "later siblings draw on top";

  // A mask clips its children (and nothing else) to its rectangle.
  GameObject* mask = Place(canvas, 0, 150, 50, 50, "Mask");
  mask->AddComponent<RectMask2D>();
  AddImage(Place(mask, -20, -20, 200, 200, "Big"), {0, 1, 0, 1});
  Render();
  EXPECT_TRUE(IsGreen(Pixel(25, 175)));
  EXPECT_TRUE(IsBlack(Pixel(55, 175))) << "outside the mask";
  EXPECT_TRUE(IsBlue(Pixel(90, 90))) << "graphics outside the mask still draw";

  // A canvas with a higher sorting order draws over one that comes later in the tree.
  GameObject* front = MakeCanvas({200, 200}, 0, "Front");
  front->GetComponent<Canvas>()->SetSortingOrder(5);
  GameObject* back = MakeCanvas({200, 200}, 0, "Back");
  AddImage(MakeFill("Red", front), {1, 0, 0, 1});
  AddImage(MakeFill("Blue", back), {0, 0, 1, 1});
  Render();
  EXPECT_TRUE(IsRed(Pixel(100, 100)));
  front->GetComponent<Canvas>()->SetSortingOrder(-1);
  Render();
  EXPECT_TRUE(IsBlue(Pixel(100, 100)));
}

}  // namespace
}  // namespace eng::test
