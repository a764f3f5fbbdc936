// Game 2 level files: any text either loads as a checked level or is refused with an error, and
// a level that loads writes back to a text that loads to the same level.
#include <string>

#include "fuzz/fuzz_support.h"
#include "game/modes/game2/levels/level_file.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  Game::LevelData2Ptr level = Game::ParseLevel2Json(7, fuzz::AsText(data, size), "Level_7", &error);
  if (!level) {
    if (error.empty()) fuzz::Broken("a refused level has no error");
    return 0;
  }
  (void)level->OpenMask();
  const std::string text = Game::Level2ToJson(*level);
  std::string again;
  Game::LevelData2Ptr reread = Game::ParseLevel2Json(7, text, "written", &again);
  if (!reread) fuzz::Broken("a written level does not load again");
  if (Game::Level2ToJson(*reread) != text) fuzz::Broken("a written level changes when read again");
  return 0;
}
