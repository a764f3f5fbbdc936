/*
 * Starts a console-driven program in a temporary data folder and turns its JSON answers into plain
 * results. Start comes first: it creates the folder, may run a set-up program in it, and leaves
 * the played program in app_, which Send uses for all commands. Higher steps such as OpenHome,
 * PressEntry and WaitForWin are built from Send, Ok and StepUntil. Failures go through Fail into
 * the caller's error string, so a step can return false at once and the cause is still known.
 */
#include "tools/autoplay/console_session.h"

#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

namespace autoplay {

// The client goes before the folder it was launched on. The error_code overload keeps a failed
// removal from throwing out of the destructor, and an empty dataDir_ means no folder was made.
ConsoleSession::~ConsoleSession() {
  app_.reset();
  std::error_code ec;
  if (!dataDir_.empty()) std::filesystem::remove_all(dataDir_, ec);
}

bool ConsoleSession::Fail(std::string text) {
  if (error_.empty()) error_ = std::move(text);
  return false;
}

std::unique_ptr<ConsoleClient> ConsoleSession::Launch(std::vector<std::string> args) {
  // Both programs get the same folder, which is how preferences set by the first reach the second.
  std::vector<std::string> all = {"--data-dir", dataDir_, "--size", size_};
  all.insert(all.end(), args.begin(), args.end());
  auto app = std::make_unique<ConsoleClient>(program_, all);
  if (!app->Running()) {
    Fail("cannot start " + program_);
    return nullptr;
  }
  return app;
}

bool ConsoleSession::Start(const std::vector<std::string>& setup, const std::vector<std::string>& args) {
  char tmpl[] = "/tmp/autoplay-XXXXXX";
  if (!mkdtemp(tmpl)) return Fail("no temporary folder");
  dataDir_ = tmpl;
  if (!setup.empty()) {
    app_ = Launch({});
    if (!app_) return false;
    for (const std::string& command : setup)
      if (!Ok(command)) return false;
    // Ends the set-up program first; assigning directly would construct the second client while
    // the first still existed.
    app_.reset();
  }
  app_ = Launch(args);
  return app_ != nullptr;
}

nlohmann::json ConsoleSession::Send(const std::string& command) {
  nlohmann::json j = app_->Send(command);
  // Overwrites rather than adds, so the played program's count replaces the set-up program's.
  if (j.contains("frame")) frames_ = j["frame"].get<int>();
  return j;
}

bool ConsoleSession::Ok(const std::string& command) {
  nlohmann::json j = Send(command);
  if (j.value("ok", false)) return true;
  return Fail(command + ": " + j.dump());
}

bool ConsoleSession::OpenHome() {
  if (!Ok("load Main")) return false;
  // The start-up chain (network time, user type) ends by loading the home scene once more, a few
  // seconds in; the list is used after that.
  Send("wait 5");
  return true;
}

bool ConsoleSession::PressEntry(double x, double y, const std::string& scene, const std::string& what) {
  if (!Ok("press " + Num(x) + " " + Num(y)) || !Ok("release " + Num(x) + " " + Num(y))) return false;
  // Five seconds make 5 * 60 / 5 + 1 = 61 rounds of five frames, with a last check after them.
  if (!StepUntil(5, [&] { return Send("scene")["scene"] == scene; }))
    return Fail("the " + what + " scene did not open");
  return true;
}

bool ConsoleSession::EnterFromPassesList(const std::string& tab, const std::string& list,
                                         const std::string& scene, int level, const std::string& what) {
  constexpr int kLevelsPerPanel = 22, kPanelCopies = 2;
  if (!OpenHome() || !Ok("click " + tab)) return false;
  Send("wait 2");
  const nlohmann::json view = Send("get " + list);
  const nlohmann::json size = Send("size");
  if (!view.value("ok", false)) return Fail("no " + what + " list: " + view.dump());
  const double viewY = view["screen"][1].get<double>(), height = size.value("height", 1920);
  const std::string want = std::to_string(level);
  for (int copy = 0; copy < kPanelCopies; ++copy)
    for (int item = 0; item < kLevelsPerPanel; ++item) {
      const std::string button = list + "/Layout/LevelPanelItem (" + std::to_string(copy) + ")/Level2Item (" +
                                 std::to_string(item) + ")";
      const nlohmann::json text = Send("get " + button + "/LevelText");
      // Panels are recycled, so an item's index does not tell its level; the text it shows now
      // does, provided it is active.
      if (text.value("text", "") != want || !text.value("activeInHierarchy", false)) continue;
      const nlohmann::json b = Send("get " + button);
      const double x = b["screen"][0].get<double>(), y = b["screen"][1].get<double>();
      // With a height of 1920, a button more than 576 pixels from the list's screen position is
      // refused instead of pressed.
      if (std::abs(y - viewY) > 0.3 * height) return Fail("level " + want + "'s button is out of view");
      return PressEntry(x, y, scene, what);
    }
  return Fail("no button reads " + want + " in the " + what + " list");
}

bool ConsoleSession::WaitForWin(const std::string& starKey, int& stars) {
  const bool winScreen = StepUntil(4, [&] { return Active("UIWin"); });
  // Read even when the screen never opened, so the failure text can report both; an absent key
  // counts as 0 stars.
  stars = PrefInt(starKey);
  if (winScreen && stars >= 1) return true;
  return Fail(std::string("no win: ") + (winScreen ? "win screen open" : "no win screen") + ", " + starKey +
              " = " + std::to_string(stars));
}

bool ConsoleSession::Finger(const char* verb, double x, double y) {
  // The verbs take screen coordinates, so the world point is converted anew for every call.
  const nlohmann::json s = Send("screen " + Num(x) + " " + Num(y) + " 0");
  if (!s.value("ok", false)) return Fail("screen: " + s.dump());
  return Ok(std::string(verb) + " " + Num(s["x"].get<double>()) + " " + Num(s["y"].get<double>()));
}

bool ConsoleSession::Active(const std::string& path) {
  nlohmann::json j = Send("get " + path);
  // A failed lookup reads as inactive, which lets callers poll for objects that do not exist yet.
  return j.value("ok", false) && j.value("activeInHierarchy", false);
}

int ConsoleSession::PrefInt(const std::string& key, int otherwise) {
  nlohmann::json j = Send("prefs get " + key);
  return j.value("type", "") == "int" ? j["value"].get<int>() : otherwise;
}

std::string ConsoleSession::Num(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", v);
  return text;
}

}  // namespace autoplay
