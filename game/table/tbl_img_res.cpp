/*
 * Turns the Base64 pictures held in table rows into sprites on demand and remembers them by row
 * key. LoadSprite asks the cache first, then the row, then either the installed maker or the
 * engine's own decoding, and stores just the successes. Loading rows, at the start or again,
 * empties the cache, so it does not answer for a replaced row.
 */
#include "game/table/tbl_img_res.h"

#include "common/utils/image.h"
#include "engine/core/log.h"

namespace Game {

namespace {

// Pictures decode as the rest of the game decodes them, into the running engine's renderer.
eng::SpritePtr EngineSprite(const std::string& base64, const std::string& name) {
  Common::Utils::Texture2D picture = Common::Utils::Base64ToTexture2D(base64);
  if (!picture) {
    eng::LogError("TBL_ImgRes: image " + name + " is not a Base64 PNG or JPEG picture");
    return nullptr;
  }
  return Common::Utils::Texture2DToSprite(picture.get());
}

}  // namespace

void TBL_ImgResData::Read(Common::TBL_Reader& r) {
  r.Field("key", key);
  r.Field("data", data);
}

void TBL_ImgRes::Init() {
  TBL_CfgMgr::Init();
  dic.clear();
}

void TBL_ImgRes::RestartLoadData(const std::string& json) {
  TBL_CfgMgr::RestartLoadData(json);
  dic.clear();
}

eng::SpritePtr TBL_ImgRes::LoadSprite(const std::string& key) {
  if (auto it = dic.find(key); it != dic.end()) return it->second;
  const TBL_ImgResData* row = GetData(key);
  if (row == nullptr) {
    eng::LogError("TBL_ImgRes: no image " + key);
    return nullptr;
  }
  const std::string name = "TBL_ImgRes/" + key;
  // The name is a label for the maker and its log line; the cache goes by the bare key.
  eng::SpritePtr sprite = maker_ ? maker_(row->data, name) : EngineSprite(row->data, name);
  if (!sprite) {
    eng::LogError("TBL_ImgRes: image " + key + " could not be made into a sprite");
    return nullptr;
  }
  dic.emplace(key, sprite);
  return sprite;
}

}  // namespace Game
