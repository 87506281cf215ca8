/*
 * Keeps a centre and radius and turns them into a collision shape on request. The setters store
 * the value unchecked and report a shape change; MakeShape judges the radius together with the
 * scale.
 */
#include "platform/physics3d/sphere_collider.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/engine/debug.h"
#include "platform/engine/type_builder.h"
#include "platform/physics3d/collider_shape.h"

namespace Platform {

void SphereCollider::SetCenter(Vector3 center) {
    center_ = center;
    ShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

std::unique_ptr<ColliderShape> SphereCollider::MakeShape(Vector3 scale, bool /*convex*/) const {
    // A sphere cannot stretch, so the largest axis scale counts, its sign dropped for mirrored
    // objects: radius 0.5 at scale (1, -3, 2) gives 1.5.
    const float largest = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    const float radius = radius_ * largest;
    // Testing the unscaled radius_ for a negative is enough, as the scale factor is an absolute
    // value. A radius of 0 passes.
    if (!std::isfinite(radius) || radius_ < 0) {
        Debug::LogError(
            fmt::format("{}: the radius {} at scale {} makes no sphere; the collider is left out of "
                        "the physics world",
                        Describe(), radius_, scale.ToString()));
        return nullptr;
    }
    return ColliderShape::Sphere(radius);
}

const TypeInfo& SphereCollider::StaticType() {
    using S = SphereCollider;
    static const TypeInfo type = TypeBuilder<S>("Engine.SphereCollider")
                                     .Base<Collider>()
                                     .Creatable()
                                     .SerializedProperty("center", &S::Center, &S::SetCenter)
                                     .SerializedProperty("radius", &S::Radius, &S::SetRadius)
                                     .Build();
    return type;
}

const TypeInfo& SphereCollider::GetTypeInfo() const {
    return StaticType();
}

}  // namespace Platform
