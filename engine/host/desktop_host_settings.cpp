/*
 * Starts from the default settings and overlays three environment variables. An unset variable
 * reads as empty text, and sign-in fails only on the exact value "fail".
 */
#include "engine/host/desktop_host_settings.h"

#include <cstdlib>
#include <string_view>

namespace eng {

DesktopHostSettings DesktopHostSettings::FromEnvironment() {
  DesktopHostSettings s;
  auto read = [](const char* name) -> std::string_view {
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
  };
  s.signInFails = read("PUZZLES_HOST_SIGNIN") == "fail";
  s.storeUrl = std::string(read("PUZZLES_HOST_STORE_URL"));
  s.picturePath = std::string(read("PUZZLES_HOST_PICTURE"));
  return s;
}

}  // namespace eng
