/*
 * Ties each world rendering component class to a string key in the registry passed in, the same
 * string a description gives as its "type", as in "ParticleSystem"; changing a key here would
 * leave descriptions that use the old one without a match.
 */
#include "engine/render/register.h"

#include "engine/core/registry.h"
#include "engine/render/animation.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/render/trail_renderer.h"

namespace eng {

void RegisterRenderComponents(ComponentRegistry& registry) {
  registry.Register<Camera>("Camera");
  registry.Register<SpriteRenderer>("SpriteRenderer");
  registry.Register<LineRenderer>("LineRenderer");
  registry.Register<TrailRenderer>("TrailRenderer");
  registry.Register<ParticleSystem>("ParticleSystem");
  registry.Register<TextMesh>("TextMesh");
  registry.Register<Animation>("Animation");
  registry.Register<Animator>("Animator");
}

}  // namespace eng
