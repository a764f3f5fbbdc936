#pragma once
// Transition: the game's black fade between scenes, started by scene kind.
//
//   Game::Transition::LoadScene(Game::SceneType::Game1, [] { /* before the switch */ });
//
// A request made while a transition runs is ignored, not queued. A scene kind whose description
// is missing from the build logs an error and fades back out over the current scene without
// running the callback.
#include <functional>

#include "common/transition/base_transition.h"
#include "game/scene/scene_type.h"

namespace Game {

class Transition : public Common::BaseTransition<Transition> {
 public:
  /// Name of the overlay object.
  static constexpr const char* kObjectName = "Transition";

  /// The scene last asked for; None at start.
  inline static SceneType curSceneType = SceneType::None;

  /// Fades to opaque black over duration / 2, loads the scene named after `sceneType`, runs
  /// `inLoad` once it is loaded and before it is switched in, then fades out over duration / 2.
  /// With `isLoad` false only the fade runs. Nothing when a transition already runs (false);
  /// true when this call started one.
  static bool LoadScene(SceneType sceneType, std::function<void()> inLoad = {}, float duration = 0.5f,
                        bool isLoad = true);

  eng::Routine EnglishRunFade(std::string sceneName, float duration, eng::Color fadeColor,
                              std::function<void()> inLoad, bool isLoad) override;
};

}  // namespace Game
