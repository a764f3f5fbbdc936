#include "platform/appface/app_face.h"

#include "engine/core/process_resets.h"

namespace ZarPlatform {

void BuiltInAppFace::Notice(std::string_view str) { eng::LogInfo("Notice " + std::string(str)); }
void BuiltInAppFace::NoticeMsg(std::string_view str) { eng::LogInfo("NoticeMsg " + std::string(str)); }

namespace {
// The façade gets its own behaviour back.
[[maybe_unused]] const bool kReset =
    eng::RegisterProcessReset("ZarPlatform::AppFace", [] { AppFace::AssembleAppFace(nullptr); });
}  // namespace

}  // namespace ZarPlatform
