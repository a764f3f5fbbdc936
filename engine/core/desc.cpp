/*
 * Reads typed settings out of a JSON object, handing back the caller's default (or an empty list)
 * and recording an error when a value has the wrong type. The getters go through Get, which marks
 * the key as read before looking it up; CheckUnknown later compares the object's keys with those
 * marks, so it belongs after the last getter. Child and Array hand out readers one level down that
 * add to the same error list but keep marks of their own, so each needs its own CheckUnknown.
 * Readers hold references to the JSON and the error list, and both must outlive them.
 */
#include "engine/core/desc.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace eng {

std::string DescErrors::Text() const {
  std::string s;
  for (const auto& l : lines) {
    if (!s.empty()) s += '\n';
    s += l;
  }
  return s;
}

// A static, because a reader keeps a reference to its JSON: a temporary empty object would be gone
// before Child's caller used the reader.
const Json& DescReader::EmptyObject() {
  static const Json kEmpty = Json::object();
  return kEmpty;
}

// Copies of a reader share one set of marks through the shared_ptr. A value that is not an object
// is reported once, here; after that Get finds nothing and the getters return their defaults
// without further errors.
DescReader::DescReader(const Json& json, std::string path, DescErrors& errors)
    : json_(json), path_(std::move(path)), errors_(errors), read_(std::make_shared<std::set<std::string>>()) {
  if (!json_.is_object()) errors_.Add(path_, "expected an object");
}

// Does not mark the key, so a key that is only tested with Has is still reported by CheckUnknown.
bool DescReader::Has(const std::string& key) const { return json_.is_object() && json_.contains(key); }

// Marks the key even if its value turns out to have the wrong type, so that one mistake is not
// reported a second time as an unknown setting. The pointer leads into the caller's document.
const Json* DescReader::Get(const std::string& key) const {
  read_->insert(key);
  if (!json_.is_object()) return nullptr;
  auto it = json_.find(key);
  return it == json_.end() ? nullptr : &*it;
}

float DescReader::Float(const std::string& key, float def) const {
  const Json* j = Get(key);
  if (!j) return def;
  if (!j->is_number()) {
    Error(key, "expected a number");
    return def;
  }
  return j->get<float>();
}

int DescReader::Int(const std::string& key, int def) const {
  const Json* j = Get(key);
  if (!j) return def;
  // A number written as 3.0 is a float to the parser and is refused here, while Float accepts both
  // 3 and 3.0.
  if (!j->is_number_integer()) {
    Error(key, "expected an integer");
    return def;
  }
  return j->get<int>();
}

bool DescReader::Bool(const std::string& key, bool def) const {
  const Json* j = Get(key);
  if (!j) return def;
  if (!j->is_boolean()) {
    Error(key, "expected true or false");
    return def;
  }
  return j->get<bool>();
}

std::string DescReader::String(const std::string& key, const std::string& def) const {
  const Json* j = Get(key);
  if (!j) return def;
  if (!j->is_string()) {
    Error(key, "expected a text");
    return def;
  }
  return j->get<std::string>();
}

std::vector<float> DescReader::Floats(const std::string& key) const {
  std::vector<float> out;
  const Json* j = Get(key);
  if (!j) return out;
  if (!j->is_array()) {
    Error(key, "expected an array of numbers");
    return out;
  }
  for (size_t i = 0; i < j->size(); i++) {
    if (!(*j)[i].is_number()) {
      Error(key + "/" + std::to_string(i), "expected a number");
      // One bad element drops the whole list, so a caller never sees a shortened one with its
      // values shifted.
      return {};
    }
    out.push_back((*j)[i].get<float>());
  }
  return out;
}

std::vector<std::string> DescReader::Strings(const std::string& key) const {
  std::vector<std::string> out;
  const Json* j = Get(key);
  if (!j) return out;
  if (!j->is_array()) {
    Error(key, "expected an array of texts");
    return out;
  }
  for (size_t i = 0; i < j->size(); i++) {
    if (!(*j)[i].is_string()) {
      Error(key + "/" + std::to_string(i), "expected a text");
      return {};
    }
    out.push_back((*j)[i].get<std::string>());
  }
  return out;
}

Vec2 DescReader::GetVec2(const std::string& key, Vec2 def) const {
  if (!Has(key)) {
    Consume(key);
    return def;
  }
  auto v = Floats(key);
  if (v.size() != 2) {
    // Floats returns an empty list after reporting a fault itself, so only a non-empty list of the
    // wrong length gets a message here.
    if (!v.empty()) Error(key, "expected [x, y]");
    return def;
  }
  return {v[0], v[1]};
}

