/*
 * Opens, closes and destroys screens through UIMgr's typed calls, runs frames, and checks the
 * views, labels, layers and hook counts that result. ScreensTest adds pop-up templates and
 * language texts to the base fixture; BackKeyTest and NoticeTest build on it for the back key and
 * the toast. Small screen classes record what happens to them: Probe and Plain count their hooks,
 * and those derived from Tapped list the buttons pressed. A screen class is paired with the
 * template of the same name. Animations and waits move only with the frames a test runs, so the
 * checks depend on how many frames came before them.
 */
#include <gtest/gtest.h>

#include "common/components/ui_button.h"
#include "common/components/ui_text.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "framework/ui/ui_base_anim.h"
#include "framework/ui/ui_notice.h"
#include "framework/ui/ui_samples.h"
#include "tests/framework/ui/ui_fixture.h"

namespace ZarResFrame::test {
namespace {

// How often each hook has run. The counts live in the screen object, so zeros after GetUI mean a
// fresh object, while counts that carry on mean the old one was reused.
struct Counts {
  int init = 0, show = 0, update = 0, close = 0;
};

// A pop-up with the open and close animation: its Root is scaled and its BG faded, so its view
// needs both nodes and its OnClose comes only when the shrink has ended.
class Probe : public UIBase_Size {
 public:
  ZAR_UI_CLASS(Probe)
  ZarResFrame::UILayer UILayer() const override { return ZarResFrame::UILayer::Middle; }
  void OnInit() override { n.init++; }
  void OnUpdate() override { n.update++; }
  Counts n;

 protected:
  void OnShow() override { n.show++; }
  void OnClose() override { n.close++; }
};

// A screen without that animation, for tests where only the hooks, the order in the layer or the
// routines matter. It doesn't count closes, so n.close stays 0.
class Plain : public UIBase {
 public:
  ZAR_UI_CLASS(Plain)
  ZarResFrame::UILayer UILayer() const override { return ZarResFrame::UILayer::Middle; }
  void OnInit() override { n.init++; }
  void OnUpdate() override { n.update++; }
  Counts n;

 protected:
  void OnShow() override { n.show++; }
};

// No template is written under this name, so opening it reaches the loader's failure path.
class Missing : public UIBase {
 public:
  ZAR_UI_CLASS(Missing)
  void OnInit() override {}

