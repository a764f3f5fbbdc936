#pragma once
// What the automation console and tests read of an object: where it is on screen and what it
// shows.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {

class Engine;
class World;

struct ObjectState {
  Vec2 screen;                   ///< render pixels of its centre
  bool isScreenControl = false;  ///< it has a rect transform under a canvas
  std::optional<std::string> text;
  std::optional<float> fill;
  std::optional<std::string> sprite;
};

/// The first object in tree order whose full path ends with `path` on a name boundary.
GameObject* FindBySuffix(const World& world, std::string_view path);
ObjectState Inspect(Engine& engine, const GameObject& o);
/// A hash of every object's name, activity and world transform, in tree order: two runs that
/// end in the same state give the same hash.
uint64_t StateHash(const World& world);
/// A world point in render pixels through the main camera; nullopt without a camera.
std::optional<Vec2> WorldToRender(Engine& engine, Vec3 world);

}  // namespace eng
