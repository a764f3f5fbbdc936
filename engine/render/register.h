#pragma once
// Registers the world rendering components under their class names: Camera, SpriteRenderer,
// LineRenderer, TrailRenderer, ParticleSystem, TextMesh, Animation, Animator.
namespace eng {

class ComponentRegistry;

void RegisterRenderComponents(ComponentRegistry& registry);

}  // namespace eng
