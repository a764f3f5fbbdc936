// Field lists of the common library's tables: JSON member names are the field names.
#include "common/table/tbl_audio.h"
#include "common/table/tbl_language.h"
#include "common/table/tbl_server.h"

namespace Common {

void TBL_LanguageData::Read(TBL_Reader& r) {
  r.Field("Key", Key);
  r.Field("English", English);
  r.Field("ChineseSimplified", ChineseSimplified);
  r.Field("Japanese", Japanese);
  r.Field("German", German);
  r.Field("French", French);
  r.Field("Spanish", Spanish);
  r.Field("Portuguese", Portuguese);
  r.Field("Italian", Italian);
  r.Field("Russian", Russian);
  r.Field("Hindi", Hindi);
  r.Field("ChineseTraditional", ChineseTraditional);
  r.Field("Arabic", Arabic);
  r.Field("Iran", Iran);
  r.Field("Indonesian", Indonesian);
  r.Field("Module", Module);
}

void TBL_AudioData::Read(TBL_Reader& reader) {
  reader.Field("Key", Key);
  reader.Field("name", name);
  reader.Field("type", type);
  reader.Field("volume", volume);
  reader.Field("loop", loop);
  reader.Field("r", r);
}

void TBL_ServerData::Read(TBL_Reader& reader) {
  reader.Field("Key", Key);
  reader.Field("Url", Url);
  reader.Field("r", r);
}

}  // namespace Common
