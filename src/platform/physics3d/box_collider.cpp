/*
 * Turns a box's centre and size into a shape for the physics world. The setters store what they
 * get and report the change through ShapeChanged; the size is judged only in MakeShape, where a
 * null result means that there is no shape.
 */
#include "platform/physics3d/box_collider.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/engine/debug.h"
#include "platform/engine/type_builder.h"
#include "platform/physics3d/collider_shape.h"

namespace Platform {
namespace {

Vector3 Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

}  // namespace

void BoxCollider::SetCenter(Vector3 center) {
    center_ = center;
    ShapeChanged();
}

void BoxCollider::SetSize(Vector3 size) {
    size_ = size;
    ShapeChanged();
}

std::unique_ptr<ColliderShape> BoxCollider::MakeShape(Vector3 scale, bool /*convex*/) const {
    // Size (2, 1, 4) at scale (-3, 1, 0.5) gives half extents (3, 0.5, 1): Abs keeps a mirrored
    // object from getting negative extents.
    const Vector3 half = Vector3::Scale(size_, Abs(scale)) * 0.5f;
    // The product is tested for being finite, which also catches an overflow of size times scale.
    // The sign is tested on the size itself, and 0 passes.
    const bool usable = std::isfinite(half.x) && std::isfinite(half.y) && std::isfinite(half.z) &&
                        size_.x >= 0 && size_.y >= 0 && size_.z >= 0;
    if (!usable) {
        Debug::LogError(
            fmt::format("{}: the size {} at scale {} makes no box; the collider is left out of the "
                        "physics world",
                        Describe(), size_.ToString(), scale.ToString()));
        return nullptr;
    }
    return ColliderShape::Box(half);
}

const TypeInfo& BoxCollider::StaticType() {
    using B = BoxCollider;
    static const TypeInfo type = TypeBuilder<B>("Engine.BoxCollider")
                                     .Base<Collider>()
                                     .Creatable()
                                     .SerializedProperty("center", &B::Center, &B::SetCenter)
                                     .SerializedProperty("size", &B::Size, &B::SetSize)
                                     .Build();
    return type;
}

const TypeInfo& BoxCollider::GetTypeInfo() const {
    return StaticType();
}

}  // namespace Platform