 protected:
  void OnShow() override {}
};

class ScreensTest : public UiMgrTest {
 protected:
  // The base set-up comes first because Put needs the UI folder it creates. The four classes share
  // one template body and differ only in the root's name.
  void SetUp() override {
    UiMgrTest::SetUp();
    for (const char* name : {"Probe", "Plain", "UIMany", "UIMy"}) Put(name, PopupTemplate(name));
    face_.texts = {{"Title", "Hello"}, {"Hint", "Tip"}, {"Late", "Later"}, {"Notice_1", "Not enough coins"}};
  }
};

// GetUI makes only the screen object; the view comes with the first Open and is kept through
// Close. So reopening leaves init at 1 and raises show to 2, while after DestroyUI both the object
// and the view are new.
TEST_F(ScreensTest, NormalScreenIsMadeOnceAndRemadeAfterDestroy) {
  Probe& a = UIMgr::GetUI<Probe>();
  EXPECT_EQ(&a, &UIMgr::GetUI<Probe>());
  EXPECT_EQ(a.game(), nullptr) << "GetUI makes no view";
  a.Open();
  ASSERT_NE(a.game(), nullptr);
  EXPECT_EQ(a.game()->Name(), "Probe");
  EXPECT_EQ(a.game()->Parent(), UIMgr::LayerRoot(UILayer::Middle));
  EXPECT_TRUE(a.IsInit() && a.IsShow());
  // The reference outlives the object it names: it can still be compared after the view is gone,
  // and it tests false once the view has been destroyed, which is checked after a few frames.
  eng::ObjectRef firstView = a.game()->Ref();

  a.Close();
  Run(0.3f);
  a.Open();
  EXPECT_EQ(a.game()->Ref(), firstView) << "the kept view is shown again";
  EXPECT_EQ(a.n.init, 1);
  EXPECT_EQ(a.n.show, 2);

  UIMgr::DestroyUI<Probe>();
  EXPECT_EQ(UIMgr::AllUI().count("Probe"), 0u);
  Run(0.05f);
  EXPECT_FALSE(firstView) << "the view is destroyed";
  Probe& b = UIMgr::GetUI<Probe>();
  EXPECT_EQ(b.n.init, 0) << "a new object";
  b.Open();
  EXPECT_EQ(b.n.init, 1);
  EXPECT_NE(b.game()->Ref(), firstView);
}

// Both screens sit in the Middle layer, where a higher sibling index is drawn in front. Probe
// starts at 0 and Plain at 1; opening Probe again moves it to 1 and calls OnShow without replaying
// the animation.
TEST_F(ScreensTest, OpenWhileShowingCallsOnShowAndComesToFrontWithoutGrowing) {
  Probe& probe = UIMgr::OpenUI<Probe>();
  Run(0.4f);
  eng::GameObject* root = probe.game()->Find("Root");
  ASSERT_NEAR(root->LocalScale().x, 1, 1e-4);
  UIMgr::OpenUI<Plain>();
  EXPECT_EQ(UIMgr::GetUI<Plain>().game()->SiblingIndex(), 1) << "the newest screen is in front";

  probe.Open();
  EXPECT_EQ(probe.n.show, 2);
  EXPECT_EQ(probe.game()->SiblingIndex(), 1);
  // Three frames in, a restarted grow would still be under way, so a scale of 1 shows that none
  // began.
  Run(0.05f);
  EXPECT_NEAR(root->LocalScale().x, 1, 1e-4) << "no grow replayed";
}

// The checks are placed around the animation's stages: 8 frames (0.133 s) fall just before the
// overshoot peak, and 9 more bring the total to about 0.28 s, when the scale has settled. On
// closing, 0.1 s is mid-shrink and 0.25 s is past its end; only then is the view inactive and
// OnClose counted.
TEST_F(ScreensTest, GrowAndShrinkTimings) {
  Probe& probe = UIMgr::OpenUI<Probe>();
  eng::GameObject* root = probe.game()->Find("Root");
  auto* bg = probe.game()->Find("BG")->GetComponent<eng::Image>();
  EXPECT_EQ(root->LocalScale().x, 0);
  EXPECT_EQ(bg->Alpha(), 0);
  // The whole sequence is eased: its 0.2 s peak at 1.1 comes after about 0.14 s.
  Run(8 / 60.0f);
  EXPECT_GT(root->LocalScale().x, 1.05f) << "overshoot to 1.1";
  Run(0.15f);
  EXPECT_NEAR(root->LocalScale().x, 1, 1e-4);
  EXPECT_NEAR(bg->Alpha(), 1, 1e-4);

  probe.Close();
  EXPECT_FALSE(probe.IsShow()) << "IsShow clears at once";
  Run(0.1f);
  EXPECT_TRUE(probe.game()->ActiveSelf()) << "still shrinking";
  EXPECT_EQ(probe.n.close, 0);
  Run(0.15f);
  EXPECT_FALSE(probe.game()->ActiveSelf());
  EXPECT_EQ(probe.n.close, 1);
  EXPECT_NEAR(bg->Alpha(), 0, 1e-4);
}

// Closing or destroying a class that has no screens must not create one as a side effect, so both
// collections stay empty. An object made by GetUI but not yet opened also accepts Close.
TEST_F(ScreensTest, CloseAndDestroyOfAClassWithoutScreensDoNothing) {
  UIMgr::CloseUI<Plain>();
  UIMgr::CloseUI<UIMany>();
  UIMgr::DestroyUI<Plain>();
  UIMgr::DestroyUI<UIMany>();
  EXPECT_TRUE(UIMgr::AllUI().empty());
  EXPECT_TRUE(UIMgr::AllMany().empty());
  Plain& p = UIMgr::GetUI<Plain>();
  p.Close();  // no view yet
  EXPECT_FALSE(p.IsInit());
}

// Each OpenUI of this class gives another screen. The showing ones are listed by class name, and a
// closed one moves to the pool, from which the next OpenUI takes it back with its view.
TEST_F(ScreensTest, ManyScreensArePooledAndReused) {
  UIMany& a = UIMgr::OpenUI<UIMany>();
  UIMany& b = UIMgr::OpenUI<UIMany>();
  EXPECT_NE(&a, &b);
  ASSERT_EQ(UIMgr::AllMany().at("UIMany").size(), 2u);

  UIMgr::CloseUI<UIMany>();  // the last one showing: b
  Run(0.3f);
  EXPECT_TRUE(a.IsShow());
  EXPECT_FALSE(b.IsShow());
  EXPECT_EQ(UIMgr::AllMany().at("UIMany"), std::vector<IUI*>{&a});
  EXPECT_EQ(UIMgr::ManyPool(), std::vector<IUI*>{&b});

  eng::ObjectRef bView = b.game()->Ref();
  UIMany& c = UIMgr::OpenUI<UIMany>();
  EXPECT_EQ(&c, &b) << "the closed one comes back from the pool";
  EXPECT_EQ(c.game()->Ref(), bView);

  // Its close button closes just that one.
  b.game()->Find("Root/CloseBt")->GetComponent<Common::UIButton>()->OnClick().Invoke();
  Run(0.3f);
  EXPECT_FALSE(b.IsShow());
  EXPECT_TRUE(a.IsShow());

  UIMgr::DestroyUI<UIMany>();  // the last listed: a
  // The class keeps its entry when its last screen leaves, so at() finds an empty list rather than
  // throwing.
  EXPECT_TRUE(UIMgr::AllMany().at("UIMany").empty());
  Run(0.05f);
  EXPECT_EQ(UIMgr::ManyPool().size(), 2u) << "b was pooled twice; the pool keeps both entries";
}

// Labels with a key are filled when the screen opens and again on RefreshLanguage, inactive ones
// included; a label without a key keeps its template text.
TEST_F(ScreensTest, LabelsAreRefilledFromTheirKeys) {
  Probe& probe = UIMgr::OpenUI<Probe>();
  eng::GameObject* view = probe.game();
  EXPECT_EQ(view->Find("Root/TitleText")->GetComponent<Common::UIText>()->Text(), "Hello");
  EXPECT_EQ(view->Find("Root/Hidden")->GetComponent<Common::UITextPro>()->Text(), "Tip")
      << "hidden labels too";
  EXPECT_EQ(view->Find("Root/Plain")->GetComponent<Common::UITextPro>()->Text(), "as set") << "no key: kept";

  // A label added after the view was made takes part once found with FindText.
  eng::GameObject* late = W().Create("Late", view->Find("Root"));
  late->AddComponent<eng::RectTransform>();
  auto* text = late->AddComponent<Common::UIText>();
  text->key = "Late";
  UIMgr::RefreshLanguage();
  // The new label is not yet in the screen's list, so the refresh passes it by even though its key
  // has a text.
  EXPECT_EQ(text->Text(), "");
  EXPECT_EQ(probe.FindText<Common::UIText>("Root/Late"), text);
  probe.FindText<Common::UIText>("Root/Late");  // found twice, listed once
  face_.texts["Late"] = "Later still";
  face_.texts["Title"] = "Bonjour";
  UIMgr::RefreshLanguage();
  EXPECT_EQ(text->Text(), "Later still");
  EXPECT_EQ(view->Find("Root/TitleText")->GetComponent<Common::UIText>()->Text(), "Bonjour");
  int keyed = 0;
  // Adds one for each list entry that points to this label, so a second registration would make
  // the sum 2.
  for (auto& t : probe.UITexts()) keyed += t.get() == text;
  EXPECT_EQ(keyed, 1);
}

// Each row pairs a search that must fail with the message it must log. A null message marks the
// quiet search, whose last argument is true: it also returns null, but logs no error. The untyped
// and typed searches word their messages differently, so the rows quote each one exactly.
TEST_F(ScreensTest, FindReportsWhatIsMissing) {
  Probe& probe = UIMgr::OpenUI<Probe>();
  struct Case {
    std::function<bool()> find;
    const char* error;
  } cases[] = {
      {[&] { return probe.Find("Root/Nope") != nullptr; }, "找不到该控件! Root/Nope"},
      {[&] { return probe.Find<eng::Button>("Root/Nope") != nullptr; }, "找不到改控件! Root/Nope"},
      {[&] { return probe.Find<Common::UIButton>("Root/TitleText") != nullptr; }, "没有组件! <UIButton>"},
      {[&] { return probe.Find<eng::Button>(probe.game(), "Root/Nope", true) != nullptr; }, nullptr},
  };
  for (const Case& c : cases) {
    // A new capture for each row keeps one row's message from satisfying the next.
    eng::LogCapture log;
    EXPECT_FALSE(c.find());
    if (c.error)
      EXPECT_TRUE(log.Contains(c.error)) << log.Text();
    else
      EXPECT_EQ(log.Errors(), 0) << log.Text();
  }
  EXPECT_NE(probe.Find<Common::UIButton>("Root/CloseBt"), nullptr);
}

// OpenUI still returns a usable object when loading fails; it just has no view and counts as
// neither initialised nor shown. The frames at the end run the manager while it holds such a
// screen.
TEST_F(ScreensTest, MissingTemplateFailsWithTheLoadersError) {
  eng::LogCapture log;
  Missing& m = UIMgr::OpenUI<Missing>();
  EXPECT_TRUE(log.Contains("内部资源为空")) << log.Text();
  EXPECT_EQ(m.game(), nullptr);
  EXPECT_FALSE(m.IsInit());
  EXPECT_FALSE(m.IsShow());
  Run(0.05f);
}

// Updates come once a frame, so 0.1 s gives exactly 6. Probe is shown but hasn't asked, and Plain
// stops at 6 once it is closed although its update flag is still set.
TEST_F(ScreensTest, OnlyShownNormalScreensThatAskAreTicked) {
  Plain& plain = UIMgr::OpenUI<Plain>();
  Probe& probe = UIMgr::OpenUI<Probe>();
  plain.SetIsUpdate(true);
  Run(0.1f);
  EXPECT_EQ(plain.n.update, 6);
  EXPECT_EQ(probe.n.update, 0) << "IsUpdate is off by default";
  plain.Close();
  Run(0.1f);
  EXPECT_EQ(plain.n.update, 6);
}

// The two callbacks add 1 and 10, so the sum tells which one ran. At 0.3 s only the 0.2 s wait is
// due, giving 10. After Close another 0.5 s passes, well beyond the 0.5 s mark of the first wait,
// and the sum must not become 11.
TEST_F(ScreensTest, RoutinesStopWhenTheScreenCloses) {
  Plain& plain = UIMgr::OpenUI<Plain>();
  int ran = 0;
  plain.Wait(0.5f, [&] { ran++; });
  eng::RoutineId kept = plain.Wait(0.2f, [&] { ran += 10; });
  Run(0.3f);
  EXPECT_EQ(ran, 10);
  // StopCor hands back a null id, also for a routine that has already finished.
  EXPECT_TRUE(plain.StopCor(kept).IsNull());
  plain.Close();
  Run(0.5f);
  EXPECT_EQ(ran, 10) << "the pending wait was stopped by Close";
}

TEST_F(ScreensTest, RootIsFittedToTheSafeArea) {
  engine_->SetSafeArea(19.2f, 9.6f, 5.4f, 0);  // pixels of a 108 x 192 picture: scale 0.1
  Probe& probe = UIMgr::OpenUI<Probe>();
  auto* rt = probe.game()->Find("Root")->GetComponent<eng::RectTransform>();
  EXPECT_NEAR(rt->OffsetMin().x, 54, 1e-3);
  EXPECT_NEAR(rt->OffsetMin().y, 96, 1e-3);
  EXPECT_NEAR(rt->OffsetMax().x, 0, 1e-3);
  EXPECT_NEAR(rt->OffsetMax().y, -192, 1e-3);
}

// Pop-ups for the back key: each records the taps on the buttons of its view, and its
// "CloseBt" closes it. Views are made from ButtonsTemplate.
template <UILayer kLayer>
class Tapped : public UIBase_Size {
 public:
  ZarResFrame::UILayer UILayer() const override { return kLayer; }
  void OnInit() override {
    // The listeners are added in OnInit, which runs once per view, so reopening a screen doesn't
    // double its taps. The name is copied into the listener. Buttons other than CloseBt are only
    // recorded and leave the screen open.
    for (eng::Button* b : game()->template GetComponentsInChildren<eng::Button>(true))
      b->OnClick().AddListener([this, name = b->Owner().Name()] {
        taps.push_back(name);
        if (name == "CloseBt") Close();
      });
  }
  std::vector<std::string> taps;
};
// Shares the Middle layer with Upper, so which of the two is in front depends on the one shown
// last.
class Lower : public Tapped<UILayer::Middle> {
 public:
  ZAR_UI_CLASS(Lower)
};
class Upper : public Tapped<UILayer::Middle> {
 public:
  ZAR_UI_CLASS(Upper)
};
// Sits in the Top layer and so is in front of Lower and Upper whatever the order of opening.
class Above : public Tapped<UILayer::Top> {
 public:
  ZAR_UI_CLASS(Above)
};
// A question that must be answered: it has a close button, but not as its way out.
class Answer : public Tapped<UILayer::Top> {
 public:
  ZAR_UI_CLASS(Answer)
  eng::GameObject* BackButton() const override { return nullptr; }
};

// A pop-up with buttons at `paths` (below "Root/"; a longer path gets plain objects on the way),
// in a row below the middle, clear of the notice.
std::string ButtonsTemplate(const std::string& name, const std::vector<std::string>& paths) {
  // Each path must begin with "Root/", which is cut off first. Every further folder opens a plain
  // object and adds its closing brackets to `closing`: "Root/Panel/CloseBt" becomes
  // "Panel/CloseBt", then an object Panel around a button CloseBt. Paths that share a folder get a
  // separate object each.
  std::string buttons;
  for (size_t i = 0; i < paths.size(); i++) {
    std::string path = paths[i].substr(std::string_view("Root/").size());
    std::string closing;
    for (size_t slash; (slash = path.find('/')) != std::string::npos; path.erase(0, slash + 1)) {
      buttons +=
          R"({ "name": ")" + path.substr(0, slash) +
          R"(", "components": [ { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1] } ],
                      "children": [ )";
      closing += " ] }";
    }
    // Spaces the buttons 150 units apart from the left: -300, -150, 0 and so on. The index is cast
    // to int because the sum starts below zero.
    const std::string x = std::to_string(-300 + 150 * static_cast<int>(i));
    buttons += R"({ "name": ")" + path + R"(", "components": [
        { "type": "RectTransform", "sizeDelta": [100, 100], "anchoredPosition": [)" +
               x + R"(, -500] },
        { "type": "Image" }, { "type": "UIButton", "clickAudioId": 7 } ] })" +
               closing;
    if (i + 1 < paths.size()) buttons += ",";
  }
  return PopupFrame(name, buttons);
}

