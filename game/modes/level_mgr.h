#pragma once
// Loads the levels of the level-based modes: the scrambled text asset "Level_<n>" of the mode's
// bundle ("Level1" for Game 1, "Level2" for Game 2), unscrambled with the build's data key and
// read by the mode's own parser. The last level loaded of each mode is kept, so the board and the
// hint asking for the level being played share one object.
//
//   Game::LevelData1Ptr level = Game::LevelMgr::Instance().LoadLevel1(7);
//   if (!level) { ... }  // no such level, or a damaged file (logged)
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "framework/core/base_control.h"
#include "game/modes/game1/levels/level_data1.h"
#include "game/modes/game2/levels/level_data2.h"
#include "game/modes/level_text.h"

namespace Game {

class LevelMgr : public ZarResFrame::BaseControl<LevelMgr> {
 public:
  /// Bundles of the level texts.
  static constexpr const char* kLevel1Bundle = "Level1";
  static constexpr const char* kLevel2Bundle = "Level2";

  /// Fetches the stored (still scrambled) text of `asset` in `bundle`; nullopt when missing (the
  /// fetcher logs why). By default ZarResFrame::ResMgr::LoadAb of a text asset.
  using TextSource = LevelTextSource;

  /// The game uses Instance(); a controller of its own is for tests and tools.
  LevelMgr() = default;

  /// Game 1 level `level` (from 1): the cached one when it is the same number (no asset is
  /// read), else loaded, kept in levelData1 and returned. nullptr (one error logged, the cache
  /// unchanged) for a number with no asset or a text that is not a well-formed level.
  LevelData1Ptr LoadLevel1(int32_t level);

  /// A Game 1 level from its plain JSON text, checked as LoadLevel1 checks it (ParseLevel1Json,
  /// the asset named in the error). nullptr and one error naming the asset for: text that is not
  /// JSON or not an array, a line that is not an object or has a member of the wrong kind, a
  /// point off the 9 x 13 board, a line from a point to itself, two lines between the same two
  /// points, or no line at all. Unknown members are skipped.
  static LevelData1Ptr ParseLevel1(int32_t level, std::string_view plainText);

  /// Game 2 level `level` (from 1), cached in levelData2 exactly as LoadLevel1 caches; checked by
  /// ParseLevel2Json (game/modes/game2/levels/level_file.h).
  LevelData2Ptr LoadLevel2(int32_t level);

  /// "Level_<n>" in plain decimal: Level_7, Level_324 (the same in every mode's bundle).
  static std::string Level1AssetName(int32_t level);

  /// Replaces where level texts come from (tests, tools). Empty restores the resource loader.
  void SetTextSource(TextSource source) { source_ = std::move(source); }

  /// The last level loaded of each mode (one level only); nullptr before the first load.
  LevelData1Ptr levelData1;
  LevelData2Ptr levelData2;

 private:
  /// The plain text of level `level` in `bundle`, or nullopt (logged).
  std::optional<std::string> Text(const char* bundle, int32_t level);

  TextSource source_;
};

}  // namespace Game
