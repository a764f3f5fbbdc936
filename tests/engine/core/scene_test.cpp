/*
 * Loads scene and template descriptions from JSON text held in a map and checks the objects built
 * from them. The fixture joins a World, a SceneManager and a source that looks names up in the
 * map, so a test adds a scene by storing a string. LoadSceneNow switches at once, while LoadScene
 * and LoadSceneAsync switch in a later EndFrame. A bad description must be refused with its file
 * and the JSON path of the fault, leaving the current scene in place.
 */
#include "engine/core/scene.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"

namespace eng {
namespace {

// A component with a number, a colour and a text setting, giving the tests one of each to read or
// get wrong. Its Awake records whether the target path could already be found below its owner,
// which shows if the tree was complete by then.
class Spinner : public Component {
 public:
  float speed = 0;
  Color tint;
  std::string target;
  bool awokeWithSibling = false;
  void Load(const DescReader& r) override {
    speed = r.Float("speed", 1);
    tint = r.GetColor("tint", Color::White());
    target = r.String("target");
  }

 protected:
  void Awake() override { awokeWithSibling = !target.empty() && Owner().Find(target) != nullptr; }
};

struct Fixture : ::testing::Test {
  World world;
  SceneManager scenes{world};
  std::map<std::string, std::string> files;
  Fixture() {
    world.Registry().Register<Spinner>("Spinner");
    // The file name is filled in before the lookup, so it is set even when the scene is not found.
    // "Good" becomes "scenes/Good.json".
    scenes.SetSource([this](const std::string& name, std::string& file) -> std::optional<std::string> {
      file = "scenes/" + name + ".json";
      auto it = files.find(name);
      if (it == files.end()) return std::nullopt;
      return it->second;
    });
  }
};

const char* kGood = R"({"name": "Good", "objects": [
  {"name": "Root", "position": [1, 2, 3], "components": [
     {"type": "Spinner", "speed": 2.5, "tint": "#FF000080", "target": "Child/Leaf"}],
   "children": [{"name": "Child", "active": false, "children": [{"name": "Leaf"}]}]}]})";

TEST_F(Fixture, BuildsObjectsWithSettingsAndWakesAfterTheTreeExists) {
  files["Good"] = kGood;
  ASSERT_TRUE(scenes.LoadSceneNow("Good"));
  EXPECT_EQ(world.ActiveSceneName(), "Good");
  GameObject* root = world.FindByPath("Root");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->LocalPosition(), Vec3(1, 2, 3));
  auto* s = root->GetComponent<Spinner>();
  ASSERT_NE(s, nullptr);
  EXPECT_FLOAT_EQ(s->speed, 2.5f);
  // The last two hex digits of "#FF000080" are the alpha: 0x80 is 128, so 128 / 255.
  EXPECT_NEAR(s->tint.a, 128 / 255.0f, 1e-6);
  // The target "Child/Leaf" lies under an inactive child, so the lookup made in Awake has to see
  // inactive objects too.
  EXPECT_TRUE(s->awokeWithSibling) << "children exist before any component wakes";
  EXPECT_FALSE(world.FindByPath("Root/Child")->ActiveSelf());
}

// Each message has the form file, JSON path, reason. The path counts array elements from zero, so
// "/objects/0/children/0" is the first child of the first object. Text that does not parse at all
// is reported at "/".
TEST_F(Fixture, MalformedDescriptionsNameFileAndPathAndLoadNothing) {
  struct Case {
    const char* text;
    const char* expect;
  } cases[] = {
      {"{\"objects\": [", "scenes/Bad.json: /: not valid JSON"},
      // A number past a double's range is the reader's fault too, not an exception that ends the game.
      {R"({"objects": [{"name": "A", "position": [444E0160017776, 0]}]})",
       "scenes/Bad.json: /: not valid JSON"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
       "scenes/Bad.json: /objects/0/components/0/type: unknown component type 'Nope'"},
      {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Spinner", "speed": "fast"}]}]}]})",
       "scenes/Bad.json: /objects/0/children/0/components/0/speed: expected a number"},
      {R"({"objects": [{"name": "A", "postion": [1, 2]}]})",
       "scenes/Bad.json: /objects/0/postion: unknown setting"},
      {R"({"objects": [{"position": [1, 2]}]})", "scenes/Bad.json: /objects/0: an object needs a \"name\""},
      {R"({"objects": [{"name": "A", "components": [{"type": "Spinner", "tint": "#GG0000"}]}]})",
       "/objects/0/components/0/tint: expected a colour"},
      {R"({"objects": [{"name": "A", "scale": [1]}]})", "/objects/0/scale: expected [x, y] or [x, y, z]"},
  };
  // A good scene is loaded first so that there is something a failed load could wrongly remove.
  files["Good"] = kGood;
  ASSERT_TRUE(scenes.LoadSceneNow("Good"));
  for (const Case& c : cases) {
    files["Bad"] = c.text;
    LogCapture cap;
    EXPECT_FALSE(scenes.LoadScene("Bad")) << c.text;
    EXPECT_TRUE(cap.Contains(c.expect)) << cap.Text();
    // A switch would happen here, so ending the frame proves that the refused load left none
    // waiting.
    scenes.EndFrame();
    EXPECT_EQ(world.ActiveSceneName(), "Good") << "the old scene stays";
    EXPECT_NE(world.FindByPath("Root"), nullptr);
  }
  LogCapture cap;
  EXPECT_FALSE(scenes.LoadScene("Missing"));
  EXPECT_TRUE(cap.Contains("no scene named 'Missing'"));
}

