// Every result and economy screen opens by its class name and reads in English, Chinese and
// Arabic with no missing text. Set PUZZLES_SCREENS_SHOTS to a folder to keep a screenshot of each
// screen in each language at 1080 x 1920 and at 1080 x 2400 with a notch's safe area.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/ui/label.h"
#include "game/ui/economy/economy_hooks.h"
#include "game/ui/result/screen_directory.h"
#include "tests/game/result/screens_fixture.h"

namespace Game {
namespace {

namespace fs = std::filesystem;

// An unset variable and an empty one both give null, so callers need a single check to tell
// whether pictures are wanted.
const char* ShotFolder() {
  const char* folder = std::getenv("PUZZLES_SCREENS_SHOTS");
  return folder && *folder ? folder : nullptr;
}

struct Size {
  int width, height;
  float safeTop, safeBottom;
};

class ScreensByName : public test::ScreensFixture, public ::testing::WithParamInterface<Size> {
 protected:
  void Configure(eng::EngineConfig& config) override {
    // Drawing full size in software is slow; without pictures to keep, a quarter of each size
    // lays out the same.
    const float scale = ShotFolder() ? 1.0f : 0.25f;
    // All four numbers shrink by one factor, so proportions hold: 1080 x 2400 with 120 and 80 of
    // safe area becomes 270 x 600 with 30 and 20.
    config.renderWidth = static_cast<int>(GetParam().width * scale);
    config.renderHeight = static_cast<int>(GetParam().height * scale);
    config.safeTop = GetParam().safeTop * scale;
    config.safeBottom = GetParam().safeBottom * scale;
  }

  // Walks the tree depth first and stops at an inactive object, so texts hidden under it are not
  // judged. A child reference may be empty and is then passed over.
  static void CollectTexts(eng::GameObject* o, std::vector<std::string>& out) {
    if (!o->ActiveInHierarchy()) return;
    if (auto* label = o->GetComponent<eng::Label>()) out.push_back(label->Text());
    for (const eng::ObjectRef& child : o->Children())
      if (eng::GameObject* c = child.get()) CollectTexts(c, out);
  }
};

TEST_P(ScreensByName, EachOpensAndReadsInEveryLanguageShown) {
  RegisterResultScreens();
  RegisterEconomyScreens();
  const std::vector<std::string> names = {"UIFail", "UIGift", "UIGoodsAd", "UIPause", "UIPropsBuy", "UIWin"};
  for (const std::string& name : names) EXPECT_TRUE(ScreenDirectory::Has(name)) << name;
  // An unknown name is answered with false, which is what gives the true results below their
  // meaning.
  EXPECT_FALSE(ScreenDirectory::Open("UINoSuchScreen"));

  GamePrefs::Instance().LevelStar1(1, true, 2);
  struct Language {
    Common::TBL_LangaugeType type;
    const char* tag;
  };
  const Language languages[] = {{Common::TBL_LangaugeType::English, "en"},
                                {Common::TBL_LangaugeType::ChineseSimplified, "zh"},
                                {Common::TBL_LangaugeType::Arabic, "ar"}};
  for (const Language& language : languages) {
    // The language changes while the screens are closed, so each one is opened afresh in it.
    Common::TBL_Language::Instance().ChangeLanguage(language.type);
    for (const std::string& name : names) {
      SCOPED_TRACE(name + " " + language.tag);
      ASSERT_TRUE(ScreenDirectory::Open(name));
      Run(1.5f);
      auto it = ZarResFrame::UIMgr::AllUI().find(name);
      ASSERT_NE(it, ZarResFrame::UIMgr::AllUI().end());
      auto* screen = dynamic_cast<ZarResFrame::UIScreen*>(it->second.get());
      ASSERT_NE(screen, nullptr);
      ASSERT_TRUE(screen->IsShow());
      std::vector<std::string> texts;
      CollectTexts(screen->game(), texts);
      EXPECT_FALSE(texts.empty());
      for (const std::string& t : texts) {
        // A "{0}" still in a text means its argument was never filled in. The text itself is
        // printed on failure, and the trace names the screen and language.
        EXPECT_EQ(t.find("Null_"), std::string::npos) << t;
        EXPECT_EQ(t.find("{0}"), std::string::npos) << t;
      }
      if (const char* folder = ShotFolder()) {
        fs::create_directories(folder);
        // Named by the unscaled height, for example "UIWin_ar_2400.png", so the two phone sizes do
        // not overwrite each other.
        const std::string file = name + "_" + language.tag + "_" + std::to_string(GetParam().height) + ".png";
        EXPECT_TRUE(engine->Screenshot((fs::path(folder) / file).string()));
      }
      screen->Close();
      Run(0.4f);
    }
  }
  // The language table is a process-wide instance, so English is put back for the tests that
  // follow.
  Common::TBL_Language::Instance().ChangeLanguage(Common::TBL_LangaugeType::English);
}

INSTANTIATE_TEST_SUITE_P(Phones, ScreensByName,
                         ::testing::Values(Size{1080, 1920, 0, 0}, Size{1080, 2400, 120, 80}),
                         [](const ::testing::TestParamInfo<Size>& info) {
                           // Gives the suffixes h1920 and h2400. Both sizes share one width, so a
                           // new size needs a height of its own to keep the test names unique.
                           return "h" + std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace Game
