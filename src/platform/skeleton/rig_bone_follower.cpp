/*
 * Places the follower's object on a bone by taking the bone's pose from the skeleton and mapping
 * it through the transform of the graphic that shows it.
 */
#include "platform/skeleton/rig_bone_follower.h"

#include <fmt/format.h>

#include "platform/engine/debug.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/math/quaternion.h"

namespace Platform::Rigs {

bool RigBoneFollower::Follow() {
    RigGraphic* graphic = graphic_.Get();
    const RigSkeleton* skeleton = graphic != nullptr ? graphic->Skeleton() : nullptr;
    GameObject* self = GetGameObject();
    if (skeleton == nullptr || self == nullptr || graphic->GetGameObject() == nullptr) {
        return false;
    }
    const int bone = skeleton->FindBone(boneName_);
    if (bone < 0) {
        // Follow runs every frame, so the last name reported is kept and the same missing bone is
        // not logged again until the name changes.
        if (warnedBone_ != boneName_) {
            warnedBone_ = boneName_;
            Debug::LogWarning(fmt::format("RigBoneFollower on {}: skeleton data {} has no bone '{}'",
                                          self->Path(), skeleton->Data().Name(), boneName_));
        }
        return false;
    }
    const RigWorldTransform& world = skeleton->WorldTransform(bone);
    const Transform* space = graphic->GetGameObject()->GetTransform();
    Transform* own = self->GetTransform();
    own->SetPosition(space->TransformPoint({world.worldX, world.worldY, 0}));
    if (followBoneRotation_) {
        // The graphic's rotation stands on the left, so the bone's turn happens inside the
        // graphic's space: a graphic turned 30 degrees about z with a bone at 45 gives 75.
        own->SetRotation(space->Rotation() * Quaternion::Euler(0, 0, world.RotationDegrees()));
    }
    return true;
}

}  // namespace Platform::Rigs
