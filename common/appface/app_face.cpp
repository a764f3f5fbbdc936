/*
 * Supplies the out-of-line part of the façade's default behaviour: filling numbered placeholders
 * in a language text, paying a rewarded advert at once and sending notices to the log. During
 * static initialization it also registers a reset that makes the façade its own implementation
 * again.
 */
#include "common/appface/app_face.h"

#include <cctype>

#include "engine/core/process_resets.h"

namespace Common {

std::string FormatIndexed(std::string_view format, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(format.size());
  for (size_t i = 0; i < format.size(); i++) {
    if (format[i] == '{') {
      size_t j = i + 1;
      size_t index = 0;
      // At most four digits are read, so the index cannot overflow and "{12345}" stays as written.
      // The cast keeps isdigit defined for UTF-8 bytes above 127.
      while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j])) && j - i <= 4) {
        index = index * 10 + static_cast<size_t>(format[j] - '0');
        j++;
      }
      if (j > i + 1 && j < format.size() && format[j] == '}' && index < args.size()) {
        out += args[index];
        // Continues after the closing brace, so an argument that itself contains "{1}" is not
        // expanded again.
        i = j;
        continue;
      }
    }
    out += format[i];
  }
  return out;
}

std::string IAppFace::GetLanguage(std::string_view key, const std::vector<std::string>& args) {
  return FormatIndexed(GetLanguage(key), args);
}

bool BuiltInAppFace::PlayRewardedAd(int, std::function<void(bool)> action) {
  if (action) action(true);
  return true;
}

void BuiltInAppFace::Notice(std::string_view str) { eng::LogInfo("Notice " + std::string(str)); }
void BuiltInAppFace::NoticeMsg(std::string_view str) { eng::LogInfo("NoticeMsg " + std::string(str)); }

namespace {
// The façade gets its own behaviour back.
[[maybe_unused]] const bool kReset =
    eng::RegisterProcessReset("Common::AppFace", [] { AppFace::AssembleAppFace(nullptr); });
}  // namespace

}  // namespace Common