TEST_F(Fixture, SceneChangeKeepsPersistentObjectsAndDropsTheRest) {
  files["Good"] = kGood;
  files["Other"] = R"({"objects": [{"name": "Other"}]})";
  ASSERT_TRUE(scenes.LoadSceneNow("Good"));
  GameObject* mgr = world.Create("Mgr");
  world.DontDestroyOnLoad(mgr);
  // The handle is taken while the old scene is current, to watch its root survive LoadScene and
  // then disappear in EndFrame.
  ObjectRef root = world.FindByPath("Root")->Ref();
  ASSERT_TRUE(scenes.LoadScene("Other"));
  EXPECT_TRUE(root) << "the switch waits for the end of the frame";
  scenes.EndFrame();
  EXPECT_FALSE(root);
  EXPECT_NE(world.FindByPath("Mgr"), nullptr);
  EXPECT_NE(world.FindByPath("Other"), nullptr);
  EXPECT_EQ(world.ActiveSceneName(), "Other");
}

TEST_F(Fixture, BackgroundLoadHoldsActivationUntilAllowed) {
  files["Good"] = kGood;
  auto load = scenes.LoadSceneAsync("Good");
  load->SetAllowSceneActivation(false);
  // Waits up to a second, 200 times 5 ms, for the background part. Progress stops at 0.9 while
  // activation is held back.
  for (int i = 0; i < 200 && load->Progress() < 0.9f; i++)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_FLOAT_EQ(load->Progress(), 0.9f);
  // Any of these frames would activate the scene if the hold were ignored.
  for (int i = 0; i < 3; i++) scenes.EndFrame();
  EXPECT_FALSE(load->IsDone());
  EXPECT_EQ(world.FindByPath("Root"), nullptr);
  load->SetAllowSceneActivation(true);
  scenes.EndFrame();
  EXPECT_TRUE(load->IsDone());
  EXPECT_FLOAT_EQ(load->Progress(), 1.0f);
  EXPECT_NE(world.FindByPath("Root"), nullptr);
}

TEST_F(Fixture, BackgroundLoadOfMalformedSceneFailsCleanly) {
  // This parses as JSON, so the failure comes from the setting's type and not from the parser.
  files["Bad"] = R"({"objects": [{"name": 5}]})";
  auto load = scenes.LoadSceneAsync("Bad");
  LogCapture cap;
  // Frames have to be ended inside the loop, because a background load finishes in EndFrame. The
  // bound of 400 turns, about two seconds, keeps a stuck load from hanging the test.
  for (int i = 0; i < 400 && !load->IsDone(); i++) {
    scenes.EndFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(load->Failed());
  EXPECT_TRUE(cap.Contains("/objects/0/name: expected a text"));
}

TEST_F(Fixture, TemplatesInstantiateUnderAParent) {
  DescErrors errors;
  auto t = ParseTemplate(
      R"({"name": "Item", "components": [{"type": "Spinner"}], "children": [{"name": "Icon"}]})",
      "ui/Item.json", world.Registry(), errors);
  ASSERT_TRUE(t) << errors.Text();
  GameObject* list = world.Create("List");
  // One parsed template serves all three copies, so Instantiate must not use it up.
  for (int i = 0; i < 3; i++) Instantiate(world, *t, list);
  EXPECT_EQ(list->ChildCount(), 3);
  EXPECT_NE(list->Find("Item/Icon"), nullptr);
  DescErrors bad;
  EXPECT_FALSE(ParseTemplate("[1]", "ui/Bad.json", world.Registry(), bad));
  // Reading goes on after the first fault, so a single text can give several errors, one per line.
  EXPECT_EQ(bad.Text(), "ui/Bad.json: /: expected an object\nui/Bad.json: /: an object needs a \"name\"");
}

// An object nested `depth` deep: {"name": "L1", "children": [{"name": "L2", ... }]}.
std::string Nested(int depth, const std::string& innermost = "") {
  // The opening part grows at its end and the closing part at its front, which keeps the brackets
  // paired. For depth 2 the closing text goes from "]}" to "}]}". The innermost text lands right
  // after the deepest object's name, so it must bring its own comma.
  std::string open, close;
  for (int i = 1; i <= depth; i++) {
    open += R"({"name": "L)" + std::to_string(i) + "\"" + (i < depth ? R"(, "children": [)" : innermost);
    close = (i < depth ? "]}" : "}") + close;
  }
  return open + close;
}

