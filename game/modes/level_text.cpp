/*
 * Fetches a level's stored text from the given source or the resource loader, then unscrambles it;
 * both routes meet before the decryption, so a custom source must hand over scrambled text too.
 */
#include "game/modes/level_text.h"

#include "build_settings.h"
#include "common/scramble/text_scramble.h"
#include "framework/res/res_mgr.h"

namespace Game {

std::optional<std::string> LoadLevelText(const std::string& bundle, const std::string& asset,
                                         const LevelTextSource& source) {
  std::optional<std::string> stored;
  if (source) {
    stored = source(bundle, asset);
  } else if (Common::AssetPtr<Common::TextAsset> text =
                 ZarResFrame::ResMgr::LoadAb<Common::TextAsset>(bundle, asset)) {
    stored = std::move(text->text);
  }
  if (!stored) return std::nullopt;
  return Common::Utils::TextDecrypt_str(*stored, BuildSettings::kDataKey);
}

}  // namespace Game
