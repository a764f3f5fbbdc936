#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>

#include "engine/store/kv_store.h"
#include "tests/app/app_process.h"

namespace apptest {
namespace {

using nlohmann::json;

TEST(AutomationConsole, AnswersEveryCommandWithOneJsonLine) {
  TempDir data;
  AppProcess app({"--scene", "Showcase", "--data-dir", data.path.string()});
  json j = app.Send("step 30");
  ASSERT_TRUE(j["ok"]) << j;
  EXPECT_EQ(j["frame"], 30);
  EXPECT_NEAR(j["time"].get<double>(), 0.5, 1e-4) << "deterministic 1/60 s frames";
  EXPECT_NEAR(app.Send("wait 0.5")["time"].get<double>(), 1.0, 1e-4);
  j = app.Send("size");
  EXPECT_EQ(j["width"], 1080);
  EXPECT_EQ(j["height"], 1920);
  EXPECT_EQ(app.Send("scene")["scene"], "Showcase");

  // get: screen controls and world objects
  j = app.Send("get SafeArea/Bottom/PlayButton/Label");
  ASSERT_TRUE(j["ok"]) << j;
  EXPECT_EQ(j["path"], "Canvas/SafeArea/Bottom/PlayButton/Label");
  EXPECT_EQ(j["text"], "Play");
  EXPECT_TRUE(j["activeInHierarchy"]);
  j = app.Send("get Star1");
  EXPECT_EQ(j["sprite"], "Showcase/star");
  EXPECT_NEAR(j["screen"][0].get<double>(), 540 + 0.9 * 100, 0.5) << "world x 0.9 at 100 px per unit";
  j = app.Send("get Progress/Fill");
  EXPECT_TRUE(j.contains("fill"));
  j = app.Send("screen 0 0 0");
  EXPECT_NEAR(j["x"].get<double>(), 540, 1e-3);
  EXPECT_NEAR(j["y"].get<double>(), 960, 1e-3);

  // click presses and releases on the control; the showcase counts it
  j = app.Send("click PlayButton");
  ASSERT_TRUE(j["ok"]) << j;
  EXPECT_EQ(app.Send("get PlayButton/Label")["text"], "Played 1");
  // press/move/release by hand on the same point is a click too
  double x = j["x"], y = j["y"];
  EXPECT_TRUE(app.Send("press " + std::to_string(x) + " " + std::to_string(y))["ok"]);
  EXPECT_TRUE(app.Send("move " + std::to_string(x + 2) + " " + std::to_string(y))["ok"]);
  EXPECT_TRUE(app.Send("release " + std::to_string(x + 2) + " " + std::to_string(y))["ok"]);
  EXPECT_EQ(app.Send("get PlayButton/Label")["text"], "Played 2");

  // preferences of each type, and the rest of the line as a text
  EXPECT_TRUE(app.Send("prefs set coins int 250")["ok"]);
  EXPECT_TRUE(app.Send("prefs set volume float 0.5")["ok"]);
  EXPECT_TRUE(app.Send("prefs set name string Ada  Lovelace ")["ok"]);
  EXPECT_EQ(app.Send("prefs get coins"),
            (json{{"ok", true}, {"key", "coins"}, {"type", "int"}, {"value", 250}}));
  EXPECT_EQ(app.Send("prefs get volume")["value"], 0.5);
  EXPECT_EQ(app.Send("prefs get name")["value"], "Ada  Lovelace ");
  EXPECT_EQ(app.Send("prefs get missing")["type"], "none");
  EXPECT_TRUE(app.Send("hash")["hash"].is_string());
  EXPECT_TRUE(app.Send("quit")["ok"]);
  EXPECT_EQ(app.Wait(), 0);
}

TEST(AutomationConsole, BadCommandsAreAnsweredWithErrorsNeverACrash) {
  TempDir data;
  AppProcess app({"--scene", "Showcase", "--data-dir", data.path.string()});
  const char* bad[] = {"",
                       "fly",
                       "step",  // fine: one frame (checked below)
                       "step -1",
                       "step 1e9",
                       "step ten",
                       "wait",
                       "wait -2",
                       "press 1",
                       "press x y",
                       "move 1 2 3",
                       "click",
                       "click Nope/Nothing",
                       "click Greeting",  // a world object is not a screen control
                       "get",
                       "get Nope",
                       "screen 1 2",
                       "prefs",
                       "prefs get",
                       "prefs set k int 1.5",
                       "prefs set k int 99999999999",
                       "prefs set k float abc",
                       "prefs set k bool true",
                       "load NoSuchScene",
                       "screenshot",
                       "screenshot /nonexistent-folder/x.png",
                       "scene extra",
                       "quit now"};
  for (const char* c : bad) {
    json j = app.Send(c);
    if (std::string(c) == "step") {
      EXPECT_TRUE(j["ok"]) << c;
      continue;
    }
    EXPECT_FALSE(j["ok"]) << c << " -> " << j;
    EXPECT_TRUE(j["error"].is_string() && !j["error"].get<std::string>().empty()) << c;
  }
  EXPECT_EQ(app.Send("scene")["scene"], "Showcase") << "still alive and unchanged";
  EXPECT_EQ(app.Send("prefs get k")["type"], "none") << "failed writes wrote nothing";
}

// Object names, keys and stored texts are echoed into the answers, so bytes that are not UTF-8
// must neither stop an answer nor reach the store.
TEST(AutomationConsole, BytesThatAreNotUtf8AreAnsweredAndNeverStored) {
  TempDir data;
  {
    // A text stored with such bytes by some earlier program still reads back.
    eng::KvStore kv;
    ASSERT_TRUE(kv.Open((data.path / "prefs.db").string()));
    kv.SetString("old", "caf\xe9");
    ASSERT_TRUE(kv.Commit());
  }
  AppProcess app({"--scene", "Showcase", "--data-dir", data.path.string()});
  ASSERT_TRUE(app.Send("prefs set coins int 5")["ok"]) << "set before the bad lines, not yet committed";
  const std::string bad = "\xff\xfe\xc3(";
  struct Case {
    std::string command;
    bool ok;
  };
  const Case cases[] = {
      {"get " + bad, false},
      {"get Nope/" + bad + "/Label", false},
      {"click " + bad, false},
      {"load " + bad, false},
      {"screenshot " + (data.path / (bad + ".png")).string(), true},
      {"prefs get " + bad, true},
      {bad, false},
      {"step " + bad, false},
      {"prefs set name string Ada " + bad, false},
      {"prefs set " + bad + " int 1", false},
      {"prefs set " + bad + " string x", false},
  };
  for (const Case& c : cases) {
    const std::string line = app.Raw(c.command);
    auto j = json::parse(line, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << "answered with one JSON line: " << c.command << " -> " << line;
    EXPECT_EQ(j.value("ok", !c.ok), c.ok) << c.command << " -> " << line;
  }
  EXPECT_EQ(app.Send("prefs get name")["type"], "none") << "nothing half-valid was stored";
  EXPECT_EQ(app.Send("prefs get " + bad)["type"], "none");
  json j = app.Send("prefs get old");
  EXPECT_EQ(j["type"], "string") << j;
  EXPECT_EQ(j["value"], "caf\xef\xbf\xbd") << "shown with U+FFFD in place of the bad byte";
  EXPECT_EQ(app.Send("prefs get coins")["value"], 5) << "still alive with what was set before";
  EXPECT_TRUE(app.Send("quit")["ok"]);
  EXPECT_EQ(app.Wait(), 0);
  eng::KvStore kv;
  ASSERT_TRUE(kv.Open((data.path / "prefs.db").string()));
  EXPECT_EQ(kv.GetInt("coins"), 5) << "the change made before the bad lines was kept";
  EXPECT_FALSE(kv.HasKey("name"));
}

// What did not happen is never answered as done: a picture the disk does not take, more frames
// than one command may run, a scene "name" that is really a path to some other JSON file.
TEST(AutomationConsole, CommandsThatCannotBeDoneAnswerErrorsAndChangeNothing) {
  TempDir data;
  // A valid scene description outside the scenes' folder, reachable by a relative path.
  std::ofstream(data.path / "Elsewhere.json") << R"({"objects": [{"name": "Intruder"}]})";
  const std::string up = "../../../../../../../../.." + data.path.string() + "/Elsewhere";
  AppProcess app({"--scene", "Showcase", "--data-dir", data.path.string(), "--size", "270x480"});
  ASSERT_TRUE(app.Send("step 2")["ok"]);
  const struct {
    std::string command;
    const char* error;  // a part of the error's text
  } cases[] = {
      {"screenshot /dev/full", "No space left on device"},
      {"screenshot " + (data.path / "no-folder" / "a.png").string(), "No such file"},
      {"step 36001", "36000"},
      {"wait 601", "600"},
      {"load " + up, "not a scene name"},
      {"load ../scenes/Showcase", "not a scene name"},
      {"load .hidden", "not a scene name"},
  };
  for (const auto& c : cases) {
    json j = app.Send(c.command);
    EXPECT_FALSE(j.value("ok", true)) << c.command << " -> " << j;
    EXPECT_NE(j.value("error", "").find(c.error), std::string::npos) << c.command << " -> " << j;
  }
  EXPECT_EQ(app.Send("step 0")["frame"], 2) << "no refused command ran a frame";
  EXPECT_EQ(app.Send("scene")["scene"], "Showcase");
  EXPECT_FALSE(std::filesystem::exists(data.path / "no-folder"));
  const std::string shot = (data.path / "shot.png").string();
  EXPECT_TRUE(app.Send("screenshot " + shot)["ok"]);
  EXPECT_TRUE(app.Send("quit")["ok"]);
  EXPECT_EQ(app.Wait(), 0);
  SDL_Surface* s = IMG_Load(shot.c_str());
  ASSERT_NE(s, nullptr) << "a whole PNG";
  EXPECT_EQ(s->w, 270);
  SDL_FreeSurface(s);
  for (const auto& e : std::filesystem::directory_iterator(data.path))
    EXPECT_EQ(e.path().string().find(".tmp-"), std::string::npos) << e.path();
}

// `back` is the window's Esc: the pop-up in front closes by its close button, and a frame runs.
TEST(AutomationConsole, BackPushesTheBackKeyAndRunsAFrame) {
  TempDir data;
  AppProcess app({"--scene", "ScreensLab", "--data-dir", data.path.string(), "--size", "270x480"});
  ASSERT_TRUE(app.Send("step 2")["ok"]);
  ASSERT_TRUE(app.Send("click MyBt")["ok"]);
  ASSERT_TRUE(app.Send("wait 0.3")["ok"]);
  ASSERT_TRUE(app.Send("get UIMy")["activeInHierarchy"]);
  const json before = app.Send("step 0");
  EXPECT_FALSE(app.Send("back now").value("ok", true)) << "back takes no argument";
  EXPECT_EQ(app.Send("back"), (json{{"ok", true}}));
  EXPECT_EQ(app.Send("step 0")["frame"], before["frame"].get<int>() + 1);
  ASSERT_TRUE(app.Send("wait 0.3")["ok"]);
  EXPECT_FALSE(app.Send("get UIMy")["activeInHierarchy"]);
  EXPECT_TRUE(app.Send("quit")["ok"]);
  EXPECT_EQ(app.Wait(), 0);
}

// The command line refuses what the program cannot honour before a window or picture is made.
TEST(HeadlessProgram, RefusesOversizedPicturesPathsAsScenesAndAFullDisk) {
  TempDir dir;
  std::ofstream(dir.path / "Elsewhere.json") << R"({"objects": [{"name": "Intruder"}]})";
  const std::string err = (dir.path / "err.txt").string();
  const struct {
    std::string args;
    int code;
    const char* message;
  } cases[] = {
      {"--size 32768x32768", 2, "at most 8192"},
      {"--size 8193x100", 2, "at most 8192"},
      {"--scene ../../../../../../.." + dir.path.string() + "/Elsewhere", 2, "scene name"},
      {"--scene Showcase --frames 1 --size 108x192 --screenshot /dev/full", 1, "No space left on device"},
  };
  for (const auto& c : cases) {
    const std::string cmd =
        ProgramPath() + " --headless --data-dir " + dir.path.string() + " " + c.args + " 2>" + err;
    const int status = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.code) << c.args << ": status " << status;
    std::ifstream in(err);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find(c.message), std::string::npos) << c.args << ": " << text;
  }
}

// Declining the privacy terms quits the game: the console answers the command that did it, then
// the program ends; a step asked for while it quits is refused, never reported as run.
TEST(AutomationConsole, AProgramThatQuitsEndsAndRunsNoFramesItReports) {
  TempDir data;
  AppProcess app({"--data-dir", data.path.string(), "--size", "270x480"});
  // The consent card comes once the start-up's time request has answered, which is real time.
  ASSERT_TRUE(WaitFor(app, 10, [&] { return Shown(app, "UIPrivatcy/Root/Image/noBt"); }));
  json j = app.Send("click UIPrivatcy/Root/Image/noBt");
  ASSERT_TRUE(j["ok"]) << j;
  j = app.Send("step 5");
  EXPECT_FALSE(j.value("ok", false)) << "no frame runs once the game has quit: " << j;
  EXPECT_EQ(app.Wait(), 0) << "the program ended once the game had quit";
}

TEST(AutomationConsole, PreferencesOutliveTheProgram) {
  TempDir data;
  {
    // The inner scope ends the first process before the second one opens the same folder, while
    // the folder itself lives on outside it.
    AppProcess app({"--scene", "Showcase", "--data-dir", data.path.string()});
    EXPECT_TRUE(app.Send("prefs set level int 7")["ok"]);
    EXPECT_TRUE(app.Send("step 1")["ok"]);  // the frame's end commits
    EXPECT_TRUE(app.Send("quit")["ok"]);
    EXPECT_EQ(app.Wait(), 0);
  }
  AppProcess again({"--scene", "Showcase", "--data-dir", data.path.string()});
  EXPECT_EQ(again.Send("prefs get level")["value"], 7);
}

// Runs a fixed script of input and returns the final state hash. A half-size picture keeps
// the software drawing quick; what happens does not depend on the size.
std::string ScriptedRun(const std::string& dataDir, bool dragList) {
  AppProcess app({"--scene", "Showcase", "--data-dir", dataDir, "--size", "540x960"});
  app.Send("step 45");
  app.Send("click PlayButton");
  if (dragList) {
    app.Send("press 130 550");
    // Ten moves of 15 pixels take the finger from y 550 to 400, where the release follows without
    // a jump.
    for (int i = 1; i <= 10; i++) app.Send("move 130 " + std::to_string(550 - 15 * i));
    app.Send("release 130 400");
  }
  app.Send("wait 3");
  return app.Send("hash")["hash"].get<std::string>();
}

TEST(Determinism, TheSameInputGivesTheSameStateAndOtherInputDoesNot) {
  // Separate folders keep what one run stores from changing the start of the next.
  TempDir a, b, c;
  std::string first = ScriptedRun(a.path.string(), true);
  std::string second = ScriptedRun(b.path.string(), true);
  EXPECT_EQ(first, second);
  EXPECT_NE(first, ScriptedRun(c.path.string(), false)) << "the drag moved the list";
}

TEST(HeadlessProgram, ScreenshotIsThePictureAndMalformedScenesStopTheStart) {
  TempDir dir;
  std::string png = (dir.path / "shot.png").string();
  std::string cmd = ProgramPath() + " --headless --scene Showcase --data-dir " + dir.path.string() +
                    " --frames 30 --screenshot " + png + " 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  SDL_Surface* s = IMG_Load(png.c_str());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->w, 1080);
  EXPECT_EQ(s->h, 1920);
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  auto* px = static_cast<uint8_t*>(rgba->pixels);
  EXPECT_EQ(px[0], 0x1B) << "the camera's background in the corner";
  EXPECT_EQ(px[1], 0x2A);
  EXPECT_EQ(px[2], 0x41);
  SDL_FreeSurface(rgba);
  SDL_FreeSurface(s);

  std::filesystem::create_directories(dir.path / "content" / "scenes");
  std::ofstream(dir.path / "content" / "scenes" / "Broken.json")
      << R"({"objects": [{"name": "A", "components": [{"type": "Camera", "orthographicSize": "big"}]}]})";
  std::string err = (dir.path / "err.txt").string();
  cmd = ProgramPath() + " --headless --data-dir " + dir.path.string() + " --content " +
        (dir.path / "content").string() + " --scene Broken --frames 1 2>" + err;
  EXPECT_NE(std::system(cmd.c_str()), 0);
  std::ifstream in(err);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("Broken.json: /objects/0/components/0/orthographicSize: expected a number"),
            std::string::npos)
      << text;
}

}  // namespace
}  // namespace apptest
