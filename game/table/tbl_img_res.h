#pragma once
// The image table: pictures shipped inside a table as Base64 PNG or JPEG, made into sprites on
// first use and kept.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

#include "common/table/tbl_cfg_mgr.h"
#include "engine/gfx/gfx.h"

namespace Game {

struct TBL_ImgResData : Common::TBL_DataKey {
  int32_t key = 0;
  std::string data;  ///< a PNG or JPEG image in Base64

  std::string Only_Key() const override { return std::to_string(key); }
  void Read(Common::TBL_Reader& r);
};

/// Rows of the asset "TBL_ImgRes" by key, and the sprites made from them.
class TBL_ImgRes : public Common::TBL_CfgMgr<TBL_ImgRes, TBL_ImgResData> {
 public:
  static constexpr const char* kTableName = "TBL_ImgRes";

  /// Makes a whole-texture sprite (pivot at the centre, 100 pixels per unit) of a Base64 image;
  /// nullptr (logged) when it cannot.
  using SpriteMaker = std::function<eng::SpritePtr(const std::string& base64, const std::string& name)>;

  /// Loads the rows, then starts with no sprites made.
  void Init() override;
  /// Replaces the rows and forgets the sprites made from the old ones.
  void RestartLoadData(const std::string& json) override;

  /// The sprite of row `key`: made once from its `data` and kept in `dic`, so the same key always
  /// answers the same sprite. nullptr (logged) for an absent row or an image that cannot be
  /// decoded; a failure is not kept, so a later call tries again.
  eng::SpritePtr LoadSprite(const std::string& key);

  /// Replaces how sprites are made (tests; a renderer-less run). Empty restores the default:
  /// Common::Utils::Base64ToTexture2D, then Texture2DToSprite on the running engine's renderer.
  void SetSpriteMaker(SpriteMaker maker) { maker_ = std::move(maker); }

  /// Sprites made so far, by row key.
  std::unordered_map<std::string, eng::SpritePtr> dic;

 private:
  SpriteMaker maker_;
};

}  // namespace Game
