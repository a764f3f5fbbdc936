#pragma once
// Text components bound to a language key outside the screens' own labels.
//
//   { "type": "Label", "text": "" }, { "type": "LanguageItem", "key": "Home_Title" }
//
// A LanguageItem fills the text component beside it when it starts and again whenever the
// language changes (TBL_Language::ChangeLanguage refreshes every registered item).
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"

namespace eng {
class ComponentRegistry;
class DescReader;
class Label;
class TextMesh;
}  // namespace eng

namespace Common {

class LanguageItem;

/// Every registered LanguageItem, kept by handle for the run (a destroyed item is skipped).
class LanguageMgr {
 public:
  /// The manager, created on first use with no items.
  static LanguageMgr& Instance();

  /// Registers `languageItem` unless it is already registered.
  void AddItem(LanguageItem* languageItem);
  /// The text of `key` through the common façade (empty before the game installs itself).
  std::string GetLanguage(std::string_view key) const;
  /// RefreshLanguage() on every living item, in registration order.
  void RefreshLanguage();
  /// True when `languageItem` is registered.
  bool Contains(const LanguageItem* languageItem) const;

  std::vector<eng::CompRef<LanguageItem>> languageItems;

 private:
  LanguageMgr() = default;
};

/// Binds the text component on its object to a language key. Setting: "key".
class LanguageItem : public eng::Component {
 public:
  /// Which text component the item fills: Common::UITextPro, Common::UIText, any other
  /// eng::Label, or world text (eng::TextMesh, which reads rich text itself).
  enum class TextKind { None, UITextPro, UIText, Label, TextMesh };

  std::string key;

  void Load(const eng::DescReader& reader) override;
  /// Sets the kept text component's text to LanguageMgr::GetLanguage(key); nothing when it has
  /// been destroyed or none was found.
  void RefreshLanguage();
  /// The kind found when the item started (None before it started, or when nothing was found).
  TextKind Kind() const { return kind_; }

 protected:
  /// Looks for a text component on its object in the TextKind order; registers and refreshes
  /// once when one is found, does nothing more otherwise.
  void Start() override;

 private:
  TextKind kind_ = TextKind::None;
  eng::CompRef<eng::Label> label_;
  eng::CompRef<eng::TextMesh> textMesh_;
};

/// Registers "LanguageItem" for scene and template descriptions.
void RegisterLanguageComponents(eng::ComponentRegistry& registry);

}  // namespace Common
