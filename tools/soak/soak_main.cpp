// soak: the game headless in this process under random player input for a while, its memory
// and its log watched (docs/soak.md).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "tools/soak/soak_run.h"

namespace {

const char* kUsage =
    "usage: soak [--minutes M] [--seed S] [--size WxH] [--actions N] [--warm-up MINUTES]\n"
    "            [--sample SECONDS] [--csv FILE] [--content DIR] [--generated DIR] [--data-dir DIR]\n"
    "            [--log] [--trace]\n"
    "  --minutes M       real time to run (default 1)\n"
    "  --seed S          the player's random choices (default 1)\n"
    "  --size WxH        the game's picture (default 270x480)\n"
    "  --actions N       stop after N player actions as well\n"
    "  --warm-up M       minutes before memory is judged (default 2; every built mode visited too)\n"
    "  --sample S        real seconds between memory samples (default 5)\n"
    "  --csv FILE        the memory curve there (default: standard output, before the summary)\n"
    "  --log, --trace    the game's log and every action on standard error\n"
    "Exits 1 when a check failed, 2 on a bad command line.\n";

bool ParseDouble(const char* s, double& out) {
  char* end = nullptr;
  out = std::strtod(s, &end);
  return end != s && *end == 0 && out >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  // No window, no sound device, and no browser for a press on a link.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("PUZZLES_NO_BROWSER", "1", 1);
  soak::Options o;
  o.contentDir = std::string(PUZZLES_SOURCE_DIR) + "/content";
  o.generatedDir = std::string(PUZZLES_BINARY_DIR) + "/content";
  std::string csvPath;
  for (int i = 1; i < argc; i++) {
    const std::string a = argv[i];
    const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
    auto bad = [&] {
      std::fprintf(stderr, "soak: bad or missing value for %s\n\n%s", a.c_str(), kUsage);
      return 2;
    };
    double d = 0;
    if (a == "--help" || a == "-h") {
      std::printf("%s", kUsage);
      return 0;
    } else if (a == "--log") {
      o.echoLog = true;
    } else if (a == "--trace") {
      o.traceActions = true;
    } else if (a.rfind("--", 0) != 0 || std::strstr(kUsage, (a + " ").c_str()) == nullptr) {
      std::fprintf(stderr, "soak: unknown option %s\n\n%s", a.c_str(), kUsage);
      return 2;
    } else if (!v) {
      return bad();
    } else if (a == "--minutes") {
      if (!ParseDouble(v, o.minutes)) return bad();
      i++;
    } else if (a == "--seed") {
      if (!ParseDouble(v, d)) return bad();
      o.seed = std::strtoull(v, nullptr, 10);
      i++;
    } else if (a == "--actions") {
      if (!ParseDouble(v, d)) return bad();
      o.maxActions = static_cast<long>(d);
      i++;
    } else if (a == "--warm-up") {
      if (!ParseDouble(v, o.warmUpMinutes)) return bad();
      i++;
    } else if (a == "--sample") {
      if (!ParseDouble(v, o.sampleSeconds) || o.sampleSeconds <= 0) return bad();
      i++;
    } else if (a == "--size") {
      int w = 0, h = 0;
      if (std::sscanf(v, "%dx%d", &w, &h) != 2 || w < 64 || h < 64 || w > 8192 || h > 8192) return bad();
      o.width = w;
      o.height = h;
      i++;
    } else if (a == "--csv") {
      csvPath = v;
      i++;
    } else if (a == "--content") {
      o.contentDir = v;
      i++;
    } else if (a == "--generated") {
      o.generatedDir = v;
      i++;
    } else if (a == "--data-dir") {
      o.dataDir = v;
      i++;
    } else {
      std::fprintf(stderr, "soak: unknown option %s\n\n%s", a.c_str(), kUsage);
      return 2;
    }
  }
  std::ofstream file;
  if (!csvPath.empty()) {
    file.open(csvPath);
    if (!file) {
      std::fprintf(stderr, "soak: cannot write %s\n", csvPath.c_str());
      return 2;
    }
  }
  soak::Report r = soak::Run(o, csvPath.empty() ? std::cout : file);
  soak::PrintSummary(r, std::cout);
  return r.Passed() ? 0 : 1;
}