// Every press goes through the engine, so the tests cover the whole way from the key to the
// button's listener.
class BackKeyTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    for (const char* name : {"Lower", "Upper", "Above", "Answer"})
      Put(name, ButtonsTemplate(name, {"Root/OkBt", "Root/CloseBt"}));
  }
  /// The key as the window gives it, and the frame that reads it.
  void PressBack() {
    engine_->PressBack();
    engine_->Frame();
  }
  /// Opens `T` and lets it grow to its size.
  template <class T>
  T& Shown() {
    // 0.3 s is 18 frames, enough for the grow to end, so a press that follows meets a screen at
    // rest.
    T& ui = UIMgr::OpenUI<T>();
    Run(0.3f);
    return ui;
  }
  using Taps = std::vector<std::string>;
};

TEST_F(BackKeyTest, TheScreenInFrontTapsItsCloseButtonOncePerPress) {
  Above& above = Shown<Above>();
  Lower& lower = Shown<Lower>();
  Upper& upper = Shown<Upper>();

  PressBack();
  EXPECT_EQ(above.taps, Taps{"CloseBt"}) << "the higher layer is in front, though opened first";
  EXPECT_EQ(face_.clicks, std::vector<int>{7}) << "as a tap: the button's click sound";
  EXPECT_FALSE(above.IsShow());
  Run(0.3f);
  EXPECT_EQ(above.taps.size(), 1u) << "one press acts once";

  PressBack();
  EXPECT_EQ(upper.taps, Taps{"CloseBt"}) << "in a layer, the one shown last";
  EXPECT_TRUE(lower.taps.empty());
  Run(0.3f);

  // Upper was closed by the press before, while Lower has been showing all along. Reopening Upper
  // puts it in front, and opening Lower again moves it past Upper, so the next press goes to Lower
  // and Upper keeps its single earlier tap.
  upper.Open();
  lower.Open();  // shown again: to the front
  Run(0.3f);
  PressBack();
  EXPECT_EQ(lower.taps, Taps{"CloseBt"});
  EXPECT_EQ(upper.taps.size(), 1u);
}

