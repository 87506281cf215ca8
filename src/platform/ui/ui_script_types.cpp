/*
 * Gathers the interface toolkit's type descriptions and event signatures into two lists for the
 * script side. Most entries come from TypeOf, which finds the description that belongs to each C++
 * type; the input facade has no class of its own in the toolkit, so its description is built here
 * from functions of ScreenMetrics and PointerDispatcher. Both list functions build a new vector on
 * each call and keep no state between calls.
 */
#include "platform/ui/ui_script_types.h"

#include <functional>

#include "platform/engine/material.h"
#include "platform/engine/screen_metrics.h"
#include "platform/engine/shader.h"
#include "platform/engine/sprite.h"
#include "platform/engine/texture2d.h"
#include "platform/engine/type_builder.h"
#include "platform/ui/base_mesh_effect.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/graphic_raycaster.h"
#include "platform/ui/image_mesh.h"
#include "platform/ui/input_source.h"
#include "platform/ui/pointer_dispatcher.h"
#include "platform/ui/pointer_event_data.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_mask_2d.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"
#include "platform/ui/shadow.h"
#include "platform/ui/slider.h"
#include "platform/ui/text_generation_settings.h"
#include "platform/ui/toggle.h"
#include "platform/ui/toggle_group.h"
#include "platform/ui/ui_behaviour.h"
#include "platform/ui/ui_effect.h"
#include "platform/ui/ui_vertex.h"

namespace Platform::UI {
namespace {

// The engine's input facade as scripts read it: the device's orientation and the pointers the interface
// tracks (the primary pointer is number 0).
struct Input {};

// Input is an empty struct that serves only as the builder's tag: all its members are static and
// read the dispatcher or the screen at the moment a script asks. The description is built on the
// first call and lives until the process ends, so its address may be handed out.
const TypeInfo& InputType() {
    static const TypeInfo type =
        TypeBuilder<Input>("Engine.Input")
            .StaticClass()
            .StaticProperty("deviceOrientation", &ScreenMetrics::Device)
            .StaticProperty("touchCount", &PointerDispatcher::PressedCount)
            .StaticProperty("mousePosition",
                            [] {
                                // Pointer 0 may not exist yet, for instance before any input; the
                                // position then reads as (0, 0, 0). Otherwise x and y are the
                                // pointer's own and z is always 0, as scripts expect a three-part
                                // vector.
                                const auto pointer = PointerDispatcher::Pointer(0);
                                const Vector2 p = pointer != nullptr ? pointer->position : Vector2{};
                                return Vector3{p.x, p.y, 0};
                            })
            .StaticMethod("GetMouseButton",
                          [](int button) {
                              // Reports the press that the dispatcher has recorded, not the state
                              // of the device: button 0 reads as down only while pointer 0 has an
                              // object in pointerPress, so a press that landed on no object reads
                              // as up. Any other button number gives false.
                              const auto pointer = PointerDispatcher::Pointer(0);
                              return button == 0 && pointer != nullptr &&
                                     pointer->pointerPress.Get() != nullptr;
                          })
            .Build();
    return type;
}

}  // namespace

// A type of the toolkit that scripts are to use has to be entered here by hand, and its nested
// enumerations and structures each need an entry of their own, as Toggle, its ToggleTransition and
// its ToggleEvent show. The pointers refer to the descriptions themselves, not to copies.
std::vector<const TypeInfo*> UiScriptTypes() {
    return {
        // Layout.
        &TypeOf<RectTransform>(),
        &TypeOf<RectTransform::Axis>(),
        &TypeOf<RectTransform::Edge>(),
        &TypeOf<Canvas>(),
        &TypeOf<RenderMode>(),
        &TypeOf<CanvasGroup>(),
        &TypeOf<CanvasScaler>(),
        &TypeOf<CanvasScaler::ScaleMode>(),
        &TypeOf<CanvasScaler::ScreenMatchMode>(),
        &TypeOf<CanvasScaler::Unit>(),
        &TypeOf<DeviceOrientation>(),
        &InputType(),
        // Pictures and what draws them.
        &TypeOf<Texture2D>(),
        &TypeOf<FilterMode>(),
        &TypeOf<TextureWrapMode>(),
        &TypeOf<Sprite>(),
        &TypeOf<Material>(),
        &TypeOf<Shader>(),
        &TypeOf<UIBehaviour>(),
        &TypeOf<Graphic>(),
        &TypeOf<MaskableGraphic>(),
        &TypeOf<ImageType>(),
        &TypeOf<FillMethod>(),
        &TypeOf<OriginHorizontal>(),
        &TypeOf<OriginVertical>(),
        &TypeOf<Origin90>(),
        &TypeOf<Origin180>(),
        &TypeOf<Origin360>(),
        &TypeOf<RawImage>(),
        &TypeOf<RectMask2D>(),
        &TypeOf<TextAnchor>(),
        &TypeOf<FontStyle>(),
        &TypeOf<HorizontalWrapMode>(),
        &TypeOf<VerticalWrapMode>(),
        &TypeOf<UIVertex>(),
        &TypeOf<BaseMeshEffect>(),
        &TypeOf<Shadow>(),
        &TypeOf<Outline>(),
        &TypeOf<UIEffect>(),
        &TypeOf<UIEffect::EffectMode>(),
        &TypeOf<UIEffect::ColorMode>(),
        // Controls.
        &TypeOf<Selectable>(),
        &TypeOf<Selectable::Transition>(),
        &TypeOf<ColorBlock>(),
        &TypeOf<Toggle>(),
        &TypeOf<Toggle::ToggleTransition>(),
        &TypeOf<ToggleEvent>(),
        &TypeOf<ToggleGroup>(),
        &TypeOf<Slider>(),
        &TypeOf<Slider::Direction>(),
        &TypeOf<SliderEvent>(),
        &TypeOf<ScrollRect>(),
        &TypeOf<ScrollRect::MovementType>(),
        &TypeOf<ScrollRectEvent>(),
        // Pointer input.
        &TypeOf<GraphicRaycaster>(),
        &TypeOf<EventSystem>(),
        &TypeOf<PointerEventData>(),
        &TypeOf<InputButton>(),
        &TypeOf<RaycastResult>(),
        &TypeOf<InputSourceScriptType>(),
    };
}

// Each signature is taken from a std::function type whose argument must match that of the event:
// bool here goes with ToggleEvent, a ValueChangedEvent of bool. If an event's argument type
// changes, its entry has to change with it.
std::vector<std::shared_ptr<const CallableSignature>> UiScriptCallables() {
    // The toggle's and the scroll view's events. The slider's (a float) is not among the callable types
    // scripts may make, so scripts watch a slider's value rather than subscribe to it.
    return {
        ValueTraits<std::function<void(bool)>>::Type().signature,
        ValueTraits<std::function<void(Vector2)>>::Type().signature,
    };
}

}  // namespace Platform::UI
