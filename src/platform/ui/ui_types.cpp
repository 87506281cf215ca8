/*
 * Hands the type description of one component after another to the type registry and finishes by
 * installing UiSystem in the engine's frame. The descriptions come from each class's own
 * StaticType, so nothing about a component's fields or methods is decided here.
 */
#include "platform/ui/ui_types.h"

#include "platform/engine/material.h"
#include "platform/engine/sprite.h"
#include "platform/engine/texture2d.h"
#include "platform/engine/type_info.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/console_status_line.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic_raycaster.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_mask_2d.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/shadow.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/toggle_group.h"
#include "platform/ui/ui_effect.h"
#include "platform/ui/ui_system.h"

namespace Platform::UI {

// A new interface component needs its own line here as well as its StaticType; without the line
// this function does not make it known to the registry.
void RegisterUiTypes() {
    TypeRegistry::Register(RectTransform::StaticType());
    TypeRegistry::Register(Canvas::StaticType());
    TypeRegistry::Register(CanvasScaler::StaticType());
    TypeRegistry::Register(CanvasGroup::StaticType());
    TypeRegistry::Register(GraphicRaycaster::StaticType());
    TypeRegistry::Register(Text::StaticType());
    TypeRegistry::Register(RichText::StaticType());
    TypeRegistry::Register(Image::StaticType());
    TypeRegistry::Register(RawImage::StaticType());
    TypeRegistry::Register(RectMask2D::StaticType());
    TypeRegistry::Register(UIEffect::StaticType());
    TypeRegistry::Register(Shadow::StaticType());
    TypeRegistry::Register(Outline::StaticType());
    TypeRegistry::Register(Button::StaticType());
    TypeRegistry::Register(Toggle::StaticType());
    TypeRegistry::Register(ToggleGroup::StaticType());
    TypeRegistry::Register(Slider::StaticType());
    TypeRegistry::Register(ScrollRect::StaticType());
    TypeRegistry::Register(EventSystem::StaticType());
    TypeRegistry::Register(ConsoleStatusLine::StaticType());
    // Texture2D, Sprite and Material are engine types rather than interface components, but they
    // are registered along with them here.
    TypeRegistry::Register(Texture2D::StaticType());
    TypeRegistry::Register(Sprite::StaticType());
    TypeRegistry::Register(Material::StaticType());
    // Comes after the registrations, so the types are in the registry before the interface joins
    // the frame phases. A repeated call has no further effect.
    UiSystem::EnsureInstalled();
}

}  // namespace Platform::UI
