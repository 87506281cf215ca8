/*
 * Works out which object stands for the other side of a contact and describes the contact to
 * scripts. The lookup starts at the rigid body and falls back to the collider; the transform is
 * derived from that result, and the script properties call the same methods, so C++ and scripts
 * get the same answer.
 */
#include "platform/physics3d/collision.h"

#include <fmt/format.h>

#include "base/exceptions.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/type_builder.h"
#include "platform/physics3d/collider.h"
#include "platform/physics3d/rigidbody.h"

namespace Platform {

// For a collider on a child of the body's object this gives the body's object, not the child. Null
// when neither reference yields anything.
GameObject* Collision::GetGameObject() const {
    if (const Rigidbody* body = rigidbody.Get()) {
        return body->GetGameObject();
    }
    const Collider* other = collider.Get();
    return other != nullptr ? other->GetGameObject() : nullptr;
}

Transform* Collision::GetTransform() const {
    const GameObject* go = GetGameObject();
    return go != nullptr ? go->GetTransform() : nullptr;
}

// With three contacts the indices 0 to 2 are valid. An exit message carries no contacts, so there
// each index throws.
ContactPoint Collision::GetContact(int index) const {
    if (index < 0 || index >= ContactCount()) {
        throw System::ArgumentOutOfRangeException(
            fmt::format("contact index {} is outside 0..{}", index, ContactCount() - 1));
    }
    return contacts[static_cast<size_t>(index)];
}

const TypeInfo& DescribeType(std::type_identity<Collision>) {
    using C = Collision;
    // The field getters return by value, so a caller gets its own list of contacts.
    static const TypeInfo type =
        TypeBuilder<C>("Engine.Collision")
            .Constructor([] { return std::make_shared<C>(); })
            .Property("collider", [](const C& c) { return c.collider; })
            .Property("rigidbody", [](const C& c) { return c.rigidbody; })
            .Property("transform", [](const C& c) { return Ref<Transform>(c.GetTransform()); })
            .Property("gameObject", [](const C& c) { return Ref<GameObject>(c.GetGameObject()); })
            .Property("relativeVelocity", [](const C& c) { return c.relativeVelocity; })
            .Property("impulse", [](const C& c) { return c.impulse; })
            .Property("contactCount", &C::ContactCount)
            .Property("contacts", [](const C& c) { return c.contacts; })
            .Method("GetContact", &C::GetContact)
            .Build();
    return type;
}

}  // namespace Platform
