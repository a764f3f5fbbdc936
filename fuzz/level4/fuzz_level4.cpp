// Game 4 level files: the file splits into lines, each line loads as a level or is refused with
// an error, the soundness check runs on what loads, and a loaded level's line reads back alike.
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "game/modes/game4/levels/level_file4.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> lines = Game::SplitLevel4File(fuzz::AsText(data, size));
  int32_t n = 0;
  for (const std::string& line : lines) {
    n++;
    if (line.empty()) fuzz::Broken("an empty line was kept");
    std::string error;
    Game::LevelDataPtr level = Game::ParseLevel4Line(n, line, "level:" + std::to_string(n), &error);
    if (!level) {
      if (error.empty()) fuzz::Broken("a refused line has no error");
      continue;
    }
    (void)Game::CheckLevel4(*level);
    for (int32_t row = -1; row <= level->height; row++)
      for (int32_t col = -1; col <= level->width; col++) (void)level->Dot(col, row);
    const std::string written = Game::Level4ToLine(*level);
    std::string again;
    Game::LevelDataPtr reread = Game::ParseLevel4Line(n, written, "written", &again);
    if (!reread) fuzz::Broken("a written line does not load again");
    if (Game::Level4ToLine(*reread) != written) fuzz::Broken("a written line changes when read again");
  }
  return 0;
}
