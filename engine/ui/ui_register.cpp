/*
 * Ties the names used in descriptions to the component types they create, one call per type.
 */
#include "engine/ui/ui_register.h"

#include "engine/core/registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"

namespace eng {

// A new component needs a line here before descriptions can name it. Selectable has no entry of
// its own; it is reached through Button and Toggle. The string is separate from the C++ type, so
// renaming a class leaves the name in descriptions unchanged.
void RegisterUiComponents(ComponentRegistry& registry) {
  registry.Register<RectTransform>("RectTransform");
  registry.Register<Canvas>("Canvas");
  registry.Register<CanvasGroup>("CanvasGroup");
  registry.Register<RectMask2D>("RectMask2D");
  registry.Register<SafeAreaFitter>("SafeAreaFitter");
  registry.Register<Image>("Image");
  registry.Register<Label>("Label");
  registry.Register<Button>("Button");
  registry.Register<Toggle>("Toggle");
  registry.Register<ToggleGroup>("ToggleGroup");
  registry.Register<ScrollRect>("ScrollRect");
  registry.Register<NestedScrollRect>("NestedScrollRect");
  registry.Register<HorizontalLayoutGroup>("HorizontalLayoutGroup");
  registry.Register<VerticalLayoutGroup>("VerticalLayoutGroup");
  registry.Register<GridLayoutGroup>("GridLayoutGroup");
  registry.Register<ContentSizeFitter>("ContentSizeFitter");
  registry.Register<LayoutElement>("LayoutElement");
}

}  // namespace eng
