/*
 * Describes a contact point to scripts as a struct with a parameterless constructor and properties
 * that have getters but no setters.
 */
#include "platform/physics3d/contact_point.h"

#include "platform/engine/type_builder.h"
#include "platform/physics3d/collider.h"

namespace Platform {

const TypeInfo& DescribeType(std::type_identity<ContactPoint>) {
    using C = ContactPoint;
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // Each getter returns a copy of its field and leaves the point unchanged.
    static const TypeInfo type = TypeBuilder<C>("Engine.ContactPoint")
                                     .Struct()
                                     .Constructor<>()
                                     .Property("point", [](const C& c) { return c.point; })
                                     .Property("normal", [](const C& c) { return c.normal; })
                                     .Property("separation", [](const C& c) { return c.separation; })
                                     .Property("thisCollider", [](const C& c) { return c.thisCollider; })
                                     .Property("otherCollider", [](const C& c) { return c.otherCollider; })
                                     .Build();
    return type;
}

}  // namespace Platform
