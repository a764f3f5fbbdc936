/*
 * Turns the members of one JSON record into typed fields, strictly: a value of the wrong kind is
 * refused, not converted. The Field overloads look a member up through Member, pass it to a To...
 * converter and assign the field only when that succeeds. The first fault sets ok_ to false and
 * fills error_; from then on Member answers nullptr, so later reads do nothing and that first
 * message survives until the caller checks Ok().
 */
#include "common/table/tbl_reader.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace Common {

namespace {

using Json = nlohmann::ordered_json;

bool ToInt32(const Json& j, int32_t& out) {
  // Unsigned goes first because is_number_integer() is true for unsigned values too:
  // 18446744073709551615 read as int64_t would turn into -1 and pass the range check below.
  if (j.is_number_unsigned()) {
    const uint64_t u = j.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
    out = static_cast<int32_t>(u);
    return true;
  }
  if (j.is_number_integer()) {
    const int64_t v = j.get<int64_t>();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
    out = static_cast<int32_t>(v);
    return true;
  }
  return false;
}

bool ToDouble(const Json& j, double& out) {
  if (!j.is_number()) return false;
  out = j.get<double>();
  return true;
}

bool ToBool(const Json& j, bool& out) {
  if (!j.is_boolean()) return false;
  out = j.get<bool>();
  return true;
}

bool ToText(const Json& j, std::string& out) {
  if (!j.is_string()) return false;
  out = j.get_ref<const std::string&>();
  return true;
}

}  // namespace

// Answers nullptr both for an absent member and after a fault. A JSON null is still returned, so
// callers decide: numbers and booleans refuse it, texts and lists keep their default.
const Json* TBL_Reader::Member(const char* name) {
  if (!ok_) return nullptr;
  auto it = object_.find(name);
  return it == object_.end() ? nullptr : &*it;
}

bool TBL_Reader::Given(const char* name) {
  const Json* j = Member(name);
  return j != nullptr && !j->is_null();
}

// Overwrites error_ unconditionally; the first fault is kept only because callers get here through
// Member, which stops answering once ok_ is false.
bool TBL_Reader::Fail(const char* name, const char* what) {
  ok_ = false;
  error_ = std::string("\"") + name + "\" is not " + what;
  return false;
}

// With count 3, 0 to 2 pass and 3 gives "holds 3, not a member (0 to 2)". Enum also sends the
// field's default through here when the member is absent, so that default must be in range.
bool TBL_Reader::CheckEnum(const char* name, int32_t n, int32_t count) {
  if (n >= 0 && n < count) return true;
  ok_ = false;
  error_ = std::string("\"") + name + "\" holds " + std::to_string(n) + ", not a member (0 to " +
           std::to_string(count - 1) + ")";
  return false;
}

void TBL_Reader::Field(const char* name, int32_t& value) {
  if (const Json* j = Member(name)) {
    int32_t v = 0;
    if (ToInt32(*j, v))
      value = v;
    else
      Fail(name, "a 32-bit integer");
  }
}

void TBL_Reader::Field(const char* name, double& value) {
  if (const Json* j = Member(name)) {
    double v = 0;
    if (ToDouble(*j, v))
      value = v;
    else
      Fail(name, "a number");
  }
}

void TBL_Reader::Field(const char* name, bool& value) {
  if (const Json* j = Member(name)) {
    bool v = false;
    if (ToBool(*j, v))
      value = v;
    else
      Fail(name, "true or false");
  }
}

void TBL_Reader::Field(const char* name, std::string& value) {
  if (const Json* j = Member(name)) {
    if (j->is_null()) return;
    if (!ToText(*j, value)) Fail(name, "a text");
  }
}

namespace {

// Fills a local list and moves it out at the end, so [1, 2, "x"] read as integers fails with the
// field untouched.
template <class T, class Convert>
bool ToList(const Json& j, std::vector<T>& out, Convert convert) {
  if (!j.is_array()) return false;
  std::vector<T> list;
  list.reserve(j.size());
  for (const Json& e : j) {
    T v{};
    if (!convert(e, v)) return false;
    list.push_back(std::move(v));
  }
  out = std::move(list);
  return true;
}

}  // namespace

void TBL_Reader::Field(const char* name, std::vector<int32_t>& value) {
  if (const Json* j = Member(name)) {
    if (!j->is_null() && !ToList(*j, value, ToInt32)) Fail(name, "a list of 32-bit integers");
  }
}

void TBL_Reader::Field(const char* name, std::vector<double>& value) {
  if (const Json* j = Member(name)) {
    if (!j->is_null() && !ToList(*j, value, ToDouble)) Fail(name, "a list of numbers");
  }
}

void TBL_Reader::Field(const char* name, std::vector<bool>& value) {
  if (const Json* j = Member(name)) {
    // Null keeps the default, whereas [] replaces it with an empty list.
    if (j->is_null()) return;
    // std::vector<bool> has no plain references, so it is filled by hand.
    if (!j->is_array()) {
      Fail(name, "a list of true or false");
      return;
    }
    std::vector<bool> list;
    list.reserve(j->size());
    for (const Json& e : *j) {
      bool b = false;
      if (!ToBool(e, b)) {
        Fail(name, "a list of true or false");
        return;
      }
      list.push_back(b);
    }
    value = std::move(list);
  }
}

void TBL_Reader::Field(const char* name, std::vector<std::string>& value) {
  if (const Json* j = Member(name)) {
    if (!j->is_null() && !ToList(*j, value, ToText)) Fail(name, "a list of texts");
  }
}

}  // namespace Common
