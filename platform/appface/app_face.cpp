/*
 * The built-in notices only log their argument; Notice writes the language key untranslated.
 */
#include "platform/appface/app_face.h"

namespace ZarPlatform {

void BuiltInAppFace::Notice(std::string_view str) { eng::LogInfo("Notice " + std::string(str)); }
void BuiltInAppFace::NoticeMsg(std::string_view str) { eng::LogInfo("NoticeMsg " + std::string(str)); }

}  // namespace ZarPlatform
