#pragma once
// Loads Game 4 levels: the scrambled text asset "level" of the bundle "Level3", one level per
// line, read once and kept. A number beyond the file gives a random level of the file, so the
// mode's list may be longer than the file.
//
//   Game::LevelDataPtr level = Game::LevelMgr4::Instance().LoadLevel(7);
//   if (!level) { ... }  // no file, or a damaged line (logged)
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/core/base_control.h"
#include "game/modes/game4/levels/level_data4.h"
#include "game/modes/level_text.h"

namespace Game {

class LevelMgr4 : public ZarResFrame::BaseControl<LevelMgr4> {
 public:
  static constexpr const char* kBundle = "Level3";
  static constexpr const char* kAsset = "level";

  /// A whole number in [0, n): which line a level number beyond the file takes.
  using RandomSource = std::function<int32_t(int32_t n)>;

  /// The game uses Instance(); a controller of its own is for tests and tools.
  LevelMgr4() = default;

  /// Level `level` (from 1): a new object on every call, built from line `level` - 1, or from a
  /// random line when there is no such line. The file is read on the first call (or the first
  /// after a failed read). nullptr (one error logged) when the file is missing or holds no level,
  /// or the line is not a well-formed level (ParseLevel4Line).
  LevelDataPtr LoadLevel(int32_t level);

  /// The number of levels in the file; 0 before it is read or when it could not be.
  int32_t maxLevel = 0;
  /// The file's lines, once read.
  std::vector<std::string> levelStrs;

  /// Replaces where the text comes from (tests, tools). Empty restores the resource loader.
  /// Forgets the lines read so far.
  void SetTextSource(LevelTextSource source);
  /// Replaces the random line choice (tests). Empty restores Common::Utils::RandomRange.
  void SetRandomSource(RandomSource random) { random_ = std::move(random); }

 private:
  bool ReadFile();

  LevelTextSource source_;
  RandomSource random_;
};

}  // namespace Game
