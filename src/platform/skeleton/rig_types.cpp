/*
 * Passes the type descriptions of the rig data, its two graphics and the bone follower to
 * TypeRegistry. A further rig type needs its own line in RegisterRigTypes to be registered with
 * them.
 */
#include "platform/skeleton/rig_types.h"

#include "platform/engine/type_info.h"
#include "platform/skeleton/rig_bone_follower.h"
#include "platform/skeleton/rig_data.h"
#include "platform/skeleton/rig_graphic.h"
#include "platform/skeleton/rig_multi_graphic.h"

namespace Platform::Rigs {

void RegisterRigTypes() {
    TypeRegistry::Register(RigData::StaticType());
    TypeRegistry::Register(RigGraphic::StaticType());
    TypeRegistry::Register(RigMultiGraphic::StaticType());
    TypeRegistry::Register(RigBoneFollower::StaticType());
}

}  // namespace Platform::Rigs
