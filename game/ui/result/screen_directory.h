#pragma once
// Screens that can be opened by their class name ("UIWin", "UIGoodsAd"): what scripts, the
// automation and the screenshot tests use when they have a name and not a type. Each screen
// library adds its own screens (RegisterResultScreens, RegisterEconomyScreens).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Game {

class ScreenDirectory {
 public:
  /// Makes `name` open with `open`, replacing an earlier opener of that name.
  static void Add(std::string_view name, std::function<void()> open);
  /// Opens the screen named `name`: false (and an error line) for a name nobody added.
  static bool Open(std::string_view name);
  /// Whether `name` was added.
  static bool Has(std::string_view name);
  /// Every name added, sorted.
  static std::vector<std::string> Names();
};

/// Adds UIWin (NewOpen), UIPause (no callbacks) and UIFail.
void RegisterResultScreens();

}  // namespace Game
