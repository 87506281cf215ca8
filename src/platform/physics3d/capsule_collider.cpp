/*
 * Turns a capsule's radius, height and axis into a shape for the physics world. The direction is
 * checked when it is set, because MakeShape uses it as an array index; radius and height are
 * stored as given and judged only when the shape is made.
 */
#include "platform/physics3d/capsule_collider.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/engine/debug.h"
#include "platform/engine/type_builder.h"
#include "platform/physics3d/collider_shape.h"

namespace Platform {

void CapsuleCollider::SetCenter(Vector3 center) {
    center_ = center;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    height_ = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int direction) {
    if (direction < 0 || direction > 2) {
        Debug::LogError(fmt::format("{}: direction {} is no axis (0 x, 1 y, 2 z); kept {}", Describe(),
                                    direction, direction_));
        return;
    }
    direction_ = direction;
    ShapeChanged();
}

std::unique_ptr<ColliderShape> CapsuleCollider::MakeShape(Vector3 scale, bool /*convex*/) const {
    const float axes[3] = {std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
    // The remainder picks the two axes across the capsule: for direction 1 they are 2 and 0.
    const float across = std::max(axes[(direction_ + 1) % 3], axes[(direction_ + 2) % 3]);
    const float radius = radius_ * across;
    const float height = height_ * axes[direction_];
    // The scales are unsigned, so a negative size can only come from the fields themselves; the
    // finite test also catches an overflow in the products.
    if (!std::isfinite(radius) || !std::isfinite(height) || radius_ < 0 || height_ < 0) {
        Debug::LogError(
            fmt::format("{}: radius {} and height {} at scale {} make no capsule; the collider is left "
                        "out of the physics world",
                        Describe(), radius_, height_, scale.ToString()));
        return nullptr;
    }
    // The shape takes half the length of the straight middle part. Radius 0.5 and height 2 along y
    // at scale (2, 3, 1) become radius 1 and height 6, which leaves 3 - 1 = 2. Height 1 at scale 1
    // leaves 0, a sphere, and the max keeps a still lower height from going negative.
    return ColliderShape::Capsule(radius, std::max(0.0f, height * 0.5f - radius), direction_);
}

const TypeInfo& CapsuleCollider::StaticType() {
    using C = CapsuleCollider;
    static const TypeInfo type = TypeBuilder<C>("Engine.CapsuleCollider")
                                     .Base<Collider>()
                                     .Creatable()
                                     .SerializedProperty("center", &C::Center, &C::SetCenter)
                                     .SerializedProperty("radius", &C::Radius, &C::SetRadius)
                                     .SerializedProperty("height", &C::Height, &C::SetHeight)
                                     .SerializedProperty("direction", &C::Direction, &C::SetDirection)
                                     .Build();
    return type;
}

const TypeInfo& CapsuleCollider::GetTypeInfo() const {
    return StaticType();
}

}  // namespace Platform
