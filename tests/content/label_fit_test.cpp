// Every label of every screen template we ship, in every language, fits its box: each template of
// the packed "UI" bundle is built on a 1080 x 1920 canvas, its keyed labels are filled from the
// language table in each of the fourteen languages, the labels whose text the code sets are
// filled with every text they can show, and each label's text, laid out at the size it is drawn,
// is measured against its rectangle.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "common/appface/app_face.h"
#include "common/appface/asset_files.h"
#include "common/components/components.h"
#include "common/components/ui_button.h"
#include "common/components/ui_text.h"
#include "engine/core/process_resets.h"
#include "engine/core/scene.h"
#include "engine/runtime/engine.h"
#include "engine/text/text_layout.h"
#include "engine/text/text_render.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "framework/res/res_mgr.h"
#include "framework/ui/ui_mgr.h"

namespace {

namespace fs = std::filesystem;

// The languages' column names, English to Indonesian.
const char* const kLanguages[] = {"English",
                                  "ChineseSimplified",
                                  "Japanese",
                                  "German",
                                  "French",
                                  "Spanish",
                                  "Portuguese",
                                  "Italian",
                                  "Russian",
                                  "Hindi",
                                  "ChineseTraditional",
                                  "Arabic",
                                  "Iran",
                                  "Indonesian"};

// Labels without a key whose text the code sets, with the language keys they may show.
const std::map<std::string, std::vector<std::string>> kCodeFilled = {
    {"UINotice/Root/BackGround/ContentText",
     {"Notice_1", "Notice_CannotSave", "no_point", "no_level", "Home_ComingSoon", "Not_enough_coins",
      "Thanks_your_feedback", "UIPrivatcy_NeedTick", "UIPolygon_Saved"}},
    {"UIGoodsAd/Root/Bg/Title/TitleText", {"UIGoodsAd_Title_Coin"}},
    {"UIGoodsAd/Root/Bg/ContentText1", {"UIGoodsAd_Coin"}},
    {"UIGoodsAd/Root/Bg/ContentText2", {"UIGoodsAd_2"}},
    {"LevelList1/ScrollRect/Layout/LevelPanelItem/Top/PanelTitleText", {"UIMain_PanelTitle"}},
};

// Templates that are not screens (the managers' own trees).
bool IsScreen(const std::string& name) { return name.size() < 4 || name.substr(name.size() - 4) != "Root"; }

using Rows = std::map<std::string, nlohmann::json>;

Rows ReadLanguageRows() {
  std::ifstream in(std::string(PUZZLES_SOURCE_DIR) + "/content/tables/TBL_Language.json");
  Rows rows;
  for (const nlohmann::json& row : nlohmann::json::parse(in)) rows[row["Key"].get<std::string>()] = row;
  return rows;
}

class TableFace : public Common::BuiltInAppFace {
 public:
  explicit TableFace(const Rows& rows) : rows_(rows) {}
  std::string GetLanguage(std::string_view key) override {
    auto it = rows_.find(std::string(key));
    return it == rows_.end() ? "Null_" + std::string(key) : it->second[language].get<std::string>();
  }
  using Common::BuiltInAppFace::GetLanguage;
  std::string language = "English";

 private:
  const Rows& rows_;
};

struct Placed {
  std::string path;  // from the template's root
  eng::Label* label = nullptr;
  bool onButton = false;          // a button's caption: one line, as every button of ours has
  std::string key;                // a keyed label's key
  std::vector<std::string> keys;  // what the code may put in it
};

void Collect(eng::GameObject* object, const std::string& path, std::vector<Placed>& out,
             bool onButton = false) {
  onButton = onButton || object->GetComponent<Common::UIButton>();
  if (auto* label = object->GetComponent<eng::Label>()) {
    Placed p{path, label, onButton, "", {}};
    if (auto* t = dynamic_cast<Common::UIText*>(label)) p.key = t->key;
    if (auto* t = dynamic_cast<Common::UITextPro*>(label)) p.key = t->key;
    if (auto it = kCodeFilled.find(path); it != kCodeFilled.end()) p.keys = it->second;
    out.push_back(p);
  }
  for (const eng::ObjectRef& ref : object->Children()) {
    if (eng::GameObject* child = ref.get()) Collect(child, path + "/" + child->Name(), out, onButton);
  }
}

class LabelFit : public ::testing::Test {
 protected:
  void SetUp() override {
    rows = ReadLanguageRows();
    face = std::make_unique<TableFace>(rows);
    eng::EngineConfig config;
    config.headless = true;
    config.renderWidth = 1080;
    config.renderHeight = 1920;
    config.contentDir = std::string(PUZZLES_SOURCE_DIR) + "/content";
    config.generatedDir = std::string(PUZZLES_BINARY_DIR) + "/content";
    engine = std::make_unique<eng::Engine>(config);
    ASSERT_TRUE(engine->Init());
    ZarResFrame::RegisterUIComponents(engine->GetWorld().Registry());
    Common::RegisterComponents(engine->GetWorld().Registry());
    ZarResFrame::ResMgr::Reset();
    Common::AssetFiles::SetPackagedRoot(std::string(PUZZLES_BINARY_DIR) + "/content/Resources");
    Common::AppFace::AssembleAppFace(face.get());
    ASSERT_NE(ZarResFrame::UIMgr::EnsureInstance(), nullptr);
  }
  void TearDown() override {
    engine.reset();
    eng::ResetProcessState();
  }

