#pragma once
// Makes the screen toolkit's components known to scene and template descriptions.
namespace eng {

class ComponentRegistry;

/// Registers every component of the toolkit under its class name: RectTransform, Canvas,
/// CanvasGroup, RectMask2D, SafeAreaFitter, Image, Label, Button, Toggle, ToggleGroup,
/// ScrollRect, NestedScrollRect, HorizontalLayoutGroup, VerticalLayoutGroup, GridLayoutGroup,
/// ContentSizeFitter, LayoutElement.
void RegisterUiComponents(ComponentRegistry& registry);

}  // namespace eng
