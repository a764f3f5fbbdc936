#pragma once
// How the desktop host behaves where a phone would ask a service: whether sign-in works, which
// store page a review opens, where pictures come from. docs/host.md lists the variables.
#include <string>

namespace eng {

struct DesktopHostSettings {
  /// Sign-in answers "LoginFail" instead of "AuthenticationSuccessful". Default false;
  /// PUZZLES_HOST_SIGNIN=fail sets it.
  bool signInFails = false;
  /// The address "OpenReview" opens (http or https). Empty (the default): there is no store
  /// page and the call only logs. PUZZLES_HOST_STORE_URL sets it.
  std::string storeUrl;
  /// A PNG or JPEG file used for every camera and gallery request instead of asking the player.
  /// Empty by default; PUZZLES_HOST_PICTURE sets it.
  std::string picturePath;
  /// Whether the player may be asked with a file dialog (zenity or kdialog) when no picturePath
  /// is set. Even when true, no dialog opens under PUZZLES_NO_BROWSER or without DISPLAY and
  /// WAYLAND_DISPLAY. Default true.
  bool fileDialog = true;

  /// The defaults above, changed by the PUZZLES_HOST_* variables of the environment.
  static DesktopHostSettings FromEnvironment();
};

}  // namespace eng
