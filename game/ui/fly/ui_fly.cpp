/*
 * Flies copies of hidden icon templates over the screen and runs an action a fixed time after the
 * start. Both flight forms show the view, have Clone build the icons, chain tweens on them and end
 * in Land, which destroys a copy and drops it from flying_. The landing callbacks hold object
 * references rather than pointers, so a copy destroyed early is simply not found. The action hangs
 * on its own wait, not on the landings.
 */
#include "game/ui/fly/ui_fly.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/runtime/object_tweens.h"
#include "engine/ui/graphic.h"
#include "framework/res/res_mgr.h"
#include "framework/ui/ui_mgr.h"

namespace Game {

namespace {

constexpr float kBurstRadius = 0.9f;
// Thirty radians are four full turns and about 279 degrees, so neighbouring copies leave in
// clearly different directions.
constexpr float kBurstAngleStep = 30.f;  // radians, as the original spread did: a scattered fan
constexpr float kStartJitter = 0.01f;
constexpr float kFlightGap = 0.01f;

// "CoinIcon" and "Root/CoinIcon" name the same template.
std::string TemplatePath(std::string_view flyObjPath) {
  if (flyObjPath.rfind("Root/", 0) == 0) return std::string(flyObjPath);
  return "Root/" + std::string(flyObjPath);
}

// Walks a slash-separated path by child names. The first child of a name wins, an empty path gives
// the start itself, and an unmatched part gives nullptr. The result points into the description,
// which must outlive it.
const eng::ObjectDesc* FindDesc(const eng::ObjectDesc& from, std::string_view path) {
  const eng::ObjectDesc* at = &from;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const eng::ObjectDesc* next = nullptr;
    for (const eng::ObjectDesc& c : at->children)
      if (c.name == part) {
        next = &c;
        break;
      }
    if (!next) return nullptr;
    at = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return at;
}

}  // namespace

void UIFly::OnInit() {
  // The templates only give their look to the copies.
  if (eng::GameObject* root = Find(game(), "Root", true))
    for (const eng::ObjectRef& c : root->Children())
      if (eng::GameObject* o = c.get()) o->SetActive(false);
}

float UIFly::Random01() { return std::uniform_real_distribution<float>(0.f, 1.f)(rng_); }

eng::GameObject* UIFly::Clone(std::string_view path) {
  const std::string full = TemplatePath(path);
  // The live template supplies just the parent; the look comes from the asset's description, so
  // hiding the templates in OnInit does not reach the copies.
  eng::GameObject* original = Find(game(), full, true);
  Common::AssetPtr<eng::ObjectDesc> desc =
      ZarResFrame::ResMgr::LoadAb<eng::ObjectDesc>(ZarResFrame::ABType::UI, kName);
  const eng::ObjectDesc* part = desc ? FindDesc(*desc, full) : nullptr;
  if (!original || !part) {
    eng::LogError("UIFly: no icon template " + full);
    return nullptr;
  }
  eng::ObjectDesc shown = *part;
  shown.active = true;
  eng::GameObject* copy = eng::Instantiate(game()->GetWorld(), shown, original->Parent());
  if (copy) flying_.push_back(copy->Ref());
  return copy;
}

void UIFly::Land(eng::GameObject* copy) {
  if (!copy) return;
  const eng::ObjectRef ref = copy->Ref();
  // Entries whose object has gone are swept out too, so dead references do not pile up.
  std::erase_if(flying_, [&](const eng::ObjectRef& r) { return r == ref || !r.get(); });
  copy->GetWorld().Destroy(copy);
}

int UIFly::FlyingCount() const {
  return static_cast<int>(
      std::count_if(flying_.begin(), flying_.end(), [](const eng::ObjectRef& r) { return r.get(); }));
}

void UIFly::Open(std::string_view flyObjPath, eng::Vec3 startPos, eng::Vec3 endPos,
                 std::function<void()> action, int count) {
  UIBase::Open();
  if (!game()) return;
  const float unit = kUnit * ZarResFrame::UIMgr::GetUiScaleFactor();
  for (int i = 0; i < count; i++) {
    eng::GameObject* copy = Clone(flyObjPath);
    // A missing template would fail for the remaining copies as well; the action below is still
    // scheduled.
    if (!copy) break;
    copy->SetPosition(startPos);
    // r runs from 0.1 to 1, so at a scale factor of 1 the copies spread to between 9 and 90 pixels
    // from the start.
    const float r = 0.1f + 0.9f * Random01();
    const float angle = kBurstAngleStep * static_cast<float>(i);
    const eng::Vec3 spread{startPos.x + kBurstRadius * r * unit * std::cos(angle),
                           startPos.y + kBurstRadius * r * unit * std::sin(angle), startPos.z};
    eng::TweenMove(copy, spread, kDuration).SetEase(eng::Ease::OutSine).SetDelay(kStartJitter * Random01());
    const eng::ObjectRef ref = copy->Ref();
    // Copy i sets off after 0.5 + 0.01·i seconds and lands half a second later, so the last of 15
    // arrives at 1.14 s.
    eng::TweenMove(copy, endPos, kDuration)
        .SetEase(eng::Ease::InQuad)
        .SetDelay(kDuration + kFlightGap * static_cast<float>(i))
        .OnComplete([this, ref] { Land(ref.get()); });
  }
  // Counted from the call: at 0.8 s the action comes before the first landing at 1.0 s.
  Wait(kActionDelay, std::move(action));
}

void UIFly::Open(std::string_view flyObjPath, std::string_view iconPath, eng::SpritePtr sprite,
                 eng::Vec3 startPos, eng::Vec3 endPos, std::function<void()> action, int count,
                 float duration) {
  (void)count;
  UIBase::Open();
  if (!game()) return;
  if (eng::GameObject* copy = Clone(flyObjPath)) {
    // The image is named from the view ("Root/Puzzle/Icon"); in the copy it is the same path
    // below the template.
    const std::string base = TemplatePath(flyObjPath) + "/";
    std::string_view rel = iconPath;
    // "Root/Puzzle/Icon" loses "Root/Puzzle/" and is looked up as "Icon"; a path without that
    // prefix is taken as already relative to the copy.
    if (rel.rfind(base, 0) == 0) rel.remove_prefix(base.size());
    if (auto* icon = Find<eng::Image>(copy, rel, true)) {
      if (sprite) icon->SetSprite(sprite);
    } else {
      eng::LogError("UIFly: no image " + std::string(iconPath));
    }
    copy->SetPosition(startPos);
    const eng::ObjectRef ref = copy->Ref();
    // The copy may vanish between the two tweens, so each callback looks it up afresh.
    eng::TweenMove(copy, endPos, duration).SetEase(eng::Ease::InQuad).OnComplete([this, ref] {
      eng::GameObject* c = ref.get();
      if (!c) return;
      eng::TweenScale(c, 0.f, kShrinkTime).SetEase(eng::Ease::InQuad).OnComplete([this, ref] {
        Land(ref.get());
      });
    });
  }
  Wait(kActionDelay, std::move(action));
}

}  // namespace Game
