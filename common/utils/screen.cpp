/*
 * Converts between screen, world and sprite-pixel positions, and asks the running engine what lies
 * under the pointer. The two sprite conversions share FrameOf for their measurements, and the two
 * pointer tests share Events to reach the event system. Failures are logged by these helpers or
 * the caller and come back as zero, false or an empty list.
 */
#include "common/utils/screen.h"

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime/engine.h"
#include "engine/ui/event_system.h"

namespace Common::Utils {

namespace {
struct SpriteFrame {
  eng::Vec2 texture;  // W, H in pixels
  eng::Vec2 bounds;   // S in world units
  // Stays false until a sprite has been measured and both texture sides are positive.
  bool ok = false;
};

SpriteFrame FrameOf(const eng::SpriteRenderer* sr, const char* who) {
  SpriteFrame f;
  if (!sr || !sr->Sprite() || !sr->Sprite()->texture) {
    eng::LogError(std::string(who) + ": no sprite to measure");
    return f;
  }
  const auto& tex = sr->Sprite()->texture;
  eng::Vec3 scale = sr->Owner().LossyScale();
  eng::Vec2 drawn = sr->DrawnSize();
  f.texture = {static_cast<float>(tex->Width()), static_cast<float>(tex->Height())};
  // A mirrored object has a negative scale, but its bounds must remain a positive size.
  f.bounds = {std::fabs(drawn.x * scale.x), std::fabs(drawn.y * scale.y)};
  // Covers only the divisors W and H. Bounds may still be zero, which GetWorldToPxPos has to check
  // for itself.
  f.ok = f.texture.x > 0 && f.texture.y > 0;
  if (!f.ok) eng::LogError(std::string(who) + ": the sprite's texture is empty");
  return f;
}

eng::EventSystem* Events() {
  if (eng::Engine* e = eng::Engine::Current()) return &e->Events();
  eng::LogError("IsPointerOverObject: no engine is running");
  return nullptr;
}
}  // namespace

eng::Vec3 ScreenToWorldPoint(eng::Vec3 value, const eng::Camera* camera) {
  if (!camera) {
    eng::LogError("ScreenToWorldPoint: no camera");
    return {};
  }
  return camera->ScreenToWorld({value.x, value.y}, value.z);
}

eng::Vec2 GetPxToWorldPos(const eng::SpriteRenderer* sr, eng::Vec2 wh) {
  SpriteFrame f = FrameOf(sr, "GetPxToWorldPos");
  if (!f.ok) return {};
  // With W = 200 and S.x = 2, pixel 150 gives 2 × (0.75 - 0.5) = 0.5. The object's position and
  // rotation are not applied.
  return {f.bounds.x * (wh.x / f.texture.x - 0.5f), f.bounds.y * (wh.y / f.texture.y - 0.5f)};
}

eng::Vec2 GetWorldToPxPos(const eng::SpriteRenderer* sr, eng::Vec2 xy) {
  SpriteFrame f = FrameOf(sr, "GetWorldToPxPos");
  // An object scaled to zero has empty bounds, which would be divided by below.
  if (!f.ok || f.bounds.x <= 0 || f.bounds.y <= 0) return {};
  // Reverses the example above: (0.5 + 1) / 2 × 200 = 150.
  return {(xy.x + f.bounds.x / 2) / f.bounds.x * f.texture.x,
          (xy.y + f.bounds.y / 2) / f.bounds.y * f.texture.y};
}

bool IsPointerOverObject(eng::Vec2 mousePosition) {
  eng::EventSystem* events = Events();
  return events && events->IsPointerOverUI(mousePosition);
}

std::vector<eng::ObjectRef> IsPointerOverObject(eng::Vec2 mousePosition, std::string_view tag) {
  std::vector<eng::ObjectRef> out;
  eng::EventSystem* events = Events();
  if (!events) return out;
  // A hit's reference can resolve to null, so it is checked before the tag is read. Matches keep
  // the order RaycastAll gave them.
  for (const eng::RaycastResult& hit : events->RaycastAll(mousePosition))
    if (eng::GameObject* o = hit.object.get(); o && o->Tag() == tag) out.push_back(hit.object);
  return out;
}

}  // namespace Common::Utils