  // Where the label's text, at the size it was drawn, leaves its box; empty when it fits.
  std::string Overflow(const eng::Label& label, bool onButton) {
    const eng::Rect box = label.Owner().GetComponent<eng::RectTransform>()->Rect();
    eng::FontLibrary* fonts = engine->GetWorld().Service<eng::UiSystem>()->Fonts();
    eng::TextStyle style;
    style.size = label.UsedFontSize();
    style.maxWidth = label.Wrapping() ? box.w : 0;
    style.lineSpacing = label.LineSpacing();
    style.richText = label.RichText();
    style.bold = label.Bold();
    style.align = eng::TextAlignFlags(label.Alignment());
    const eng::TextLayout layout = eng::LayoutText(*fonts, label.Text(), style);
    const eng::Vec2 size{layout.width, layout.height};
    const float slack = 1.0f;
    std::string why;
    if (size.x > box.w + slack) why += " width " + std::to_string(size.x) + " > " + std::to_string(box.w);
    if (size.y > box.h + slack) why += " height " + std::to_string(size.y) + " > " + std::to_string(box.h);
    // A button's caption, or a box too low for two lines at the label's designed size, is meant
    // for one line: its text must not wrap (best fit would rather shrink it onto two cramped lines).
    eng::TextStyle designed = style;
    designed.size = label.BestFit() ? std::max(label.FontSize(), label.MaxSize()) : label.FontSize();
    designed.maxWidth = 0;
    const float designedLine = eng::MeasureText(*fonts, "Ag", designed).y;
    const bool oneLineBox = onButton || box.h < 2 * designedLine;
    if (oneLineBox && layout.lines.size() > 1 && label.Text().find('\n') == std::string::npos)
      why += " wraps onto " + std::to_string(layout.lines.size()) + " lines in a box for one";
    // Every glyph's ink, descenders and marks included, stays inside the box.
    eng::TextBoxOrigin origin;
    if (SDL_Surface* ink = eng::RenderTextLayout(*fonts, layout, &origin)) {
      const float top = eng::AlignInBox(style.align, {box.w, box.h}, size).y - origin.y;
      const float bottom = top + ink->h;
      if (top < -slack || bottom > box.h + slack)
        why += " ink from " + std::to_string(top) + " to " + std::to_string(bottom) + " of a box " +
               std::to_string(box.h) + " high";
      SDL_FreeSurface(ink);
    }
    // Best fit must not shrink a text below what a phone shows legibly.
    if (label.BestFit() && label.UsedFontSize() < 24)
      why += " shrunk to " + std::to_string(label.UsedFontSize());
    return why;
  }

  Rows rows;
  std::unique_ptr<TableFace> face;
  std::unique_ptr<eng::Engine> engine;
};

TEST_F(LabelFit, EveryLabelOfEveryScreenFitsInEveryLanguage) {
  const fs::path folder = fs::path(PUZZLES_BINARY_DIR) / "content/Resources/UI";
  std::vector<std::string> screens;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().stem().string();
    if (entry.path().extension() == ".prefab" && IsScreen(name)) screens.push_back(name);
  }
  std::sort(screens.begin(), screens.end());
  ASSERT_FALSE(screens.empty()) << "no screen templates in " << folder;

  int checked = 0;
  std::set<std::string> codeFilledSeen;
  for (const std::string& screen : screens) {
    auto desc = ZarResFrame::ResMgr::LoadAb<eng::ObjectDesc>("UI", screen);
    ASSERT_TRUE(desc) << screen;
    eng::GameObject* view = eng::Instantiate(engine->GetWorld(), *desc,
                                             ZarResFrame::UIMgr::LayerRoot(ZarResFrame::UILayer::Middle));
    ASSERT_NE(view, nullptr) << screen;
    std::vector<Placed> labels;
    Collect(view, screen, labels);
    for (const Placed& p : labels) {
      if (!p.key.empty()) {
        EXPECT_TRUE(rows.count(p.key)) << p.path << ": no row for key " << p.key;
      }
      if (!p.keys.empty()) codeFilledSeen.insert(p.path);
    }
    for (const char* language : kLanguages) {
      face->language = language;
      // Labels with a key, and the first text of each code-filled label; then every other text
      // a code-filled label may show, one round each.
      size_t rounds = 1;
      for (const Placed& p : labels) rounds = std::max(rounds, p.keys.size());
      for (size_t round = 0; round < rounds; round++) {
        for (const Placed& p : labels) {
          if (!p.key.empty()) p.label->SetText(face->GetLanguage(p.key));
          if (round < p.keys.size()) p.label->SetText(face->GetLanguage(p.keys[round]));
        }
        engine->Frame();
        for (const Placed& p : labels) {
          if (p.label->Text().empty() || !p.label->Owner().ActiveInHierarchy()) continue;
          const std::string why = Overflow(*p.label, p.onButton);
          EXPECT_TRUE(why.empty()) << p.path << " [" << language << "] \"" << p.label->Text() << "\":" << why;
          checked++;
        }
      }
    }
    engine->GetWorld().Destroy(view);
    engine->Frame();
  }
  EXPECT_GT(checked, 0);
  // A renamed control would silently drop out of the check.
  for (const auto& [path, keys] : kCodeFilled)
    EXPECT_TRUE(codeFilledSeen.count(path)) << "no label at " << path;
}

}  // namespace