// The rows fix the order of preference: CloseBt, ContinueBt, BackBt, then PauseBt. The place in
// the view doesn't count, since ContinueBt wins although BackBt is listed before it. Other names
// are no way out, and neither is a CloseBt deeper than directly below Root.
TEST_F(BackKeyTest, TheWayOutIsFoundByName) {
  struct Case {
    std::vector<std::string> buttons;
    const char* backButton;  // nullptr: none
  } cases[] = {
      {{"Root/OkBt", "Root/CloseBt", "Root/ContinueBt"}, "CloseBt"},
      {{"Root/BackBt", "Root/ContinueBt"}, "ContinueBt"},
      {{"Root/PauseBt", "Root/BackBt"}, "BackBt"},
      {{"Root/HintBt", "Root/PauseBt"}, "PauseBt"},
      {{"Root/OkBt"}, nullptr},
      {{"Root/Panel/CloseBt"}, nullptr},  // paths, not names anywhere below
  };
  for (const Case& c : cases) {
    // Lower's template is rewritten for each row, so the loader's kept copy has to go first.
    // Destroying the screen at the end of the row gives the next one a new view and an empty tap
    // list.
    ResMgr::Reset();
    Put("Lower", ButtonsTemplate("Lower", c.buttons));
    Lower& lower = Shown<Lower>();
    eng::GameObject* found = lower.BackButton();
    PressBack();
    if (c.backButton) {
      ASSERT_NE(found, nullptr) << c.buttons[0];
      EXPECT_EQ(found->Name(), c.backButton);
      EXPECT_EQ(lower.taps, Taps{c.backButton});
    } else {
      EXPECT_EQ(found, nullptr) << c.buttons[0];
      EXPECT_TRUE(lower.taps.empty());
    }
    UIMgr::DestroyUI<Lower>();
    Run(0.05f);
  }
}

