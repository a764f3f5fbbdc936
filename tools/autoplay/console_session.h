#pragma once
// One played level's program: a fresh data folder, an optional set-up program that stores the
// preferences the level needs and ends, then the played program, driven through its automation
// console (docs/automation.md). What the modes' players share: sending commands, waiting on a
// condition in game time, and the report's frames and first error.
//
//   autoplay::ConsoleSession s(options.program, options.size, report);
//   if (!s.Start({"prefs set IsPrivatcy int 1"}) || !s.Ok("load Main")) return;
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tools/autoplay/console_client.h"

namespace autoplay {

class ConsoleSession {
 public:
  /// `frames` and `error` receive the frames run and the first failure.
  ConsoleSession(std::string program, std::string size, int& frames, std::string& error)
      : program_(std::move(program)), size_(std::move(size)), frames_(frames), error_(error) {}
  ~ConsoleSession();
  ConsoleSession(const ConsoleSession&) = delete;
  ConsoleSession& operator=(const ConsoleSession&) = delete;

  /// Keeps the first failure; always false.
  bool Fail(std::string text);

  /// A fresh data folder; `setup` runs in a first program that ends before the played one starts
  /// (the game reads some totals once, when it starts). `args` go to the played program.
  bool Start(const std::vector<std::string>& setup, const std::vector<std::string>& args = {});

  nlohmann::json Send(const std::string& command);
  /// Send, failing with the answer unless it says ok.
  bool Ok(const std::string& command);
  /// The object at `path` exists and is active in the hierarchy.
  bool Active(const std::string& path);
  /// A preference stored as an integer; `otherwise` when absent.
  int PrefInt(const std::string& key, int otherwise = 0);

  /// Steps until `done` holds, at most `seconds` of game time.
  template <typename F>
  bool StepUntil(double seconds, F done) {
    for (int i = 0; i < static_cast<int>(seconds * 60) / 5 + 1; ++i) {
      if (done()) return true;
      Send("step 5");
    }
    return done();
  }

  /// Loads the home scene and waits out the start-up chain, which loads it once more a few
  /// seconds in.
  bool OpenHome();
  /// A tap at screen point (x, y) (a level's button), then waits for `scene`; `what` names the
  /// mode in the failure.
  bool PressEntry(double x, double y, const std::string& scene, const std::string& what);
  /// Opens the home scene, turns to the page of bottom button `tab` and presses the button of
  /// `level` in the passes list whose scroll view is `list` (22 buttons a panel, two recycled
  /// panels), then waits for `scene`.
  bool EnterFromPassesList(const std::string& tab, const std::string& list, const std::string& scene,
                           int level, const std::string& what);
  /// Waits for the win screen; true when it opened and `starKey` holds at least one star, which
  /// `stars` receives. Otherwise fails, saying which was missing.
  bool WaitForWin(const std::string& starKey, int& stars);
  /// A finger verb ("press", "move", "release") at world position (x, y) of the main camera.
  bool Finger(const char* verb, double x, double y);

  /// "12.345": a coordinate as the console reads it.
  static std::string Num(double v);

 private:
  std::unique_ptr<ConsoleClient> Launch(std::vector<std::string> args);

  std::string program_, size_;
  int& frames_;
  std::string& error_;
  std::string dataDir_;
  std::unique_ptr<ConsoleClient> app_;
};

}  // namespace autoplay
