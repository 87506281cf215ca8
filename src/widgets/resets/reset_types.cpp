/*
 * Makes the widget types known to the engine's type registry and picks out those offered to
 * scripts. RegisterResetTypes hands over the descriptions, and ResetScriptTypes returns pointers
 * to a smaller set, each of which is registered too. A new component has to be added to the first
 * function, and to the second as well if scripts call it.
 */
#include "widgets/resets/reset_types.h"

#include "widgets/resets/button_scale_animation.h"
#include "widgets/resets/effect_renderer_queue_modifier.h"
#include "widgets/resets/engine_extension_methods.h"
#include "widgets/resets/open_close_animation.h"
#include "widgets/resets/popup_mask_controller.h"
#include "widgets/resets/reset_animated_line_start_end_point.h"
#include "widgets/resets/reset_bezier_start_end_point.h"
#include "widgets/resets/reset_effect.h"
#include "widgets/resets/reset_number.h"
#include "widgets/resets/reset_rig.h"
#include "widgets/resets/rig_fade_in.h"
#include "widgets/resets/rig_graphic_loop_delay.h"
#include "widgets/resets/train_renderer_extensions.h"

namespace Framework::Widgets {

void RegisterResetTypes() {
    // Where StaticType keeps a function-local static, as in ResetEffect or RigFadeIn, the first
    // call builds the description and later calls return the same object.
    Platform::TypeRegistry::Register(Zub::UI::ButtonScaleAnimation::StaticType());
    Platform::TypeRegistry::Register(Zub::UI::EffectRendererQueueModifier::StaticType());
    Platform::TypeRegistry::Register(Zub::UI::OpenCloseAnimation::StaticType());
    Platform::TypeRegistry::Register(Zub::UI::ResetAnimatedLineStartEndPoint::StaticType());
    Platform::TypeRegistry::Register(Zub::UI::ResetBezierStartEndPoint::StaticType());
    Platform::TypeRegistry::Register(Zub::UI::ResetNumber::StaticType());
    Platform::TypeRegistry::Register(Zub::UI::PopupMaskController::StaticType());
    Platform::TypeRegistry::Register(Zub::UI::ResetEffect::StaticType());
    // A class with static methods only, whose constructor is deleted: Reset is reached through the
    // description, without an instance.
    Platform::TypeRegistry::Register(Zub::UI::TrainRendererExtensions::StaticType());
    Platform::TypeRegistry::Register(Zub::UI::ResetRig::StaticType());
    Platform::TypeRegistry::Register(Zub::UI::RigFadeIn::StaticType());
    Platform::TypeRegistry::Register(RigGraphicLoopDelay::StaticType());
    Platform::TypeRegistry::Register(EngineExtensionMethods::StaticType());
}

// The ones scripts call; the others act on their own.
std::vector<const Platform::TypeInfo*> ResetScriptTypes() {
    return {
        &Platform::TypeOf<EngineExtensionMethods>(),
        &Platform::TypeOf<Zub::UI::EffectRendererQueueModifier>(),
        &Platform::TypeOf<Zub::UI::OpenCloseAnimation>(),
        &Platform::TypeOf<Zub::UI::ResetAnimatedLineStartEndPoint>(),
        &Platform::TypeOf<Zub::UI::ResetBezierStartEndPoint>(),
        &Platform::TypeOf<Zub::UI::ResetEffect>(),
    };
}

}  // namespace Framework::Widgets