// The toast lies in the Top layer above Lower, yet BackScreen skips it. Answer is different: it
// has no back button but still counts as the screen in front, so the press ends there. The one
// click recorded is from the first press.
TEST_F(BackKeyTest, PassesOverAToastAndStopsAtAScreenWithNoWayOut) {
  Lower& lower = Shown<Lower>();
  UIMgr::GetUI<UINotice>().OpenMsg("Saved");
  EXPECT_EQ(UIMgr::BackScreen(), &lower);
  PressBack();
  EXPECT_EQ(lower.taps, Taps{"CloseBt"}) << "the toast lets the key through";
  Run(0.3f);

  Upper& upper = Shown<Upper>();
  Answer& answer = Shown<Answer>();
  PressBack();
  Run(0.3f);
  EXPECT_TRUE(answer.IsShow());
  EXPECT_TRUE(answer.taps.empty());
  EXPECT_TRUE(upper.taps.empty()) << "nor does the key reach the screen behind";
  EXPECT_EQ(face_.clicks.size(), 1u);
}

TEST_F(BackKeyTest, DoesNothingWhereAFingerCouldNotTapTheButton) {
  Lower& lower = Shown<Lower>();
  auto* close = lower.game()->Find("Root/CloseBt")->GetComponent<eng::Button>();

  // A scene fade's overlay: a canvas above the screens that takes every touch.
  eng::GameObject* fade = W().Create("Fade");
  // The image is fully transparent but still takes touches, so the button below can't be reached.
  // A frame is run after the overlay is made and another after it is destroyed, so that each
  // change is in effect before the next step.
  fade->AddComponent<eng::Canvas>()->SetSortingOrder(1000);
  fade->AddComponent<eng::Image>()->SetColor({0, 0, 0, 0});
  Run(1 / 60.0f);
  PressBack();
  EXPECT_TRUE(lower.taps.empty());
  W().Destroy(fade);
  Run(1 / 60.0f);

  // The pop-up over it is still shrinking away.
  Upper& upper = Shown<Upper>();
  // No frames are run between Close and the press beyond the one that reads the key, so Upper's
  // view is still active over Lower. That press is dropped rather than kept for later.
  upper.Close();
  PressBack();
  EXPECT_TRUE(lower.taps.empty());
  Run(0.3f);

  close->SetInteractable(false);
  PressBack();
  EXPECT_TRUE(lower.taps.empty());
  EXPECT_TRUE(face_.clicks.empty()) << "no sound either";

  close->SetInteractable(true);
  PressBack();
  EXPECT_EQ(lower.taps, Taps{"CloseBt"});
}

