#pragma once
// What the grid modes' board items share: their children found once by path and held as checked
// handles, and the few reads and writes through a handle whose object may be gone (each does
// nothing then).
//
//   tile_ = Child(Owner(), "Tile");
//   Shown(star_, cell.star);
//   if (eng::SpriteRenderer* sr = SpriteOf(tile_)) sr->SetColor(c);
#include "engine/core/object.h"
#include "engine/render/sprite_renderer.h"

namespace Game {

/// The handle of `root`'s descendant at `path` ("DotImg/DotLight"); empty when there is none.
inline eng::ObjectRef Child(eng::GameObject& root, const char* path) {
  eng::GameObject* o = root.Find(path);
  return o ? o->Ref() : eng::ObjectRef();
}

/// The sprite of the object behind `o`, or nullptr.
inline eng::SpriteRenderer* SpriteOf(const eng::ObjectRef& o) {
  eng::GameObject* g = o.get();
  return g ? g->GetComponent<eng::SpriteRenderer>() : nullptr;
}

/// Shows or hides the object behind `o`.
inline void Shown(const eng::ObjectRef& o, bool shown) {
  if (eng::GameObject* g = o.get()) g->SetActive(shown);
}

}  // namespace Game
