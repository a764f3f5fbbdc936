#pragma once
// Command line of the desktop program.
#include <string>

#include "engine/runtime/engine.h"

namespace app {

/// The largest side --size takes. The picture is held and copied whole (four bytes a pixel);
/// this keeps it at 256 MiB, far below what SDL's blitters can address.
inline constexpr int kMaxPictureSide = 8192;

struct Options {
  bool headless = false;
  bool automation = false;
  bool help = false;
  /// End right after the start scene's first frame is drawn and shown (start-up timing).
  bool exitAfterFirstFrame = false;
  std::string dataDir;       ///< empty: the user's data folder
  std::string contentDir;    ///< empty: installed beside the program, else the build's, else ./content
  std::string generatedDir;  ///< empty: installed beside the program, else <build>/content
  std::string scene = "Load";
  std::string screenshot;
  int frames = 120;  ///< frames to run before --screenshot
  int width = 1080, height = 1920;
  float safeTop = 0, safeBottom = 0;
};

/// False with a message for anything it does not understand.
bool ParseOptions(int argc, char** argv, Options& out, std::string& error);
std::string Usage();
/// The user's data folder: $XDG_DATA_HOME/puzzles, else ~/.local/share/puzzles.
std::string DefaultDataDir();
eng::EngineConfig MakeConfig(const Options& opt);

}  // namespace app
