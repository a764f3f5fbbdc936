/*
 * Keeps on-screen texts in step with the current language. When an item starts, it finds the text
 * component beside it, registers with the manager and fills that component; a later refresh of the
 * manager walks the registered handles and has each living item fetch its text again. Texts come
 * through AppFace, so an item holds only its key and handles.
 */
#include "common/language/language_mgr.h"

#include <algorithm>

#include "common/appface/app_face.h"
#include "common/components/ui_text.h"
#include "engine/core/desc.h"
#include "engine/core/registry.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/label.h"

namespace Common {

LanguageMgr& LanguageMgr::Instance() {
  static LanguageMgr* const instance = new LanguageMgr();  // lives for the run
  return *instance;
}

void LanguageMgr::AddItem(LanguageItem* languageItem) {
  if (languageItem == nullptr || Contains(languageItem)) return;
  languageItems.emplace_back(languageItem);
}

bool LanguageMgr::Contains(const LanguageItem* languageItem) const {
  // The list holds handles, so the pointer is wrapped in one to be compared with them.
  const eng::CompRef<LanguageItem> ref(languageItem);
  return std::find(languageItems.begin(), languageItems.end(), ref) != languageItems.end();
}

std::string LanguageMgr::GetLanguage(std::string_view key) const {
  return AppFace::Instance().GetLanguage(key);
}

// size() is read again on each turn, so an item registered during the pass is refreshed in it as
// well.
void LanguageMgr::RefreshLanguage() {
  // By index: an item's refresh may register new items (a label building others).
  for (size_t i = 0; i < languageItems.size(); i++) {
    if (LanguageItem* item = languageItems[i].get()) item->RefreshLanguage();
  }
}

void LanguageItem::Load(const eng::DescReader& reader) { key = reader.String("key", ""); }

void LanguageItem::Start() {
  eng::GameObject& owner = Owner();
  // The two specific components are tried before eng::Label so that kind_ names the narrower type;
  // label_ can hold any of the three.
  if (auto* pro = owner.GetComponent<UITextPro>()) {
    kind_ = TextKind::UITextPro;
    label_ = pro;
  } else if (auto* text = owner.GetComponent<UIText>()) {
    kind_ = TextKind::UIText;
    label_ = text;
  } else if (auto* label = owner.GetComponent<eng::Label>()) {  // a plain engine label
    kind_ = TextKind::Label;
    label_ = label;
  } else if (auto* mesh = owner.GetComponent<eng::TextMesh>()) {
    kind_ = TextKind::TextMesh;
    textMesh_ = mesh;
  }
  // Without a text component there is nothing to fill, so the item stays out of the manager's
  // list.
  if (kind_ == TextKind::None) return;
  LanguageMgr::Instance().AddItem(this);
  // The manager refreshes items only when told to, so the first text has to be fetched here.
  RefreshLanguage();
}

void LanguageItem::RefreshLanguage() {
  switch (kind_) {
    case TextKind::UITextPro:
    case TextKind::UIText:
    case TextKind::Label:
      if (eng::Label* label = label_.get()) label->SetText(LanguageMgr::Instance().GetLanguage(key));
      break;
    case TextKind::TextMesh:
      if (eng::TextMesh* mesh = textMesh_.get()) mesh->SetText(LanguageMgr::Instance().GetLanguage(key));
      break;
    case TextKind::None:
      break;
  }
}

void RegisterLanguageComponents(eng::ComponentRegistry& registry) {
  registry.Register<LanguageItem>("LanguageItem");
}

}  // namespace Common
