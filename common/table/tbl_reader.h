#pragma once
// Reads one table record out of its JSON object, field by field, by exact member name.
//
// A member that is absent (or null, for a text or a list) leaves the field at its default; a
// member of the wrong kind is an error that stops the table's load. Members without a field are
// never looked at, so designers may keep notes in extra columns.
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <type_traits>
#include <vector>

namespace Common {

class TBL_Reader {
 public:
  explicit TBL_Reader(const nlohmann::ordered_json& object) : object_(object) {}

  /// 32-bit integer: a JSON integer in range (1.0 is refused like 1.5: designers write integers).
  void Field(const char* name, int32_t& value);
  /// 64-bit float: any JSON number.
  void Field(const char* name, double& value);
  void Field(const char* name, bool& value);
  void Field(const char* name, std::string& value);
  void Field(const char* name, std::vector<int32_t>& value);
  void Field(const char* name, std::vector<double>& value);
  void Field(const char* name, std::vector<bool>& value);
  void Field(const char* name, std::vector<std::string>& value);

  /// An enumeration written as its number; only the members 0 .. count-1 are accepted.
  template <class E>
  requires std::is_enum_v<E>
  void Enum(const char* name, E& value, int32_t count) {
    int32_t n = static_cast<int32_t>(value);
    Field(name, n);
    if (ok_ && CheckEnum(name, n, count)) value = static_cast<E>(n);
  }
  template <class E>
  requires std::is_enum_v<E>
  void EnumList(const char* name, std::vector<E>& value, int32_t count) {
    if (!Given(name)) return;
    std::vector<int32_t> numbers;
    Field(name, numbers);
    if (!ok_) return;
    std::vector<E> out;
    out.reserve(numbers.size());
    for (int32_t n : numbers) {
      if (!CheckEnum(name, n, count)) return;
      out.push_back(static_cast<E>(n));
    }
    value = std::move(out);
  }

  /// True while every field read so far was of the right kind.
  bool Ok() const { return ok_; }
  /// The first fault, e.g. "\"Key\" is not a 32-bit integer"; empty while Ok().
  const std::string& Error() const { return error_; }

 private:
  const nlohmann::ordered_json* Member(const char* name);
  /// True when the member is there and not null.
  bool Given(const char* name);
  bool Fail(const char* name, const char* what);
  bool CheckEnum(const char* name, int32_t n, int32_t count);

  const nlohmann::ordered_json& object_;
  bool ok_ = true;
  std::string error_;
};

}  // namespace Common
