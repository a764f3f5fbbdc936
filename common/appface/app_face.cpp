#include "common/appface/app_face.h"

namespace Common {

AppFace& AppFace::Self() {
  static AppFace self;
  return self;
}

void AppFace::AssembleAppFace(IAppFace* appFace) { Self().iFace = appFace ? appFace : &Self(); }

}  // namespace Common