// Both helpers look up the nodes anew on each call and need the notice's view, so they can be used
// only after a notice has been opened.
class NoticeTest : public ScreensTest {
 protected:
  eng::GameObject* Banner() { return UIMgr::GetUI<UINotice>().game()->Find("Root/BackGround"); }
  std::string Shown() {
    return UIMgr::GetUI<UINotice>()
        .game()
        ->Find("Root/BackGround/ContentText")
        ->GetComponent<Common::UIText>()
        ->Text();
  }
};

TEST_F(NoticeTest, ShowsTheLanguageTextAndClosesAfterTwoSeconds) {
  UINotice& notice = UIMgr::GetUI<UINotice>();
  notice.Open("Notice_1");
  EXPECT_EQ(notice.game()->Parent(), UIMgr::LayerRoot(UILayer::Top));
  EXPECT_EQ(Shown(), "Not enough coins");
  EXPECT_EQ(Banner()->LocalScale().y, 0);
  Run(0.3f);
  EXPECT_NEAR(Banner()->LocalScale().y, 1, 1e-4);
  Run(1.8f);
  EXPECT_TRUE(notice.game()->ActiveSelf());
  Run(0.25f);
  EXPECT_FALSE(notice.game()->ActiveSelf());
  EXPECT_FALSE(notice.IsShow());
}

