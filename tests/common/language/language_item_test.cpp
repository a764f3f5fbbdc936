// Text components bound to a key: which one an item fills, and what refreshing skips.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <vector>

#include "common/components/ui_text.h"
#include "common/language/language_mgr.h"
#include "engine/core/desc.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/label.h"
#include "tests/common/language/language_fixture.h"

namespace {

using Common::LanguageItem;
using Common::LanguageMgr;
using Common::TBL_LangaugeType;

// One world for the whole program: the manager keeps handles for the run, and handles of a
// destroyed world could name objects of the next one.
eng::World& TestWorld() {
  // Created on the first call and never deleted, so no handle the manager keeps can outlast it.
  static eng::World* world = new eng::World();
  world->MakeCurrent();
  return *world;
}

// Starts each test on an English device and tracks the objects it makes. The world is shared by
// all tests here, so whatever a test creates has to be destroyed again at its end.
class LanguageItemTest : public langtest::LanguageTest {
 protected:
  void SetUp() override {
    LanguageTest::SetUp();
    table = StartOn("English");
  }
  void TearDown() override {
    // A test that destroys one of these objects itself must also take it out of the list, or this
    // loop would use a dead pointer.
    for (eng::GameObject* o : objects) TestWorld().DestroyImmediate(o);
    LanguageTest::TearDown();
  }
  eng::GameObject* Make(const char* name) {
    objects.push_back(TestWorld().Create(name));
    return objects.back();
  }
  static LanguageItem* Bind(eng::GameObject* o, const char* key) {
    auto* item = o->AddComponent<LanguageItem>();
    // The item fills its text when it starts, so the key has to be set before StartPending runs.
    item->key = key;
    return item;
  }