Vec3 DescReader::GetVec3(const std::string& key, Vec3 def) const {
  if (!Has(key)) {
    Consume(key);
    return def;
  }
  auto v = Floats(key);
  // Two numbers keep the default's z: [3, 4] with a default of (0, 0, 5) gives (3, 4, 5).
  if (v.size() == 2) return {v[0], v[1], def.z};
  if (v.size() != 3) {
    if (!v.empty()) Error(key, "expected [x, y] or [x, y, z]");
    return def;
  }
  return {v[0], v[1], v[2]};
}

Rect DescReader::GetRect(const std::string& key, Rect def) const {
  if (!Has(key)) {
    Consume(key);
    return def;
  }
  auto v = Floats(key);
  if (v.size() != 4) {
    if (!v.empty()) Error(key, "expected [x, y, w, h]");
    return def;
  }
  return {v[0], v[1], v[2], v[3]};
}

// Writes `out` only on success and reports nothing itself; GetColor adds the message with the key.
bool DescReader::ParseColor(const Json& j, Color& out) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    unsigned v[4] = {0, 0, 0, 255};
    // Each step takes the two digits after position i: "#FF8000" gives 255, 128, 0 at i = 0, 2, 4
    // and then stops, leaving alpha at its preset 255. Nine characters allow a fourth step, which
    // fills alpha.
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
      char buf[3] = {s[i + 1], s[i + 2], 0};
      char* end = nullptr;
      unsigned long x = std::strtoul(buf, &end, 16);
      // strtoul stops at the first character that is not a hex digit, so "1G" leaves `end` short
      // of the second character and the colour is refused.
      if (end != buf + 2) return false;
      v[i / 2] = static_cast<unsigned>(x);
    }
    out = Color::FromBytes(v[0], v[1], v[2], v[3]);
    return true;
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.size(); i++) {
      if (!j[i].is_number()) return false;
      c[i] = j[i].get<float>();
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
  }
  return false;
}

Color DescReader::GetColor(const std::string& key, Color def) const {
  const Json* j = Get(key);
  if (!j) return def;
  Color c = def;
  if (!ParseColor(*j, c)) {
    Error(key, "expected a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a]");
    return def;
  }
  return c;
}

int DescReader::Enum(const std::string& key, const std::vector<std::string>& names, int def) const {
  const Json* j = Get(key);
  if (!j) return def;
  if (j->is_string()) {
    // Case does not matter: "radial360" and "Radial360" name the same member.
    const std::string v = j->get<std::string>();
    // The sizes are compared first because std::equal walks names[i] for the full length of v and
    // would run past the end of a shorter name.
    for (size_t i = 0; i < names.size(); i++)
      if (names[i].size() == v.size() && std::equal(v.begin(), v.end(), names[i].begin(), [](char a, char b) {
            return std::tolower(a) == std::tolower(b);
          }))
        return static_cast<int>(i);
  }
  // Reached by a text that matches no name and by a value that is not a text; both get the list of
  // accepted names.
  std::string all;
  for (const auto& n : names) all += (all.empty() ? "" : ", ") + n;
  Error(key, "expected one of " + all);
  return def;
}

DescReader DescReader::Child(const std::string& key) const {
  const Json* j = Get(key);
  // A missing child is no error: its getters all give their defaults. A child that is present but
  // not an object is reported by its reader's constructor.
  if (!j) return DescReader(EmptyObject(), path_ + "/" + key, errors_);
  return DescReader(*j, path_ + "/" + key, errors_);
}

std::vector<DescReader> DescReader::Array(const std::string& key) const {
  std::vector<DescReader> out;
  const Json* j = Get(key);
  if (!j) return out;
  if (!j->is_array()) {
    Error(key, "expected an array");
    return out;
  }
  // The index becomes part of the path, as in "/items/0", so an error names the exact element.
  for (size_t i = 0; i < j->size(); i++)
    out.emplace_back((*j)[i], path_ + "/" + key + "/" + std::to_string(i), errors_);
  return out;
}

// Covers this object's own keys only, not those of nested objects. A value that is not an object
// was already reported by the constructor.
void DescReader::CheckUnknown() const {
  if (!json_.is_object()) return;
  for (auto it = json_.begin(); it != json_.end(); ++it)
    if (!read_->count(it.key())) Error(it.key(), "unknown setting");
}

}  // namespace eng
