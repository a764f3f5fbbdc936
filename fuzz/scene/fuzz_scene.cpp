// Scene and template descriptions: any text parses to a checked description, with every
// component's settings loaded into a throw-away instance, or is refused with its errors.
#include <string>

#include "engine/core/desc.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/render/register.h"
#include "engine/runtime/audio_source.h"
#include "engine/runtime/physics_components.h"
#include "engine/ui/ui_register.h"
#include "fuzz/fuzz_support.h"

namespace {

// Every component type the running engine knows, as Engine registers them.
const eng::ComponentRegistry& Registry() {
  static const eng::ComponentRegistry registry = [] {
    eng::ComponentRegistry reg;
    eng::RegisterRenderComponents(reg);
    eng::RegisterUiComponents(reg);
    reg.Register<eng::Rigidbody2D>("Rigidbody2D");
    reg.Register<eng::CircleCollider2D>("CircleCollider2D");
    reg.Register<eng::BoxCollider2D>("BoxCollider2D");
    reg.Register<eng::AudioSource>("AudioSource");
    return reg;
  }();
  return registry;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  (void)Registry();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(fuzz::AsText(data, size));
  {
    eng::DescErrors errors;
    errors.file = "fuzz.json";
    std::optional<eng::SceneDesc> scene = eng::ParseScene(text, "fuzz.json", Registry(), errors);
    if (!scene && errors.Empty()) fuzz::Broken("a refused scene has no error");
    if (scene && !errors.Empty()) fuzz::Broken("a scene with errors was accepted");
  }
  {
    eng::DescErrors errors;
    errors.file = "fuzz.prefab";
    std::optional<eng::ObjectDesc> object = eng::ParseTemplate(text, "fuzz.prefab", Registry(), errors);
    if (!object && errors.Empty()) fuzz::Broken("a refused template has no error");
  }
  return 0;
}
