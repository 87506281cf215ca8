/*
 * Prints a ray and describes it to scripts. The description keeps the rule that the direction is
 * normalized: both the two-vector constructor and the direction setter go through code that
 * normalizes, whereas the origin is stored as given. GetPoint depends on this, since its distance
 * is a true length only along a unit direction.
 */
#include "platform/math/ray.h"

#include <fmt/format.h>

#include "platform/engine/type_builder.h"

namespace Platform {

// One format serves both vectors, so a precision chosen by the caller applies to all the numbers.
std::string Ray::ToString(std::string_view format) const {
    return fmt::format("Origin: {}, Dir: {}", origin.ToString(format), direction.ToString(format));
}

const TypeInfo& DescribeType(std::type_identity<Ray>) {
    static const TypeInfo type =
        TypeBuilder<Ray>("Engine.Ray")
            .Struct()
            .Constructor<>()
            .Constructor<Vector3, Vector3>()
            .Property(
                "origin", [](const Ray& r) { return r.origin; }, [](Ray& r, Vector3 v) { r.origin = v; })
            .Property(
                "direction", [](const Ray& r) { return r.direction; }, &Ray::SetDirection)
            .Method("GetPoint", &Ray::GetPoint)
            .Method("ToString", [](const Ray& r) { return r.ToString(); })
            .Method("ToString", [](const Ray& r, std::string format) { return r.ToString(format); })
            .ToString([](const Ray& r) { return r.ToString(); })
            .Build();
    return type;
}

}  // namespace Platform
