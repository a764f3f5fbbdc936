#pragma once
// What every screen is to the screen manager: its layer, its kind (one object per class or a
// pool of them), and the calls the manager makes.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/object.h"

namespace Common {
class UIText;
class UITextPro;
}  // namespace Common

namespace ZarResFrame {

/// The layer container a screen is placed in; higher layers draw above lower ones.
enum class UILayer : int32_t { Ground = 0, Meun = 1, Middle = 2, Top = 3, Guide = 4, Other = 5 };
inline constexpr int kUILayerCount = 6;

/// Normal: one object per screen class. Many: several pooled objects per class.
enum class UIType : int32_t { Normal = 0, Many = 1 };

/// Marker: the manager keeps several objects of a class that also derives from this.
class IUI_Many {
 public:
  virtual ~IUI_Many() = default;
};

/// Every screen.
class IUI {
 public:
  virtual ~IUI() = default;
  /// The class's own name: the template's name in the "UI" bundle and the manager's key.
  virtual std::string_view ClassName() const = 0;

  virtual void OnInit() = 0;
  virtual void Open() = 0;
  virtual void Show() = 0;
  virtual void OnLanguage() = 0;
  virtual void OnUpdate() = 0;
  virtual void Close() = 0;
  virtual void Destroy() = 0;
  virtual void OnLuaInit() = 0;

  virtual bool IsInit() const = 0;
  virtual bool IsShow() const = 0;
  virtual void SetIsShow(bool v) = 0;
  virtual bool IsUpdate() const = 0;
  virtual void SetIsUpdate(bool v) = 0;
  virtual bool IsLua() const = 0;
  virtual ZarResFrame::UILayer UILayer() const = 0;
  virtual ZarResFrame::UIType UIType() const = 0;
  /// The view (nullptr before the first Open and after Destroy).
  virtual eng::GameObject* game() const = 0;
  /// The control the back key (Esc, a phone's back key) taps while this screen is in front:
  /// its way out. nullptr: the key does nothing while it is in front (a screen that must be
  /// answered).
  virtual eng::GameObject* BackButton() const = 0;
  /// Whether the back key stops at this screen; false sends it on to the screen behind (one
  /// that takes no touches either, such as a toast).
  virtual bool TakesBack() const = 0;
  virtual std::vector<eng::CompRef<Common::UIText>>& UITexts() = 0;
  virtual std::vector<eng::CompRef<Common::UITextPro>>& UITextPros() = 0;
};

}  // namespace ZarResFrame

/// Names a screen class for the manager: a static kName (used by UIMgr::GetUI<T>) and the
/// matching ClassName(). Put it in the public part of every concrete screen class.
#define ZAR_UI_CLASS(Name)                         \
  static constexpr std::string_view kName = #Name; \
  std::string_view ClassName() const override { return kName; }
