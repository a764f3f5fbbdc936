// Field lists of the game's tables: JSON member names are the field names.
#include "game/table/data_game_cfg.h"
#include "game/table/tbl_color.h"
#include "game/table/tbl_exchange_lottety.h"
#include "game/table/tbl_level.h"

namespace Game {

// For reading, only the quoted string has to match the asset; the C++ member beside it may carry
// another name.
void TBL_ColorData::Read(Common::TBL_Reader& r) {
  r.Field("Key", Key);
  r.Field("otherHex", otherHex);
}

void TBL_LevelData::Read(Common::TBL_Reader& r) {
  r.Field("Key", Key);
  r.Field("Ad", Ad);
}

void TBL_Exchange_LottetyData::Read(Common::TBL_Reader& r) {
  r.Field("Key", Key);
  r.Field("Type", Type);
  r.Field("Count", Count);
  r.Field("FileName", FileName);
  r.Field("Weight", Weight);
  r.Field("Name", Name);
  r.Field("Remark", Remark);
  r.Field("Need", Need);
}

// Plain members and lists alike go through Field; the two enum members need Enum and EnumList,
// which are also given kEnTypeCount.
void DataGameType::Read(Common::TBL_Reader& r) {
  r.Field("id", id);
  r.Field("str", str);
  r.Field("dou", dou);
  r.Field("bo", bo);
  r.Enum("en", en, kEnTypeCount);
  r.Field("li_i", li_i);
  r.Field("li_d", li_d);
  r.Field("li_b", li_b);
  r.EnumList("li_e", li_e, kEnTypeCount);
  r.Field("li_s", li_s);
}

}  // namespace Game
