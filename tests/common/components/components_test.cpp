/*
 * Drives the common button, image and text components on a small canvas that can be tapped and
 * drawn, and checks what a player would hear and see. The fixture installs a face that records
 * click sounds, then maps a 1080 by 1920 canvas onto a 540 by 960 target, so the canvas centre
 * lands on pixel (270, 480). Tests add components, let the UI settle with Idle, then tap, render
 * or read rectangles. Canvas y grows upwards and pixel y downwards, so heights are flipped when
 * the two are compared. The last test builds its components from a JSON description instead.
 */
#include "common/components/components.h"

#include <gtest/gtest.h>

#include "common/appface/app_face.h"
#include "common/components/ui_button.h"
#include "common/components/ui_image.h"
#include "common/components/ui_text.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_register.h"
#include "tests/engine/ui/ui_fixture.h"

namespace Common {
namespace {

class ClickFace : public BuiltInAppFace {
 public:
  std::vector<int> clicks;
  // Stores the id instead of playing it, so a test can check which sound was asked for and how
  // often.
  void PlayClickAuio(int id) override { clicks.push_back(id); }
};

class ComponentsTest : public eng::test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The face is installed as a raw pointer to a member, so TearDown must take it out again
    // before the fixture is destroyed.
    AppFace::AssembleAppFace(&face_);
    MakeTarget(540, 960);  // half the reference: 0.5 pixels per canvas unit
    canvas_ = MakeCanvas({1080, 1920});
  }
  void TearDown() override {
    AppFace::AssembleAppFace(nullptr);
    UiTest::TearDown();
  }
  ClickFace face_;
  eng::GameObject* canvas_ = nullptr;
};

TEST_F(ComponentsTest, ButtonPlaysItsClickSoundAfterItsListeners) {
  // At half a pixel per unit the box covers pixels 170 to 370 across and 430 to 530 down: a tap at
  // (270, 480) hits its middle, one at (20, 20) misses.
  eng::GameObject* o = MakeBox("Bt", canvas_, {0, 0}, {400, 200});
  AddImage(o);
  auto* bt = o->AddComponent<UIButton>();
  bt->clickAudioId = 7;
  std::vector<std::string> order;
  // The first listener notes how many sounds were recorded when it ran, so "listener:0" proves
  // that the sound had not been asked for yet.
  bt->OnClick([&] {
      order.push_back("listener:" + std::to_string(face_.clicks.size()));
    }).OnClick([&](UIButton& b) { order.push_back("button:" + std::to_string(b.clickAudioId)); });
  Idle();
  Tap({270, 480});
  EXPECT_EQ(face_.clicks, std::vector<int>{7});
  EXPECT_EQ(order, (std::vector<std::string>{"listener:0", "button:7"}));

  bt->SetInteractable(false);
  Tap({270, 480});
  EXPECT_EQ(face_.clicks.size(), 1u) << "a disabled button is silent";
  bt->SetInteractable(true);
  Tap({20, 20});
  EXPECT_EQ(face_.clicks.size(), 1u) << "a tap elsewhere is no click";
}

TEST_F(ComponentsTest, InvisibleImageTakesHitsAndDrawsNothing) {
  eng::GameObject* o = MakeBox("Hit", canvas_, {0, 0}, {400, 200});
  auto* img = o->AddComponent<UIImage>();
  // White would count as ink if the image were drawn, so a count of zero means that nothing was
  // painted.
  img->SetColor(eng::Color::White());
  auto* bt = o->AddComponent<UIButton>();
  bt->clickAudioId = 3;
  Idle();
  Render();
  EXPECT_EQ(InkIn(0, 0, 540, 960), 0);
  Tap({270, 480});
  EXPECT_EQ(face_.clicks, std::vector<int>{3});
}

TEST_F(ComponentsTest, UnderlineRunsUnderEveryLine) {
  eng::GameObject* o = MakeBox("Text", canvas_, {0, 0}, {800, 400});
  auto* t = o->AddComponent<UIText>();
  t->SetText("A wider first line\nshort");  // no descenders: the bars sit where they are set
  t->SetFontSize(60);
  t->SetAlignment(eng::TextAnchor::MiddleCenter);
  t->SetColor(eng::Color::Black());  // the text itself draws no ink on black
  t->lineColor = eng::Color::White();
  EXPECT_TRUE(t->UnderLineRects().empty()) << "off by default";
  t->needUnderLine = true;
  Idle();
  // Rectangles are in canvas units around the box centre. At font size 60 a bar is 0.15 * 60 = 9
  // units thick, and the first must lie within the box's height, -200 to 200.
  std::vector<eng::Rect> bars = t->UnderLineRects();
  ASSERT_EQ(bars.size(), 2u);
  for (const eng::Rect& b : bars) {
    EXPECT_NEAR(b.h, 0.15f * 60, 1e-3) << "thickness is a fraction of the font size";
    EXPECT_NEAR(b.x + b.w / 2, 0, 2) << "centred like the text";
  }
  EXPECT_GT(bars[0].w, 2 * bars[1].w) << "each bar is as long as its line";
  EXPECT_LT(bars[1].y, bars[0].y - 50) << "the second line is lower";
  EXPECT_GT(bars[0].y, -200);
  EXPECT_LT(bars[0].yMax(), 200);

  // Below the letters, the offset moves every bar down by its amount.
  t->underLineOffset = -40;
  const float at40 = t->UnderLineRects()[0].y;
  EXPECT_LE(at40, bars[0].y);
  t->underLineOffset = -60;
  EXPECT_NEAR(t->UnderLineRects()[0].y, at40 - 20, 1e-3);
  // The pixel checks below reuse the rectangles in bars, taken before the offset was changed, so
  // the drawn bars must cover that height again.
  t->underLineOffset = -5;

  Render();
  // Bars are drawn where they are computed: canvas centre (270, 480), 0.5 px per unit, y down.
  auto px = [](float x, float y) { return eng::Vec2{270 + x * 0.5f, 480 - y * 0.5f}; };
  eng::Vec2 mid = px(bars[0].x + bars[0].w / 2, bars[0].y + bars[0].h / 2);
  EXPECT_EQ(Pixel(static_cast<int>(mid.x), static_cast<int>(mid.y)), (eng::test::Rgba{255, 255, 255, 255}));
  // 40 units past the bar's end are 20 pixels; the strip checked there is 20 pixels wide and two
  // rows high.
  eng::Vec2 beside = px(bars[1].xMax() + 40, bars[1].y + bars[1].h / 2);
  EXPECT_EQ(InkIn(static_cast<int>(beside.x), static_cast<int>(beside.y) - 1, static_cast<int>(beside.x) + 20,
                  static_cast<int>(beside.y) + 1),
            0)
      << "nothing past the short line's end";
}

