/*
 * Holds one fallback instance, built on first use and installed for null.
 */
#include "polygon/appface/app_face.h"

namespace PuzzleModule {

AppFace& AppFace::Self() {
  static AppFace self;
  return self;
}

void AppFace::AssembleAppFace(IAppFace* appFace) { Self().iFace = appFace ? appFace : &Self(); }

}  // namespace PuzzleModule
