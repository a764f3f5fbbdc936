#pragma once
// Reading authored settings (scene and template descriptions) with errors that name the file and
// the JSON path of the fault. Every key a reader hands out is marked as read; keys nobody read are
// reported as unknown, so a misspelt setting is an error instead of a silent default.
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace eng {

using Json = nlohmann::ordered_json;

/// Collects the errors of one description file.
struct DescErrors {
  std::string file;
  std::vector<std::string> lines;
  void Add(const std::string& jsonPath, const std::string& what) {
    lines.push_back(file + ": " + (jsonPath.empty() ? "/" : jsonPath) + ": " + what);
  }
  bool Empty() const { return lines.empty(); }
  std::string Text() const;
};

class DescReader {
 public:
  DescReader(const Json& json, std::string path, DescErrors& errors);
  ~DescReader() = default;

  const Json& json() const { return json_; }
  const std::string& Path() const { return path_; }
  DescErrors& Errors() const { return errors_; }
  bool Has(const std::string& key) const;
  /// Reports `what` at this reader's path (or at `key` below it).
  void Error(const std::string& what) const { errors_.Add(path_, what); }
  void Error(const std::string& key, const std::string& what) const { errors_.Add(path_ + "/" + key, what); }

  float Float(const std::string& key, float def) const;
  int Int(const std::string& key, int def) const;
  bool Bool(const std::string& key, bool def) const;
  std::string String(const std::string& key, const std::string& def = "") const;
  Vec2 GetVec2(const std::string& key, Vec2 def) const;
  Vec3 GetVec3(const std::string& key, Vec3 def) const;
  /// "#RRGGBB", "#RRGGBBAA" or [r, g, b(, a)] with channels 0..1.
  Color GetColor(const std::string& key, Color def) const;
  Rect GetRect(const std::string& key, Rect def) const;
  std::vector<float> Floats(const std::string& key) const;
  std::vector<std::string> Strings(const std::string& key) const;
  /// One of `names`, in any case (returns its index), or `def` with an error for anything else.
  int Enum(const std::string& key, const std::vector<std::string>& names, int def) const;
  /// A reader of an object-valued key (an empty object when missing).
  DescReader Child(const std::string& key) const;
  /// Readers of the elements of an array-valued key.
  std::vector<DescReader> Array(const std::string& key) const;
  /// Marks a key as read without reading it (for keys handled elsewhere).
  void Consume(const std::string& key) const { read_->insert(key); }
  /// Reports every key of this object that no one read.
  void CheckUnknown() const;

  static bool ParseColor(const Json& j, Color& out);

 private:
  const Json* Get(const std::string& key) const;
  const Json& json_;
  std::string path_;
  DescErrors& errors_;
  std::shared_ptr<std::set<std::string>> read_;
  static const Json& EmptyObject();
};

}  // namespace eng
