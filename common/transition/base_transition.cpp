/*
 * Covers a scene change with a coloured panel, driven by one coroutine that advances at each end
 * of frame. SetUpOverlay must come first, so that the object carrying the panel survives the
 * switch; StartFade then starts EnglishRunFade and keeps its id for OnDestroy to stop. The panel
 * is reached through a checked reference, so losing it mid-fade does no harm.
 */
#include "common/transition/base_transition.h"

#include <cstdio>
#include <exception>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/runtime/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace Common {

eng::World* BaseTransitionCore::TransitionWorld() {
  if (eng::Engine* e = eng::Engine::Current()) return &e->GetWorld();
  return eng::World::Current();
}

// Existing parts are reused: a canvas already present only gets its sorting order set, and a
// graphic already present is left as it is, with no blocker added.
void BaseTransitionCore::SetUpOverlay(eng::GameObject& overlay) {
  overlay_ = overlay.Ref();
  auto* canvas = overlay.GetComponent<eng::Canvas>();
  if (!canvas) canvas = overlay.AddComponent<eng::Canvas>();
  canvas->SetSortingOrder(kSortingOrder);
  // The hit target: a root canvas fills the picture, so a clear image on it takes every touch.
  if (!overlay.GetComponent<eng::Graphic>()) {
    auto* blocker = overlay.AddComponent<eng::Image>();
    blocker->SetColor({0, 0, 0, 0});
    blocker->SetRaycastTarget(true);
  }
  // Only a root can be kept across scenes. With a parent the error is logged and the rest of the
  // set-up stands, but the object goes with its scene.
  if (overlay.Parent())
    eng::LogError("transition: the overlay '" + overlay.FullPath() +
                  "' is not a root, so it cannot outlive the scene");
  else
    overlay.GetWorld().DontDestroyOnLoad(&overlay);
}

void BaseTransitionCore::OnDestroy() {
  GetWorld().Routines().Stop(fade_);  // the component may go before its object
}

eng::Image* BaseTransitionCore::Panel() const { return panel_.get(); }

// Clamping matters because the last step of a fade usually overshoots: t = 0.52 with h = 0.5 gives
// 1.04, drawn as 1.
void BaseTransitionCore::SetPanelAlpha(float a) {
  if (eng::Image* p = panel_.get()) p->SetAlpha(eng::Clamp01(a));
}

void BaseTransitionCore::StartFade(const std::string& sceneName, float duration, eng::Color fadeColor,
                                   std::function<void()> inLoad, bool isLoad) {
  fade_ = GetWorld().Routines().Start(
      OwnerRef(), EnglishRunFade(sceneName, duration, fadeColor, std::move(inLoad), isLoad));
}

// The parameters are taken by value because the coroutine outlives the call that started it;
// references would dangle after the first co_await.
eng::Routine BaseTransitionCore::EnglishRunFade(std::string sceneName, float duration, eng::Color fadeColor,
                                                std::function<void()> inLoad, bool isLoad) {
  eng::World& world = GetWorld();
  // With a duration of 0 or less neither fade loop runs, so t / h never divides by zero.
  const float h = duration / 2;

  if (isLoad) {
    if (eng::Engine* engine = eng::Engine::Current()) {
      m_Operation = engine->Scenes().LoadSceneAsync(sceneName);
      // Holds the loaded scene back, so it cannot appear before the panel is opaque.
      m_Operation->SetAllowSceneActivation(false);
    } else {
      eng::LogError("transition: no engine runs, so the scene '" + sceneName + "' cannot be loaded");
    }
  }

  eng::GameObject* overlay = overlay_ ? overlay_.get() : &Owner();
  eng::GameObject* panelObject = world.Create("Panel", overlay);
  auto* rt = panelObject->AddComponent<eng::RectTransform>();
  rt->SetAnchors({0, 0}, {1, 1});  // centred and the canvas's size, also when the window changes
  rt->SetSizeDelta({0, 0});
  rt->SetAnchoredPosition({0, 0});
  auto* panel = panelObject->AddComponent<eng::Image>();
  panel->SetColor(fadeColor);
  panel->SetRaycastTarget(false);  // the overlay takes the touches
  panel_ = panel;
  // Clear until the first end of frame, so the frame that starts the fade is not drawn dark.
  SetPanelAlpha(0);

  float t = 0;
  // Time is added after the wait, so each step uses the frame just finished. For duration 1 and
  // frames of 0.1 s, alpha goes 0.2, 0.4, 0.6 and so on up to 1.
  while (t < h) {
    co_await eng::WaitForEndOfFrame{};
    t += world.GetTime().deltaTime;
    SetPanelAlpha(t / h);
  }
  SetPanelAlpha(1);
  // Gives the fully opaque panel a frame of its own before the switch is allowed.
  co_await eng::WaitForEndOfFrame{};

  if (isLoad) {
    bool loaded = false;
    if (m_Operation) {
      // Failed() is tested as well as progress, since a failed load may never reach the threshold
      // and the loop would spin under an opaque panel. Without an engine m_Operation is null and
      // `loaded` stays false.
      while (!m_Operation->Failed() && m_Operation->Progress() < kLoadedProgress) {
        char line[160];
        std::snprintf(line, sizeof line, "transition: loading '%s' %.2f", sceneName.c_str(),
                      m_Operation->Progress());
        eng::LogInfo(line);
        co_await eng::WaitForEndOfFrame{};
      }
      loaded = !m_Operation->Failed();
    }
    if (loaded) {
      if (inLoad) {
        // An exception leaving the coroutine here would skip both the switch and the fade out,
        // leaving the screen covered, so it is logged and the transition goes on.
        try {
          inLoad();
        } catch (const std::exception& e) {
          eng::LogError(std::string("transition: the callback before the switch failed: ") + e.what());
        } catch (...) {
          eng::LogError("transition: the callback before the switch failed");
        }
      }
      m_Operation->SetAllowSceneActivation(true);
      co_await eng::WaitForSeconds{kSwitchWait};
    } else {
      eng::LogError("transition: the scene '" + sceneName + "' could not be loaded; staying in '" +
                    world.ActiveSceneName() + "'");
    }
  }

  // Reached on success, on a failed load and with isLoad false alike, so the panel always clears
  // once the routine gets this far.
  t = 0;
  while (t < h) {
    co_await eng::WaitForEndOfFrame{};
    t += world.GetTime().deltaTime;
    SetPanelAlpha(1 - t / h);
  }
  SetPanelAlpha(0);
  co_await eng::WaitForEndOfFrame{};

  m_Operation.reset();
  // Must be the last step: destroying the overlay also takes its child panel and the components on
  // it.
  if (eng::GameObject* o = overlay_.get()) world.Destroy(o);
}

}  // namespace Common
