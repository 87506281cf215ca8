/*
 * Starts fades and a percentage count on graphics, effects and text, mainly by handing the work to
 * the tween shortcut classes. Scripts reach the methods by name through lambdas that unwrap a Ref
 * into a raw pointer, so a method can be given null. DOFade builds its tween from the graphic's
 * colour accessors and checks for null itself; the others pass the pointer on as it came.
 */
#include "widgets/resets/engine_extension_methods.h"

#include "platform/engine/ref.h"
#include "platform/engine/type_builder.h"
#include "platform/tween/tween_shortcuts.h"
#include "platform/tween/ui_tween_shortcuts.h"

using Platform::Ref;
using Platform::Motion::TweenShortcuts;
using Platform::Motion::UiTweenShortcuts;

const Platform::TypeInfo& EngineExtensionMethods::StaticType() {
    using E = EngineExtensionMethods;
    // Lambdas stand between because the C++ methods take raw pointers while the registered
    // signatures take Ref handles.
    static const Platform::TypeInfo type =
        Platform::TypeBuilder<E>("EngineExtensionMethods")
            .StaticClass()
            .StaticMethod("DOFade", [](Ref<Platform::Rigs::RigGraphic> g, float to, float duration,
                                       Platform::Motion::Ease ease) { DOFade(g.Get(), to, duration, ease); })
            .StaticMethod("DOGreyFade", [](Ref<Platform::UI::UIEffect> e, float to,
                                           float duration) { DOGreyFade(e.Get(), to, duration); })
            .StaticMethod("DOColorFade", [](Ref<Platform::UI::UIEffect> e, Platform::Color to,
                                            float duration) { DOColorFade(e.Get(), to, duration); })
            .StaticMethod("DOValue", [](Ref<Platform::UI::TextGraphic> t, float to,
                                        float duration) { DOValue(t.Get(), to, duration); })
            .Build();
    return type;
}

void EngineExtensionMethods::DOFade(Platform::Rigs::RigGraphic* skeletalGraphic, float to, float duration,
                                    Platform::Motion::Ease ease) {
    // This has to come before GetColor, which would be called through the null pointer.
    if (skeletalGraphic == nullptr) {
        TweenShortcuts::Refused();
        return;
    }
    Platform::Color target = skeletalGraphic->GetColor();
    // Only alpha is replaced in the colour read at the call: (0.2, 0.4, 0.6, 1) with `to` 0
    // becomes the target (0.2, 0.4, 0.6, 0). The tween sets the whole colour, not alpha alone.
    target.a = to;
    // The cast to Graphic makes the object's type agree with the Graphic accessors passed beside
    // it.
    TweenShortcuts::Member(static_cast<Platform::UI::Graphic*>(skeletalGraphic),
                           &Platform::UI::Graphic::GetColor, &Platform::UI::Graphic::SetColor, target,
                           duration)
        .SetEase(ease);
}

void EngineExtensionMethods::DOGreyFade(Platform::UI::UIEffect* uiEffect, float to, float duration) {
    UiTweenShortcuts::TweenEffectFactor(uiEffect, to, duration);
}

void EngineExtensionMethods::DOColorFade(Platform::UI::UIEffect* uiEffect, Platform::Color to,
                                         float duration) {
    UiTweenShortcuts::TweenEffectColor(uiEffect, to, duration);
}

void EngineExtensionMethods::DOValue(Platform::UI::TextGraphic* uiText, float to, float duration) {
    UiTweenShortcuts::TweenPercentText(uiText, to, duration);
}