  // The face holds a raw pointer to this table, so it must live until the base TearDown has
  // uninstalled the face.
  std::unique_ptr<Common::TBL_Language> table;
  std::vector<eng::GameObject*> objects;
};

TEST_F(LanguageItemTest, FillsTheTextBesideItAtStartAndOnEveryLanguageChange) {
  eng::GameObject* ui = Make("Label");
  auto* label = ui->AddComponent<eng::Label>();
  LanguageItem* uiItem = Bind(ui, "Title");
  eng::GameObject* world = Make("World");
  auto* mesh = world->AddComponent<eng::TextMesh>();
  LanguageItem* worldItem = Bind(world, "Title");
  // Runs the start of the components added so far; this is where an item looks for its text,
  // registers with the manager and writes the first translation.
  TestWorld().StartPending();

  EXPECT_EQ(uiItem->Kind(), LanguageItem::TextKind::Label);
  EXPECT_EQ(worldItem->Kind(), LanguageItem::TextKind::TextMesh);
  EXPECT_TRUE(LanguageMgr::Instance().Contains(uiItem));
  EXPECT_EQ(label->Text(), "Puzzles");
  EXPECT_EQ(mesh->Text(), "Puzzles");

  table->ChangeLanguage(TBL_LangaugeType::German);
  EXPECT_EQ(label->Text(), "Rätsel");
  EXPECT_EQ(mesh->Text(), "Rätsel");
  // One change gives one call to the face, and the initial load gave none. The test face merely
  // counts, so the new texts above did not come through it.
  EXPECT_EQ(face.refreshes, 1);
}

TEST_F(LanguageItemTest, RichScreenLabelComesFirstThenThePlainOne) {
  eng::GameObject* both = Make("Both");
  auto* plain = both->AddComponent<Common::UIText>();
  plain->SetText("plain");
  // Added after the plain text and still chosen, so the order of adding does not decide. The plain
  // text must keep its own words, as an item fills a single component.
  auto* rich = both->AddComponent<Common::UITextPro>();
  LanguageItem* bothItem = Bind(both, "Title");
  eng::GameObject* single = Make("Plain");
  auto* only = single->AddComponent<Common::UIText>();
  LanguageItem* singleItem = Bind(single, "Title");
  TestWorld().StartPending();

  EXPECT_EQ(bothItem->Kind(), LanguageItem::TextKind::UITextPro);
  EXPECT_EQ(rich->Text(), "Puzzles");
  EXPECT_EQ(plain->Text(), "plain");
  // A UIText is also an eng::Label, so this checks that the item reports the narrower kind.
  EXPECT_EQ(singleItem->Kind(), LanguageItem::TextKind::UIText);
  EXPECT_EQ(only->Text(), "Puzzles");
}

TEST_F(LanguageItemTest, ScreenLabelIsPreferredOverWorldText) {
  eng::GameObject* o = Make("Both");
  // The world text is added first, so the label wins by its kind and not by its place on the
  // object.
  auto* mesh = o->AddComponent<eng::TextMesh>();
  mesh->SetText("world");
  auto* label = o->AddComponent<eng::Label>();
  LanguageItem* item = Bind(o, "Title");
  TestWorld().StartPending();
  EXPECT_EQ(item->Kind(), LanguageItem::TextKind::Label);
  EXPECT_EQ(label->Text(), "Puzzles");
  EXPECT_EQ(mesh->Text(), "world");
}

TEST_F(LanguageItemTest, ItemWithoutTextStaysUnregisteredAndChangesNothing) {
  eng::GameObject* o = Make("Bare");
  LanguageItem* item = Bind(o, "Title");
  TestWorld().StartPending();
  EXPECT_EQ(item->Kind(), LanguageItem::TextKind::None);
  EXPECT_FALSE(LanguageMgr::Instance().Contains(item));

  // A label added later is not picked up: the item looked once, at start.
  auto* late = o->AddComponent<eng::Label>();
  late->SetText("own");
  // "Title" has a Japanese text, so the label would change if the item had picked it up. The
  // direct refresh below is needed as well, because the manager does not know this item and would
  // not reach it.
  table->ChangeLanguage(TBL_LangaugeType::Japanese);
  item->RefreshLanguage();
  EXPECT_EQ(late->Text(), "own");
}

TEST_F(LanguageItemTest, DestroyedTextOrItemIsSkippedByLaterRefreshes) {
  eng::GameObject* a = Make("A");
  auto* doomedLabel = a->AddComponent<eng::Label>();
  LanguageItem* orphan = Bind(a, "Title");
  eng::GameObject* b = Make("B");
  b->AddComponent<eng::Label>();
  Bind(b, "Title");
  eng::GameObject* c = Make("C");
  auto* survivor = c->AddComponent<eng::Label>();
  Bind(c, "Title");
  TestWorld().StartPending();

  // Two different losses: A loses its label but keeps its item, while B goes away with both.
  // Destroy takes effect at FlushDestroyed, DestroyImmediate at once.
  TestWorld().Destroy(doomedLabel);
  TestWorld().DestroyImmediate(b);
  // B is the second entry; without this TearDown would destroy it a second time.
  objects.erase(objects.begin() + 1);
  TestWorld().FlushDestroyed();

  table->ChangeLanguage(TBL_LangaugeType::Indonesian);
  // The refresh must carry on past the dead entries for C to get its Indonesian text.
  EXPECT_EQ(survivor->Text(), "Teka-teki");
  EXPECT_TRUE(LanguageMgr::Instance().Contains(orphan));  // never removed, only skipped
  // Called directly on an item whose label is gone: it has to return without touching the label.
  orphan->RefreshLanguage();
}

TEST_F(LanguageItemTest, RegisteredOnceAndBuiltFromItsDescription) {
  eng::ComponentRegistry registry;
  Common::RegisterLanguageComponents(registry);
  std::unique_ptr<eng::Component> made = registry.Create("LanguageItem");
  ASSERT_NE(dynamic_cast<LanguageItem*>(made.get()), nullptr);

  const eng::Json json = eng::Json::parse(R"({"key":"Score"})");
  eng::DescErrors errors;
  eng::DescReader reader(json, "", errors);
  made->Load(reader);
  // Reports settings that Load did not read, so the empty error list also shows that "key" is a
  // setting the item knows.
  reader.CheckUnknown();
  EXPECT_TRUE(errors.Empty()) << errors.Text();
  EXPECT_EQ(static_cast<LanguageItem*>(made.get())->key, "Score");

  eng::GameObject* o = Make("Twice");
  o->AddComponent<eng::Label>();
  LanguageItem* item = Bind(o, "Title");
  TestWorld().StartPending();
  // Compared with a count taken here and not with a fixed number, because the manager lives for
  // the whole program and still holds items from earlier tests. The item registered itself at
  // start, so adding it again must leave the size alone.
  const size_t count = LanguageMgr::Instance().languageItems.size();
  LanguageMgr::Instance().AddItem(item);
  EXPECT_EQ(LanguageMgr::Instance().languageItems.size(), count);
}

}  // namespace
