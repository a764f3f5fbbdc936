#pragma once
// The fade between scenes: a full-screen colour panel fades in over half the duration while the
// next scene loads in the background, a callback runs once the scene is loaded, the scene is
// switched in under the opaque panel, and the panel fades out over the other half.
//
// The overlay is one object ("Transition" for the game's Transition) with a screen canvas at
// sorting order 1000, above every screen, and a transparent full-screen hit target, so every
// touch lands on it while a fade runs. It is kept across the scene change it covers and destroyed
// when the fade has ended; only then may the next transition start.
//
//   class Transition : public Common::BaseTransition<Transition> { ... };
//
// A scene that cannot be loaded (no such description, or a faulty one) does not leave the panel
// up: the error is logged, the callback does not run, the panel fades out over the old scene.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace eng {
class Image;
class SceneLoad;
class World;
}  // namespace eng

namespace Common {

/// What every BaseTransition<T> shares: the overlay set-up and the fade routine.
class BaseTransitionCore : public eng::Component {
 public:
  /// Sorting order of the overlay's canvas, above every screen.
  static constexpr int kSortingOrder = 1000;
  /// Load progress from which a held scene counts as loaded.
  static constexpr float kLoadedProgress = 0.9f;
  /// Pause after allowing the switch, before the fade out (game seconds).
  static constexpr float kSwitchWait = 0.1f;

  /// The background scene load in progress; null when none (and with isLoad false).
  std::shared_ptr<eng::SceneLoad> m_Operation;

  /// Starts the fade routine on this component's object: loads `sceneName` (when `isLoad`),
  /// fades a `fadeColor` panel in over duration / 2, runs `inLoad` once the scene is loaded,
  /// lets the scene switch in, waits 0.1 s, fades out over duration / 2 and destroys the overlay.
  /// With `isLoad` false the panel only fades in and out: no scene change, no callback.
  void StartFade(const std::string& sceneName, float duration, eng::Color fadeColor,
                 std::function<void()> inLoad = {}, bool isLoad = true);
  /// The fade routine itself, as StartFade runs it.
  virtual eng::Routine EnglishRunFade(std::string sceneName, float duration, eng::Color fadeColor,
                                      std::function<void()> inLoad, bool isLoad);

  /// The panel of the running fade (nullptr before the fade starts or once it is gone).
  eng::Image* Panel() const;
  /// The overlay object this component set up (nullptr once gone).
  eng::GameObject* Overlay() const { return overlay_.get(); }
  eng::ObjectRef OverlayRef() const { return overlay_; }

  /// The world transitions are made in: the running engine's, else the current one.
  static eng::World* TransitionWorld();

 protected:
  /// Gives `overlay` (a root object) its canvas and hit target and keeps it across scene
  /// changes.
  void SetUpOverlay(eng::GameObject& overlay);
  void OnDestroy() override;

 private:
  void SetPanelAlpha(float a);

  eng::ObjectRef overlay_;
  eng::CompRef<eng::Image> panel_;
  eng::RoutineId fade_;
};

/// `T` is the subclass (the game's Transition); each T has its own shared fields.
template <class T>
class BaseTransition : public BaseTransitionCore {
 public:
  /// The overlay object of the transition in progress; empty when none runs.
  inline static eng::ObjectRef canvasObject;
  /// Name of the scene last asked for; empty at start.
  inline static std::string currentSceneType;

  /// True while a transition of this kind runs (its overlay exists).
  static bool IsRunning() {
    eng::GameObject* o = canvasObject.get();
    return o && !o->IsDestroying() && o->GetComponent<T>() != nullptr;
  }

 protected:
  /// Sets up `canvasObject` (this object when none was set) as the overlay.
  void Awake() override {
    eng::GameObject* o = canvasObject.get();
    if (!o || o->IsDestroying()) {
      canvasObject = OwnerRef();
      o = &Owner();
    }
    SetUpOverlay(*o);
  }
  void OnDestroy() override {
    if (canvasObject == OverlayRef()) canvasObject = {};
    BaseTransitionCore::OnDestroy();
  }
};

}  // namespace Common
