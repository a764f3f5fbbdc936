#include "game/table/tbl_img_res.h"

#include <openssl/evp.h>

#include <optional>

#include "engine/core/log.h"
#include "engine/runtime/engine.h"

namespace Game {

namespace {

// Standard Base64 with padding; whitespace (line breaks in long cells) is skipped.
std::optional<std::string> DecodeBase64(const std::string& text) {
  std::string clean;
  clean.reserve(text.size());
  for (char c : text) {
    if (c != ' ' && c != '\n' && c != '\r' && c != '\t') clean.push_back(c);
  }
  if (clean.empty() || clean.size() % 4 != 0) return std::nullopt;
  std::string bytes(clean.size() / 4 * 3, '\0');
  const int n =
      EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                      reinterpret_cast<const unsigned char*>(clean.data()), static_cast<int>(clean.size()));
  if (n < 0) return std::nullopt;
  // EVP_DecodeBlock counts padding as zero bytes.
  size_t size = static_cast<size_t>(n);
  if (clean.back() == '=') --size;
  if (clean[clean.size() - 2] == '=') --size;
  bytes.resize(size);
  return bytes;
}

eng::SpritePtr EngineSprite(const std::string& base64, const std::string& name) {
  eng::Engine* engine = eng::Engine::Current();
  if (engine == nullptr) {
    eng::LogError("TBL_ImgRes: no engine to make the sprite " + name + " with");
    return nullptr;
  }
  std::optional<std::string> bytes = DecodeBase64(base64);
  if (!bytes) {
    eng::LogError("TBL_ImgRes: image " + name + " is not Base64");
    return nullptr;
  }
  eng::TexturePtr texture = engine->GetGfx().TextureFromBytes(*bytes, name);
  if (!texture) return nullptr;  // the drawing layer said why
  return eng::Gfx::WholeSprite(texture, 100);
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
  eng::SpritePtr sprite = maker_ ? maker_(row->data, name) : EngineSprite(row->data, name);
  if (!sprite) {
    eng::LogError("TBL_ImgRes: image " + key + " could not be made into a sprite");
    return nullptr;
  }
  dic.emplace(key, sprite);
  return sprite;
}

}  // namespace Game