// A bar set at the baseline would cut through descenders, Arabic tails and Devanagari vowel signs
// below the line: it goes below the lowest ink of its line instead.
TEST_F(ComponentsTest, UnderlineNeverCutsThroughTheLettersAboveIt) {
  for (const char* text : {"gypsy jump", "هدية يومية", "मैंने नीति पढ़ ली है, मैं सहमत हूँ"}) {
    SCOPED_TRACE(text);
    eng::GameObject* o = MakeBox("Text", canvas_, {0, 0}, {1000, 200});
    auto* t = o->AddComponent<UIText>();
    t->SetText(text);
    t->SetFontSize(60);
    t->SetWrapping(false);
    t->SetAlignment(eng::TextAnchor::MiddleCenter);
    t->SetColor(eng::Color::White());
    Idle();
    Render();  // the text alone: its lowest ink row (0.5 px per unit, canvas centre at y 480)
    int lowestInk = -1;
    // Rows run downwards, so the last one with ink is the lowest. The box covers rows 430 to 530;
    // the scan goes ten rows further for letters that hang out of it.
    for (int y = 430; y < 540; y++)
      if (InkIn(0, y, 540, y + 1) > 0) lowestInk = y;
    ASSERT_GT(lowestInk, 480) << "the text has ink below the middle";
    t->needUnderLine = true;
    std::vector<eng::Rect> bars = t->UnderLineRects();
    ASSERT_EQ(bars.size(), 1u);
    // yMax is the bar's upper edge, as canvas y grows upwards: an edge at -60 maps to 480 + 30 =
    // 510.
    const float barTop = 480 - bars[0].yMax() * 0.5f;  // y down
    // With the lowest ink in row 505, the bar must start below 505.5, the middle of that row.
    EXPECT_GT(barTop, lowestInk + 0.5f) << "the bar's top row lies below the letters";
    // The next text takes the same place on the canvas, so this one must be gone before its ink is
    // scanned.
    W().Destroy(o);
    Idle();
  }
}

TEST_F(ComponentsTest, SettingsLoadFromDescriptions) {
  eng::ComponentRegistry& reg = W().Registry();
  eng::RegisterUiComponents(reg);
  RegisterComponents(reg);
  for (const char* name : {"UIText", "UITextPro", "UIButton", "UIImage"}) EXPECT_TRUE(reg.Has(name)) << name;
  eng::DescErrors errors;
  // The colour is given without alpha and must load as opaque red, (1, 0, 0, 1).
  auto desc = eng::ParseTemplate(R"({ "name": "A", "components": [
      { "type": "UIText", "key": "K", "needUnderLine": true, "lineColor": "#FF0000", "underLineWidth": 0.2,
        "underLineOffset": -8, "text": "x" },
      { "type": "UIButton", "clickAudioId": 4, "tag": "close" } ] })",
                                 "a.prefab", reg, errors);
  ASSERT_TRUE(desc) << errors.Text();
  eng::GameObject* o = eng::Instantiate(W(), *desc, canvas_);
  auto* t = o->GetComponent<UIText>();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->key, "K");
  EXPECT_TRUE(t->needUnderLine);
  EXPECT_EQ(t->lineColor, eng::Color(1, 0, 0, 1));
  EXPECT_FLOAT_EQ(t->underLineWidth, 0.2f);
  EXPECT_FLOAT_EQ(t->underLineOffset, -8);
  EXPECT_NE(o->GetComponent<eng::Label>(), nullptr) << "a UIText is a label";
  auto* b = o->GetComponent<UIButton>();
  EXPECT_EQ(b->clickAudioId, 4);
  EXPECT_EQ(b->tag, "close");
  EXPECT_FALSE(eng::ParseTemplate(R"({ "name": "A", "components": [ { "type": "UIText", "keys": "K" } ] })",
                                  "b.prefab", reg, errors))
      << "a misspelt setting is an error";
}

}  // namespace
}  // namespace Common
