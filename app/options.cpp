/*
 * Turns the command line into an Options and that into the EngineConfig the engine is built from.
 * ParseOptions stops at the first argument it can't use and leaves a message for the caller to
 * print. MakeConfig runs after it and fills in the folders left empty, trying the installed layout
 * first where the build defines one, then the build tree.
 */
#include "app/options.h"

#include <cstdlib>
#include <filesystem>

#include "engine/core/scene.h"

namespace app {

namespace {
// Takes whole numbers from 1 to 100000. Trailing text fails ("120px" stops at 'p'), and a number
// too big for a long comes back from strtol as its limit, which the range check refuses. `out`
// changes only on success.
bool ParseInt(const std::string& s, int& out) {
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  if (s.empty() || *end != 0 || v <= 0 || v > 100000) return false;
  out = static_cast<int>(v);
  return true;
}
}  // namespace

std::string Usage() {
  return "usage: puzzles [options]\n"
         "  --headless            no window and no sound device; deterministic time\n"
         "  --automation          read commands on stdin, answer JSON lines on stdout (docs/automation.md)\n"
         "  --data-dir DIR        where progress and settings are kept (default: the user's data folder)\n"
         "  --content DIR         the content folder (default: found next to the program)\n"
         "  --generated DIR       what the build made (atlases, sounds; default: found next to the program)\n"
         "  --scene NAME          the scene to start in (default: Load, the start-up screen)\n"
         "  --screenshot FILE     save a PNG after --frames frames (headless: then exit)\n"
         "  --frames N            frames before the screenshot (default 120)\n"
         "  --size WxH            picture size in pixels (default 1080x1920; each side at most 8192)\n"
         "  --safe-area TOP,BOTTOM  safe-area insets in pixels, like a phone's notch\n"
         "  --exit-after-first-frame  end once the start scene's first frame is shown (start-up timing)\n"
         "  --help                this text\n"
         "Keys: Esc is back (the phone's back key: closes the dialog in front, pauses a game),\n"
         "  F11 toggles full screen.\n";
}

bool ParseOptions(int argc, char** argv, Options& out, std::string& error) {
  for (int i = 1; i < argc; i++) {
    std::string a = argv[i];
    // Takes the next argument as it stands, even one that starts with dashes, and moves `i` past
    // it so the loop does not read it again as an option.
    auto value = [&](std::string& v) {
      if (i + 1 >= argc) {
        error = a + " needs a value";
        return false;
      }
      v = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      out.headless = true;
    } else if (a == "--automation") {
      out.automation = true;
    } else if (a == "--exit-after-first-frame") {
      out.exitAfterFirstFrame = true;
    } else if (a == "--help" || a == "-h") {
      // Parsing goes on after this, so a bad option later in the line still fails instead of
      // showing the help.
      out.help = true;
    } else if (a == "--data-dir") {
      if (!value(out.dataDir)) return false;
    } else if (a == "--content") {
      if (!value(out.contentDir)) return false;
    } else if (a == "--generated") {
      if (!value(out.generatedDir)) return false;
    } else if (a == "--scene") {
      if (!value(out.scene)) return false;
      if (!eng::IsSceneName(out.scene)) {
        error = "--scene expects a scene name (letters, digits, '_', '-' and '.'), not a path: " + out.scene;
        return false;
      }
    } else if (a == "--screenshot") {
      if (!value(out.screenshot)) return false;
    } else if (a == "--frames") {
      if (!value(v)) return false;
      if (!ParseInt(v, out.frames)) {
        error = "--frames expects a positive number";
        return false;
      }
    } else if (a == "--size") {
      if (!value(v)) return false;
      size_t x = v.find('x');
      // "1080x2400" splits at index 4 into 1080 and 2400. The width is stored before the height is
      // parsed, so `out` may be half filled when this fails.
      if (x == std::string::npos || !ParseInt(v.substr(0, x), out.width) ||
          !ParseInt(v.substr(x + 1), out.height)) {
        error = "--size expects WxH, e.g. 1080x2400";
        return false;
      }
      // ParseInt lets through up to 100000, so 9000x100 gets this far and is told the real limit.
      if (out.width > kMaxPictureSide || out.height > kMaxPictureSide) {
        error = "--size " + v + " is too large: each side is at most " + std::to_string(kMaxPictureSide) +
                " pixels";
        return false;
      }
    } else if (a == "--safe-area") {
      if (!value(v)) return false;
      size_t c = v.find(',');
      int t = 0, b = 0;
      // Both numbers go into locals first, so a bad second one leaves the insets in `out` as they
      // were.
      if (c == std::string::npos || !ParseInt(v.substr(0, c), t) || !ParseInt(v.substr(c + 1), b)) {
        error = "--safe-area expects TOP,BOTTOM in pixels, e.g. 120,60";
        return false;
      }
      out.safeTop = static_cast<float>(t);
      out.safeBottom = static_cast<float>(b);
    } else {
      error = "unknown option: " + a;
      return false;
    }
  }
  return true;
}

// A variable that is set but empty counts as unset. The last resort is a relative path, so it
// depends on the folder the program was started from.
std::string DefaultDataDir() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/puzzles";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/puzzles";
  return "puzzles-data";
}

eng::EngineConfig MakeConfig(const Options& opt) {
  eng::EngineConfig c;
  c.headless = opt.headless;
  // Automation is deterministic even with a window; main also fixes the random seed when this is
  // set.
  c.deterministic = opt.headless || opt.automation;
  c.renderWidth = opt.width;
  c.renderHeight = opt.height;
  c.safeTop = opt.safeTop;
  c.safeBottom = opt.safeBottom;
  c.dataDir = opt.dataDir.empty() ? DefaultDataDir() : opt.dataDir;
  c.contentDir = opt.contentDir;
  std::error_code ec;
  // With `ec` a failed read gives an empty path rather than an exception, and `exeDir` is then
  // empty too.
  const auto exeDir = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
#ifdef PUZZLES_SHARE_FROM_BIN
  // Installed (cmake --install, the .deb): everything the program reads is in one folder at a
  // fixed place relative to the program, <prefix>/share/puzzles beside <prefix>/bin.
  const auto share = (exeDir / PUZZLES_SHARE_FROM_BIN).lexically_normal();
  // The "scenes" folder is the proof of an installed layout; without it the build-tree search
  // below runs. An empty `exeDir` would make `share` relative to the current folder, so it is
  // ruled out first.
  if (!exeDir.empty() && std::filesystem::is_directory(share / "scenes", ec)) {
    if (c.contentDir.empty()) c.contentDir = share.string();
    c.generatedDir = opt.generatedDir.empty() ? share.string() : opt.generatedDir;
    return c;
  }
#endif
  // The build puts the program in <build>/app and what it generates in <build>/content; the
  // sources' content folder sits next to the build folder.
  auto build = exeDir.parent_path();
  if (c.contentDir.empty()) {
    // The first candidate that holds "scenes" wins. If neither does, contentDir stays empty.
    for (auto p : {build.parent_path() / "content", std::filesystem::path("content")})
      if (std::filesystem::is_directory(p / "scenes", ec)) {
        c.contentDir = p.string();
        break;
      }
  }
  c.generatedDir = opt.generatedDir.empty() ? (build / "content").string() : opt.generatedDir;
  return c;
}

}  // namespace app
