#include "platform/appface/app_face.h"

namespace ZarPlatform {

AppFace& AppFace::Self() {
  static AppFace self;
  return self;
}

void AppFace::AssembleAppFace(IAppFace* appFace) { Self().iFace = appFace ? appFace : &Self(); }

}  // namespace ZarPlatform
