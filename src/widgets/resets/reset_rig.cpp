#include "widgets/resets/reset_rig.h"

#include "platform/engine/game_object.h"
#include "platform/engine/type_builder.h"

namespace Zub::UI {
namespace {

// Back to the starting animation at time 0; a skeleton not built yet (no data) is left alone, and one
// without a starting animation only drops its tracks.
template <typename R>
void Restart(R* rig) {
    if (rig == nullptr || !rig->IsValid()) {
        return;
    }
    Platform::Rigs::RigAnimationState& state = rig->AnimationState();
    state.ClearTracks();
    const Platform::Rigs::RigSettings& settings = rig->Settings();
    if (!settings.startingAnimation.empty()) {
        state.SetAnimation(0, settings.startingAnimation, settings.startingLoop);
    }
    rig->Update(0.0);
}

}  // namespace

const Platform::TypeInfo& ResetRig::StaticType() {
    static const Platform::TypeInfo type = Platform::TypeBuilder<ResetRig>("Zub.UI.ResetRig")
                                               .Base<Platform::MonoBehaviour>()
                                               .Creatable()
                                               .Build();
    return type;
}

const Platform::TypeInfo& ResetRig::GetTypeInfo() const {
    return StaticType();
}

void ResetRig::Awake() {
    graphic.Reset(GetGameObject()->GetComponentInChildren<Platform::Rigs::RigGraphic>(true));
    multiGraphic.Reset(GetGameObject()->GetComponentInChildren<Platform::Rigs::RigMultiGraphic>(true));
}

void ResetRig::OnEnable() {
    Restart(graphic.Get());
    Restart(multiGraphic.Get());
}

}  // namespace Zub::UI