// Descriptions can come with a resource update: nesting that would overflow a reader's stack
// (parsing, copying a component's settings, building the tree) is refused with an error.
TEST_F(Fixture, DeeplyNestedDescriptionsAreRefusedNotFollowed) {
  const std::string deepSetting = std::string(5000, '[') + std::string(5000, ']');
  std::string at65 = "/objects/0";
  // Adds 64 steps to the first object's path, which gives the path of the 65th object.
  for (int i = 2; i <= 65; i++) at65 += "/children/0";
  struct Case {
    std::string text;
    std::string expect;
  } cases[] = {
      {R"({"objects": [)" + Nested(5000) + "]}",
       "scenes/Bad.json: /: not read: nested deeper than 256 levels"},
      {R"({"objects": [)" + Nested(65) + "]}",
       "scenes/Bad.json: " + at65 + ": objects are nested deeper than 64 levels"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Spinner", "tint": )" + deepSetting + "}]}]}",
       "scenes/Bad.json: /: not read: nested deeper than 256 levels"},
  };
  files["Good"] = kGood;
  ASSERT_TRUE(scenes.LoadSceneNow("Good"));
  for (const Case& c : cases) {
    files["Bad"] = c.text;
    LogCapture cap;
    EXPECT_FALSE(scenes.LoadScene("Bad"));
    // The path alone is over 700 characters long, so only the start of the log is shown on
    // failure.
    EXPECT_TRUE(cap.Contains(c.expect)) << cap.Text().substr(0, 300);
    scenes.EndFrame();
    EXPECT_EQ(world.ActiveSceneName(), "Good");
  }
  files["Deep"] = R"({"objects": [)" + Nested(64) + "]}";
  ASSERT_TRUE(scenes.LoadSceneNow("Deep")) << "64 levels of objects are fine";
  std::string path = "L1";
  for (int i = 2; i <= 64; i++) path += "/L" + std::to_string(i);
  EXPECT_NE(world.FindByPath(path), nullptr);

  DescErrors errors;
  // Templates obey the same two limits as scenes.
  EXPECT_FALSE(ParseTemplate(Nested(5000), "ui/UIMain.prefab", world.Registry(), errors));
  EXPECT_EQ(errors.Text(), "ui/UIMain.prefab: /: not read: nested deeper than 256 levels");
  DescErrors errors65;
  EXPECT_FALSE(ParseTemplate(Nested(65), "ui/Deep.prefab", world.Registry(), errors65));
  EXPECT_NE(errors65.Text().find("objects are nested deeper than 64 levels"), std::string::npos);
}

TEST_F(Fixture, ScenesAreNamesNeverPaths) {
  files["Good"] = kGood;
  for (const char* name : {"../Good", "Good/..", "/etc/Good", ".Good", "..", "", "Go od", "a\\b"}) {
    // The source could deliver a scene under each of these names, so only the check of the name
    // itself can refuse them.
    files[name] = kGood;
    LogCapture cap;
    EXPECT_FALSE(IsSceneName(name)) << name;
    EXPECT_FALSE(scenes.Exists(name)) << name;
    EXPECT_FALSE(scenes.LoadScene(name)) << name;
    EXPECT_TRUE(cap.Contains("is not a scene name")) << cap.Text();
  }
  // Dots are accepted inside a name, as in "v1.2", but a leading dot is refused above.
  for (const char* name : {"Good", "Game1", "UI_Main-2", "v1.2"}) EXPECT_TRUE(IsSceneName(name)) << name;
  EXPECT_FALSE(IsSceneName(std::string(65, 'a')));
  // The refused names must not keep the manager from loading a proper one afterwards.
  EXPECT_TRUE(scenes.LoadScene("Good"));
}

}  // namespace
}  // namespace eng
