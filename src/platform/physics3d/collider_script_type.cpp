// The script description of Collider ("Engine.Collider"), the base of the shape colliders.
#include <memory>

#include "platform/engine/type_builder.h"
#include "platform/physics3d/collider.h"
#include "platform/physics3d/rigidbody.h"

namespace Platform {

// Builds the description on the first call and returns the same object afterwards, so a reference
// to it stays valid until the program ends.
const TypeInfo& Collider::StaticType() {
    using C = Collider;
    // Reading "material" can change the collider: its getter casts const away because Material()
    // makes the collider's own copy on first use. Reading "sharedMaterial" makes none.
    static const TypeInfo type =
        TypeBuilder<C>("Engine.Collider")
            .Base<Component>()
            .Property("enabled", &C::Enabled, &C::SetEnabled)
            .SerializedProperty("isTrigger", &C::IsTrigger, &C::SetIsTrigger)
            .Property("attachedRigidbody", [](const C& c) { return Ref<Rigidbody>(c.AttachedRigidbody()); })
            .Property("bounds", &C::WorldBounds)
            .Property("sharedMaterial", &C::SharedMaterial, &C::SetSharedMaterial)
            .Property(
                "material", [](const C& c) { return const_cast<C&>(c).Material(); }, &C::SetMaterial)
            .Method("ClosestPointOnBounds", &C::ClosestPointOnBounds)
            .Build();
    return type;
}

// Virtual, so a call through a base pointer reaches the description of the actual class.
const TypeInfo& Collider::GetTypeInfo() const {
    return StaticType();
}

}  // namespace Platform
