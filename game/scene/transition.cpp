/*
 * Starts the black fade by creating an overlay object and putting a Transition component on it.
 * LoadScene first refuses a second transition or a missing world, then passes the scene's name and
 * callback to StartFade; the override of EnglishRunFade forwards everything to the base class.
 */
#include "game/scene/transition.h"

#include <string>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace Game {

bool Transition::LoadScene(SceneType sceneType, std::function<void()> inLoad, float duration, bool isLoad) {
  if (IsRunning()) return false;
  eng::World* world = TransitionWorld();
  if (!world) {
    eng::LogError("Transition: no world to fade in");
    return false;
  }
  // Written only after both early exits, so a refused request leaves the last accepted scene
  // recorded.
  curSceneType = sceneType;
  currentSceneType = std::string(SceneTypeName(sceneType));
  eng::GameObject* overlay = world->Create(kObjectName);
  canvasObject = overlay->Ref();
  Transition* t = overlay->AddComponent<Transition>();  // wakes now: sets up the canvas
  t->StartFade(currentSceneType, duration, eng::Color{0, 0, 0, 1}, std::move(inLoad), isLoad);
  return true;
}

eng::Routine Transition::EnglishRunFade(std::string sceneName, float duration, eng::Color fadeColor,
                                        std::function<void()> inLoad, bool isLoad) {
  return BaseTransition::EnglishRunFade(std::move(sceneName), duration, fadeColor, std::move(inLoad), isLoad);
}

}  // namespace Game
