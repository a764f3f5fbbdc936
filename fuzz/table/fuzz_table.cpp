// The table reader: every table text goes through the record walk and the field reader, into
// the shipped record kinds and into one record that asks for every kind of field.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/table/tbl_audio.h"
#include "common/table/tbl_cfg_mgr.h"
#include "common/table/tbl_language.h"
#include "common/table/tbl_reader.h"
#include "common/table/tbl_server.h"
#include "fuzz/fuzz_support.h"

namespace {

enum class Pick : int32_t { A, B, C };

// Every field kind under a short name, so the fuzzer finds them.
struct EveryField {
  int32_t i = 0;
  double d = 0;
  bool b = false;
  std::string s;
  std::vector<int32_t> li;
  std::vector<double> ld;
  std::vector<bool> lb;
  std::vector<std::string> ls;
  Pick e = Pick::A;
  std::vector<Pick> le;

  void Read(Common::TBL_Reader& r) {
    r.Field("i", i);
    r.Field("d", d);
    r.Field("b", b);
    r.Field("s", s);
    r.Field("li", li);
    r.Field("ld", ld);
    r.Field("lb", lb);
    r.Field("ls", ls);
    r.Enum("e", e, 3);
    r.EnumList("le", le, 3);
  }
};

template <class Table>
void FillTable(const std::string& text) {
  Common::TBL_Dic<typename Table::Record> dic;
  const bool ok = Table::Fill(dic, text);
  for (const auto& record : dic) {
    if (dic.Find(record.Only_Key()) == nullptr) fuzz::Broken("a filled record cannot be found by its key");
  }
  (void)ok;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(fuzz::AsText(data, size));
  FillTable<Common::TBL_Audio>(text);
  FillTable<Common::TBL_Language>(text);
  FillTable<Common::TBL_Server>(text);
  size_t records = 0;
  Common::TBL_ForEachRecord("TBL_Fuzz", text, [&records](const nlohmann::ordered_json& object, size_t index) {
    if (index != records++) fuzz::Broken("records handed over out of order");
    EveryField record;
    Common::TBL_Reader reader(object);
    record.Read(reader);
    if (reader.Ok() != reader.Error().empty()) fuzz::Broken("Ok() and Error() disagree");
    if (static_cast<int32_t>(record.e) < 0 || static_cast<int32_t>(record.e) > 2)
      fuzz::Broken("an enumeration out of range was accepted");
    return reader.Ok() ? std::string() : reader.Error();
  });
  return 0;
}
