#pragma once
// Component types by the names scene and template descriptions use ("SpriteRenderer", "Button").
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"

namespace eng {

class ComponentRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;
  template <class T>
  void Register(const std::string& name) {
    factories_[name] = [] { return std::make_unique<T>(); };
  }
  void Register(const std::string& name, Factory f) { factories_[name] = std::move(f); }
  /// A new component of the named type, or nullptr for an unknown name.
  std::unique_ptr<Component> Create(const std::string& name) const {
    auto it = factories_.find(name);
    return it == factories_.end() ? nullptr : it->second();
  }
  bool Has(const std::string& name) const { return factories_.count(name) != 0; }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const auto& [n, f] : factories_) out.push_back(n);
    return out;
  }

 private:
  std::map<std::string, Factory> factories_;
};

}  // namespace eng
