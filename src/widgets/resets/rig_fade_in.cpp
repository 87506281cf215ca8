/*
 * Starts a fade on a fixed set of skeleton graphics at every enable. Awake gathers the set, and
 * OnEnable sets the starting alpha and hands the rest to DOFade, so no per-frame work is done
 * here.
 */
#include "widgets/resets/rig_fade_in.h"

#include "platform/engine/game_object.h"
#include "platform/engine/type_builder.h"
#include "widgets/resets/engine_extension_methods.h"

namespace Zub::UI {

const Platform::TypeInfo& RigFadeIn::StaticType() {
    using R = RigFadeIn;
    static const Platform::TypeInfo type = Platform::TypeBuilder<R>("Zub.UI.RigFadeIn")
                                               .Base<Platform::MonoBehaviour>()
                                               .Creatable()
                                               .Field("srcAlpha", &R::srcAlpha)
                                               .Field("targetAlpha", &R::targetAlpha)
                                               .Field("duration", &R::duration)
                                               .Field("ease", &R::ease)
                                               .Build();
    return type;
}

const Platform::TypeInfo& RigFadeIn::GetTypeInfo() const {
    return StaticType();
}

void RigFadeIn::Awake() {
    // Emptied first, so that a second Awake would not list a graphic twice and start two fades on
    // it.
    graphics.clear();
    for (Platform::Rigs::RigGraphic* rig :
         GetGameObject()->GetComponentsInChildren<Platform::Rigs::RigGraphic>()) {
        graphics.emplace_back(rig);
    }
}

void RigFadeIn::OnEnable() {
    for (const auto& ref : graphics) {
        Platform::Rigs::RigGraphic* rig = ref.Get();
        if (rig == nullptr) {
            continue;
        }
        Platform::Color color = rig->GetColor();
        // Set before the fade, because DOFade is given only the target: with the defaults, alpha
        // goes from 0 to 1 in 0.2 seconds.
        color.a = srcAlpha;
        rig->SetColor(color);
        EngineExtensionMethods::DOFade(rig, targetAlpha, duration, ease);
    }
}

}  // namespace Zub::UI
