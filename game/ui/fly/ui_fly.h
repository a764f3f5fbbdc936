#pragma once
// UIFly: flies copies of an icon across the screen to decorate a reward (coins into the coin
// counter, a puzzle piece into its button). The icon templates are hidden children of "Root" in
// the screen's template ("Root/CoinIcon", "Root/Puzzle" with its image "Root/Puzzle/Icon"); each
// flight instantiates a fresh copy of the template next to it and destroys the copy when it lands.
//
// Positions are UI world positions: render pixels, y up from the bottom-left corner of the
// picture, the space of eng::GameObject::Position() for screen controls. A "unit" below is the
// world unit of the screen camera (orthographic size 9.6 over the 1920-unit reference height):
// 100 canvas units, i.e. 100 × the canvas scale factor render pixels.
//
//   auto& fly = ZarResFrame::UIMgr::GetUI<Game::UIFly>();
//   fly.Open("CoinIcon", centre, coinIcon->Position(), [] { /* coins arrived */ }, 15);
#include <functional>
#include <random>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/gfx/gfx.h"
#include "framework/ui/ui_base.h"

namespace eng {
struct ObjectDesc;
}

namespace Game {

class UIFly : public ZarResFrame::UIBase {
 public:
  ZAR_UI_CLASS(UIFly)
  ZarResFrame::UILayer UILayer() const override { return ZarResFrame::UILayer::Other; }
  /// The screen stays shown between flights and takes no touches: the back key goes behind it.
  bool TakesBack() const override { return false; }
  void OnInit() override;

  /// Flight time of the burst form, seconds.
  static constexpr float kDuration = 0.5f;
  /// The action runs this long after a flight starts, however many icons fly.
  static constexpr float kActionDelay = 0.8f;
  /// The single form shrinks its icon away over this long after landing.
  static constexpr float kShrinkTime = 0.4f;
  /// Canvas units per camera world unit.
  static constexpr float kUnit = 100.f;

  using UIBase::Open;
  /// Burst: `count` copies of "Root/<flyObjPath>" appear at `startPos`, spread out to random
  /// points within 0.9 units (copy i towards the angle 30·i radians, ease-out sine, 0.5 s), then
  /// fly to `endPos` one after the other (ease-in quadratic, 0.5 s, 0.01 s apart) and vanish.
  /// `action` runs once, 0.8 s after the call, even when `count` is 0.
  void Open(std::string_view flyObjPath, eng::Vec3 startPos, eng::Vec3 endPos, std::function<void()> action,
            int count);
  /// Single: one copy whose image at `iconPath` ("Root/Puzzle/Icon") shows `sprite` moves from
  /// `startPos` to `endPos` over `duration` (ease-in quadratic), then shrinks to nothing over
  /// 0.4 s and vanishes; `action` runs 0.8 s after the call. `count` is not used.
  void Open(std::string_view flyObjPath, std::string_view iconPath, eng::SpritePtr sprite, eng::Vec3 startPos,
            eng::Vec3 endPos, std::function<void()> action, int count, float duration);

  /// Copies still flying.
  int FlyingCount() const;
  /// Seeds the random spread (tests make it repeatable).
  void SetSeed(uint32_t seed) { rng_.seed(seed); }

 protected:
  void OnShow() override {}

 private:
  /// A fresh, shown copy of the template at `path` (below the view), placed next to it.
  eng::GameObject* Clone(std::string_view path);
  float Random01();
  void Land(eng::GameObject* copy);

  std::mt19937 rng_{20240611u};
  std::vector<eng::ObjectRef> flying_;
};

}  // namespace Game
