// Tween shortcuts for fades ("EngineExtensionMethods"): a skeleton graphic's alpha, a UI effect's grey
// factor or colour, and a text counting up as a percentage. Each tween targets what it animates, so it is
// killed with it; none is kept or handed back, so the fade is fire-and-forget. A missing target is
// logged and nothing moves. Main thread only.
#pragma once

#include "platform/math/color.h"
#include "platform/skeleton/rig_graphic.h"
#include "platform/tween/ease.h"
#include "platform/ui/text_graphic.h"
#include "platform/ui/ui_effect.h"

class EngineExtensionMethods {
  public:
    EngineExtensionMethods() = delete;

    static const Platform::TypeInfo& StaticType();

    // From the graphic's colour to the same red, green and blue at alpha `to`.
    static void DOFade(Platform::Rigs::RigGraphic* skeletalGraphic, float to, float duration,
                       Platform::Motion::Ease ease);
    // The effect factor, from where it is to `to`.
    static void DOGreyFade(Platform::UI::UIEffect* uiEffect, float to, float duration);
    static void DOColorFade(Platform::UI::UIEffect* uiEffect, Platform::Color to, float duration);
    // From the text's content to `to` written as "{0}%".
    static void DOValue(Platform::UI::TextGraphic* uiText, float to, float duration);
};
