/*
 * Derives the body and transform of a hit from its collider reference when asked, rather than
 * storing them, and describes the struct to the type system. The collider is the one shared input:
 * without it both lookups give null.
 */
#include "platform/physics3d/raycast_hit.h"

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/type_builder.h"
#include "platform/physics3d/collider.h"
#include "platform/physics3d/rigidbody.h"

namespace Platform {

Rigidbody* RaycastHit::GetRigidbody() const {
    const Collider* hit = collider.Get();
    return hit != nullptr ? hit->AttachedRigidbody() : nullptr;
}

Transform* RaycastHit::GetTransform() const {
    // The body wins over the collider: a hit on a child collider of a moving object yields the
    // transform of the object that carries the body.
    if (const Rigidbody* body = GetRigidbody(); body != nullptr && body->GetGameObject() != nullptr) {
        return body->GetGameObject()->GetTransform();
    }
    const Collider* hit = collider.Get();
    return hit != nullptr && hit->GetGameObject() != nullptr ? hit->GetGameObject()->GetTransform() : nullptr;
}

const TypeInfo& DescribeType(std::type_identity<RaycastHit>) {
    using H = RaycastHit;
    // Point, normal and distance get setters; the other four have a getter only, and rigidbody and
    // transform are computed on each read.
    static const TypeInfo type =
        TypeBuilder<H>("Engine.RaycastHit")
            .Struct()
            .Constructor<>()
            .Property(
                "point", [](const H& h) { return h.point; }, [](H& h, Vector3 v) { h.point = v; })
            .Property(
                "normal", [](const H& h) { return h.normal; }, [](H& h, Vector3 v) { h.normal = v; })
            .Property(
                "distance", [](const H& h) { return h.distance; }, [](H& h, float d) { h.distance = d; })
            .Property("triangleIndex", [](const H& h) { return h.triangleIndex; })
            .Property("collider", [](const H& h) { return h.collider; })
            .Property("rigidbody", [](const H& h) { return Ref<Rigidbody>(h.GetRigidbody()); })
            .Property("transform", [](const H& h) { return Ref<Transform>(h.GetTransform()); })
            .Build();
    return type;
}

}  // namespace Platform
