/*
 * Reads scene objects for outside callers: a lookup by the end of a path, a hash over the whole
 * world, and a snapshot of one object. Inspect takes the screen point from the rect transform if
 * there is one and otherwise projects the world position through WorldToRender. The functions keep
 * no state between calls.
 */
#include "engine/runtime/object_state.h"

#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/runtime/engine.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"

namespace eng {

GameObject* FindBySuffix(const World& world, std::string_view path) {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  // An empty suffix would match the first object visited, so "" and "/" find nothing.
  if (path.empty()) return nullptr;
  GameObject* found = nullptr;
  world.ForEach([&](GameObject& o) {
    // The walk goes on after a hit; this guard keeps the first match.
    if (found) return;
    std::string full = o.FullPath();
    if (full.size() < path.size()) return;
    if (full.compare(full.size() - path.size(), path.size(), path) != 0) return;
    // "B/C" matches "A/B/C", where a slash precedes it, but not "A/XB/C".
    if (full.size() == path.size() || full[full.size() - path.size() - 1] == '/') found = &o;
  });
  return found;
}

uint64_t StateHash(const World& world) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  auto mix = [&h](const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; i++) h = (h ^ p[i]) * 1099511628211ull;
  };
  world.ForEach([&](GameObject& o) {
    mix(o.Name().data(), o.Name().size());
    bool active = o.ActiveSelf();
    Affine m = o.WorldMatrix();
    // The floats are hashed by their bytes, so 0.0 and -0.0 differ.
    float v[] = {m.a, m.b, m.c, m.d, m.tx, m.ty, m.tz, m.sz};
    mix(&active, sizeof active);
    mix(v, sizeof v);
  });
  return h;
}

std::optional<Vec2> WorldToRender(Engine& engine, Vec3 world) {
  Camera* cam = Camera::Main(engine.GetWorld());
  if (!cam) return std::nullopt;
  return cam->WorldToScreen(world, engine.RenderSize());
}

ObjectState Inspect(Engine& engine, const GameObject& o) {
  ObjectState s;
  if (auto* rt = o.GetComponent<RectTransform>()) {
    s.isScreenControl = rt->ParentCanvas() != nullptr;
    s.screen = rt->ScreenRect().center();
  } else if (auto p = WorldToRender(engine, o.Position())) {
    s.screen = *p;
  }
  if (auto* label = o.GetComponent<Label>()) s.text = label->Text();
  // Later sources win: a TextMesh replaces the Label's text, as a SpriteRenderer replaces the
  // Image's sprite below.
  if (auto* mesh = o.GetComponent<TextMesh>()) s.text = mesh->Text();
  if (auto* image = o.GetComponent<Image>()) {
    s.fill = image->FillAmount();
    if (!image->SpriteName().empty()) s.sprite = image->SpriteName();
  }
  if (auto* sr = o.GetComponent<SpriteRenderer>(); sr && !sr->SpriteName().empty())
    s.sprite = sr->SpriteName();
  return s;
}

}  // namespace eng
