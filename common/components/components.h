#pragma once
// Scene registration of the common screen components.
#include "engine/core/registry.h"

namespace Common {

/// Registers "UIText", "UITextPro", "UIButton" and "UIImage".
void RegisterComponents(eng::ComponentRegistry& registry);

}  // namespace Common
