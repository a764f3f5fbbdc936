#pragma once
// Screen, world and sprite-pixel positions, and whether the pointer is over a screen control.
//
// Screen positions are the engine's render pixels, origin at the top left (what eng::Pointer
// reports), in every routine here.
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {
class Camera;
class SpriteRenderer;
}  // namespace eng

namespace Common::Utils {

/// The world position of screen position (value.x, value.y) for `camera`, value.z world units in
/// front of the camera. A null camera is an error: the origin.
eng::Vec3 ScreenToWorldPoint(eng::Vec3 value, const eng::Camera* camera);

/// For a sprite whose texture is W × H pixels and whose drawn bounds are S world units (the drawn
/// size times the object's scale), the offset from the bounds' centre of pixel position `wh`
/// (origin at the sprite's bottom left, y up): (S.x (wh.x / W - 0.5), S.y (wh.y / H - 0.5)).
/// No sprite: the origin, with an error.
eng::Vec2 GetPxToWorldPos(const eng::SpriteRenderer* sr, eng::Vec2 wh);
/// The inverse: ((xy.x + S.x / 2) / S.x × W, (xy.y + S.y / 2) / S.y × H).
eng::Vec2 GetWorldToPxPos(const eng::SpriteRenderer* sr, eng::Vec2 xy);

/// Whether a hit test of all screen controls of the running engine at `mousePosition` hits at
/// least one. The game controllers use it to ignore presses that begin on a control. False, with
/// an error, when no engine runs.
bool IsPointerOverObject(eng::Vec2 mousePosition);
/// The hit controls whose tag is `tag`, topmost first.
std::vector<eng::ObjectRef> IsPointerOverObject(eng::Vec2 mousePosition, std::string_view tag);

}  // namespace Common::Utils
