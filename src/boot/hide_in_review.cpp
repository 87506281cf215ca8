/*
 * Makes a single decision in Awake from a VersionManager flag and stores nothing; the rest
 * describes the type to the engine.
 */
#include "boot/hide_in_review.h"

#include "boot/version_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/type_builder.h"

namespace Framework {

const Platform::TypeInfo& HideInReview::StaticType() {
    static const Platform::TypeInfo type = Platform::TypeBuilder<HideInReview>("Framework.HideInReview")
                                               .Base<Platform::MonoBehaviour>()
                                               .Creatable()
                                               .Build();
    return type;
}

const Platform::TypeInfo& HideInReview::GetTypeInfo() const {
    return StaticType();
}

void HideInReview::Awake() {
    // The flag must be settled before this object wakes. When it is on, the object's active state
    // is left alone.
    if (VersionManager::ScEnabled()) {
        return;
    }
    if (Platform::GameObject* go = GetGameObject()) {
        go->SetActive(false);
    }
}

}  // namespace Framework
