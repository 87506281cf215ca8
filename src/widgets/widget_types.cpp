/*
 * Announces the widget components to the engine and lists what scripts may use of them.
 * RegisterWidgetTypes changes process-wide state: it fills the type registry, registers the ripple
 * shaders and installs the handler that passes loaded text styles on. WidgetScriptTypes and
 * WidgetScriptCallables change nothing of the kind and build a new list on each call. The
 * registered set and the script set are kept by hand and differ, so a new widget that scripts
 * should use needs an entry in both.
 */
#include "widgets/widget_types.h"

#include <functional>
#include <string>

#include "platform/engine/type_builder.h"
#include "platform/math/vector2_int.h"
#include "platform/ui/text_style_runtime.h"
#include "resources/text_style_loader.h"
#include "widgets/behaviours/action_collision_trigger.h"
#include "widgets/behaviours/action_trigger_trigger.h"
#include "widgets/behaviours/autorotate.h"
#include "widgets/behaviours/no_draw_graphic.h"
#include "widgets/behaviours/ripple_effect.h"
#include "widgets/behaviours/ripple_shaders.h"
#include "widgets/behaviours/simple_ripple_effect_controller.h"
#include "widgets/behaviours/toggle_state_sync.h"
#include "widgets/layout/display_adapter.h"
#include "widgets/layout/game_aspect_ratio_fitter.h"
#include "widgets/resets/reset_types.h"
#include "widgets/text_effects/best_fit_text.h"
#include "widgets/text_effects/rich_hyper_link.h"
#include "widgets/text_effects/rich_label_custom.h"
#include "widgets/text_effects/text_spacing.h"
#include "widgets/text_effects/ui_text_adjust_size.h"
#include "widgets/text_styles/jumping_number_text_component.h"
#include "widgets/text_styles/ui_gray.h"

namespace Framework::Widgets {

// Components left out of WidgetScriptTypes, such as Autorotate and RippleEffect, are still
// registered here.
void RegisterWidgetTypes() {
    Platform::TypeRegistry::Register(Zub::UI::DisplayAdapter::StaticType());
    Platform::TypeRegistry::Register(Zub::UI::GameAspectRatioFitter::StaticType());
    Platform::TypeRegistry::Register(Zub::UI::BestFitText::StaticType());
    Platform::TypeRegistry::Register(Zub::UI::UITextAdjustSize::StaticType());
    Platform::TypeRegistry::Register(Zub::UI::TextSpacing::StaticType());
    Platform::TypeRegistry::Register(Zub::UI::RichLabel_Custom::StaticType());
    Platform::TypeRegistry::Register(UIPipeline::RichHyperLink::StaticType());
    RegisterResetTypes();
    Platform::TypeRegistry::Register(RippleEffect::StaticType());
    Platform::TypeRegistry::Register(SimpleRippleEffectController::StaticType());
    Platform::TypeRegistry::Register(Autorotate::StaticType());
    Platform::TypeRegistry::Register(UIPipeline::ToggleStateSync::StaticType());
    Platform::TypeRegistry::Register(UIPipeline::NoDrawGraphic::StaticType());
    Platform::TypeRegistry::Register(ActionCollisionTrigger::StaticType());
    Platform::TypeRegistry::Register(ActionTriggerTrigger::StaticType());
    RippleShaders::Register();
    Platform::TypeRegistry::Register(Zub::UI::JumpingNumberTextComponent::StaticType());
    Platform::TypeRegistry::Register(Zub::UI::UIGray::StaticType());
    // The styles that the game start loads reach the rich texts.
    Framework::TextStyleLoader::SetConfigHandler([](const Platform::UI::TextStyleConfig& config) {
        // The handler captures nothing, so it can run long after this function has returned.
        // UIGray asks the same TextStyleRuntime whether a grey style is loaded.
        Platform::UI::TextStyleRuntime::SetTextStyleConfig(config);
    });
}

// Nested types such as FitMode, LinkEvent and AlignMode need entries of their own beside their
// component. AlignMode is an enum without a StaticType; its description comes from the free
// DescribeType declared next to the component.
std::vector<const Platform::TypeInfo*> WidgetScriptTypes() {
    std::vector<const Platform::TypeInfo*> types = {
        &Platform::TypeOf<Zub::UI::DisplayAdapter>(),
        &Platform::TypeOf<Zub::UI::GameAspectRatioFitter>(),
        &Platform::TypeOf<Zub::UI::GameAspectRatioFitter::FitMode>(),
        &Platform::TypeOf<Zub::UI::GameAspectRatioFitter::FitTarget>(),
        &Platform::TypeOf<Zub::UI::BestFitText>(),
        &Platform::TypeOf<Zub::UI::UITextAdjustSize>(),
        &Platform::TypeOf<Zub::UI::TextSpacing>(),
        &Platform::TypeOf<Zub::UI::RichLabel_Custom>(),
        &Platform::TypeOf<UIPipeline::RichHyperLink>(),
        &Platform::TypeOf<UIPipeline::RichHyperLink::LinkEvent>(),
        &Platform::TypeOf<Zub::UI::JumpingNumberTextComponent>(),
        &Platform::TypeOf<Zub::UI::JumpingNumberTextComponent::AlignMode>(),
        &Platform::TypeOf<Zub::UI::UIGray>(),
    };
    // The reset widgets keep their own script list, as they keep their own registration in
    // RegisterResetTypes, so a new one is not added to the list above.
    for (const Platform::TypeInfo* type : ResetScriptTypes()) {
        types.push_back(type);
    }
    return types;
}

// Each signature is derived from the C++ function type spelled out here. Nothing in this function
// ties it to the event it stands for, so a changed event needs the same change here.
std::vector<std::shared_ptr<const Platform::CallableSignature>> WidgetScriptCallables() {
    // The screen's change (two sizes and whether it turned) and a link's id.
    return {
        Platform::ValueTraits<std::function<void(Platform::Vector2Int, Platform::Vector2Int, bool)>>::Type()
            .signature,
        Platform::ValueTraits<std::function<void(const std::string&)>>::Type().signature,
    };
}

}  // namespace Framework::Widgets
