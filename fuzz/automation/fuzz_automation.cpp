// The automation console's line parser: each input line is one command to a headless engine
// showing a small scene, and each answer must be one line of JSON saying "ok". Lines that would
// only make a run slow (steps of more than 99 frames, waits of more than 5 s) or write files
// (screenshots) are left out: the fuzzer is after the parsing, not the disk or the clock.
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/automation.h"
#include "fuzz/fuzz_support.h"

namespace {

std::unique_ptr<eng::Engine> g_engine;

bool Allowed(const std::string& line) {
  std::istringstream in(line);
  std::string cmd, arg;
  in >> cmd >> arg;
  if (cmd == "screenshot") return false;
  // The numbers read as the console reads them; what it refuses stays in.
  if (cmd == "step") return std::strtol(arg.c_str(), nullptr, 10) <= 99;
  if (cmd == "wait") return !(std::strtod(arg.c_str(), nullptr) > 5);  // 300 frames; NaN is refused
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  eng::EngineConfig config;
  config.headless = true;
  config.renderWidth = 108;
  config.renderHeight = 192;
  config.contentDir = std::string(PUZZLES_FUZZ_DIR) + "/content";
  g_engine = std::make_unique<eng::Engine>(config);
  if (!g_engine->Init()) {
    std::fprintf(stderr, "fuzz_automation: the headless engine does not start\n");
    std::exit(1);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  app::Automation console(*g_engine);
  // Every input starts from the same scene.
  (void)console.Handle("load Fuzz");
  std::istringstream lines{std::string(fuzz::AsText(data, size))};
  std::string line;
  for (int n = 0; n < 32 && std::getline(lines, line); n++) {
    if (!Allowed(line)) continue;
    const std::string answer = console.Handle(line);
    if (answer.find('\n') != std::string::npos) fuzz::Broken("an answer of more than one line");
    const nlohmann::json j = nlohmann::json::parse(answer, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("ok") || !j["ok"].is_boolean())
      fuzz::Broken("an answer that is not a JSON object with \"ok\"");
    if (console.QuitRequested()) break;
  }
  return 0;
}
