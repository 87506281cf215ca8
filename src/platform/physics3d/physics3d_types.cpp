/*
 * Gathers the 3D physics type descriptions into two lists with different readers.
 * RegisterPhysics3DTypes enters the component types into the TypeRegistry, while
 * Physics3DScriptTypes returns pointers to the descriptions that scripts may use and registers
 * nothing. The six registered components also appear in the script list, so a new component that
 * serves both scenes and scripts has to be added in both places.
 */
#include "platform/physics3d/physics3d_types.h"

#include "platform/engine/type_info.h"
#include "platform/physics3d/box_collider.h"
#include "platform/physics3d/capsule_collider.h"
#include "platform/physics3d/collision.h"
#include "platform/physics3d/contact_point.h"
#include "platform/physics3d/force_mode.h"
#include "platform/physics3d/mesh_collider.h"
#include "platform/physics3d/physic_material.h"
#include "platform/physics3d/physic_material_combine.h"
#include "platform/physics3d/physics.h"
#include "platform/physics3d/query_trigger_interaction.h"
#include "platform/physics3d/raycast_hit.h"
#include "platform/physics3d/rigidbody.h"
#include "platform/physics3d/sphere_collider.h"

namespace Platform {

void RegisterPhysics3DTypes() {
    TypeRegistry::Register(Collider::StaticType());
    TypeRegistry::Register(BoxCollider::StaticType());
    TypeRegistry::Register(SphereCollider::StaticType());
    TypeRegistry::Register(CapsuleCollider::StaticType());
    TypeRegistry::Register(MeshCollider::StaticType());
    TypeRegistry::Register(Rigidbody::StaticType());
}

std::vector<const TypeInfo*> Physics3DScriptTypes() {
    // The vector borrows its entries: it holds bare pointers to what TypeOf returns and owns none
    // of them.
    return {
        &TypeOf<Physics>(),
        &TypeOf<QueryTriggerInteraction>(),
        &TypeOf<Rigidbody>(),
        &TypeOf<ForceMode>(),
        &TypeOf<Collider>(),
        &TypeOf<BoxCollider>(),
        &TypeOf<SphereCollider>(),
        &TypeOf<CapsuleCollider>(),
        &TypeOf<MeshCollider>(),
        &TypeOf<PhysicMaterial>(),
        &TypeOf<PhysicMaterialCombine>(),
        &TypeOf<RaycastHit>(),
        &TypeOf<Collision>(),
        &TypeOf<ContactPoint>(),
        // Rays are mathematics; the queries are what take them.
        &TypeOf<Ray>(),
    };
}

}  // namespace Platform