// Without a restart the first notice's timer would have hidden the view at 2.2 s, before the check
// at 2.5 s.
TEST_F(NoticeTest, ASecondNoticeReplacesTheFirstAndRestartsTheTimer) {
  UINotice& notice = UIMgr::GetUI<UINotice>();
  notice.OpenMsg("first");
  Run(1.0f);
  notice.OpenMsg("second");
  EXPECT_EQ(Shown(), "second");
  EXPECT_EQ(Banner()->LocalScale().y, 0) << "the banner grows again";
  Run(1.5f);  // 2.5 s after the first
  EXPECT_TRUE(notice.game()->ActiveSelf());
  Run(0.75f);  // 2.25 s after the second: 2 s shown, 0.2 s folding
  EXPECT_FALSE(notice.game()->ActiveSelf());
}

// At 2.1 s the fold is about half done. The second check comes at 2.6 s, past the 2.2 s at which
// the old close would have hidden the view, so an active, fully unfolded banner shows that the
// close was dropped.
TEST_F(NoticeTest, ANoticeDuringTheFoldCancelsTheClose) {
  UINotice& notice = UIMgr::GetUI<UINotice>();
  notice.OpenMsg("first");
  Run(2.1f);  // folding
  notice.OpenMsg("again");
  Run(0.5f);
  EXPECT_TRUE(notice.game()->ActiveSelf());
  EXPECT_NEAR(Banner()->LocalScale().y, 1, 1e-4);
  EXPECT_EQ(Shown(), "again");
}

}  // namespace
}  // namespace ZarResFrame::test
