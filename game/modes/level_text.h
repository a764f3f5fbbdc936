#pragma once
// The text of a level as a mode's parser reads it: the scrambled text asset of the mode's level
// bundle, fetched and unscrambled with the build's data key. The one path from a bundle to a
// level's plain text, for the game's loaders and the tests that check what they ship.
//
//   std::optional<std::string> text = Game::LoadLevelText("Level1", "Level_7");
//   if (text) level = Game::ParseLevel1Json(7, *text, "Level_7");
#include <functional>
#include <optional>
#include <string>

namespace Game {

/// Fetches the stored (still scrambled) text of `asset` in `bundle`; nullopt when missing (the
/// fetcher logs why).
using LevelTextSource =
    std::function<std::optional<std::string>(const std::string& bundle, const std::string& asset)>;

/// The plain text of `asset` in `bundle`: fetched through `source` (empty: the resource loader,
/// ZarResFrame::ResMgr::LoadAb of a text asset) and unscrambled with BuildSettings::kDataKey.
/// nullopt when the asset is missing.
std::optional<std::string> LoadLevelText(const std::string& bundle, const std::string& asset,
                                         const LevelTextSource& source = {});

}  // namespace Game
