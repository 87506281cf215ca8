/*
 * Registers the clip and player type descriptions with the type registry, the clip's before the
 * player's.
 */
#include "platform/animation/animation_types.h"

#include "platform/animation/animation.h"
#include "platform/engine/type_info.h"

namespace Platform {

void RegisterAnimationTypes() {
    TypeRegistry::Register(AnimationClip::StaticType());
    TypeRegistry::Register(Animation::StaticType());
}

}  // namespace Platform
