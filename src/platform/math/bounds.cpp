/*
 * Stores a box as center and half size and derives the corners whenever a query needs them.
 * SetMinMax is the way back from corners to the stored form, and point growth goes through it. The
 * tests rely on extents that are not negative, which no method here enforces.
 */
#include "platform/math/bounds.h"

#include <fmt/format.h>

#include "platform/engine/type_builder.h"

namespace Platform {

void Bounds::SetMinMax(Vector3 min, Vector3 max) {
    // Extents come first because the center is built from them: min x 0 and max x 4 give extent 2,
    // then center 2.
    extents = (max - min) * 0.5f;
    center = min + extents;
}

bool Bounds::Contains(Vector3 point) const {
    const Vector3 low = Min();
    const Vector3 high = Max();
    return point.x >= low.x && point.x <= high.x && point.y >= low.y && point.y <= high.y &&
           point.z >= low.z && point.z <= high.z;
}

bool Bounds::Intersects(const Bounds& other) const {
    const Vector3 low = Min();
    const Vector3 high = Max();
    const Vector3 otherLow = other.Min();
    const Vector3 otherHigh = other.Max();
    // A gap on one axis is enough to part the boxes. Spans 0..1 and 1..2 still meet, since 1 >= 1.
    return low.x <= otherHigh.x && high.x >= otherLow.x && low.y <= otherHigh.y && high.y >= otherLow.y &&
           low.z <= otherHigh.z && high.z >= otherLow.z;
}

// The present box always stays inside the result, so start from a box at the first point when
// bounding a set, or the starting position is counted in.
void Bounds::Encapsulate(Vector3 point) {
    SetMinMax(Vector3::Min(Min(), point), Vector3::Max(Max(), point));
}

void Bounds::Encapsulate(const Bounds& other) {
    // Two opposite corners are enough, because the other six mix their coordinates.
    Encapsulate(other.center - other.extents);
    Encapsulate(other.center + other.extents);
}

void Bounds::Expand(float amount) {
    Expand(Vector3{amount, amount, amount});
}

void Bounds::Expand(Vector3 amount) {
    // Halved because extents are half sizes: size 2 expanded by 1 goes from extent 1 to 1.5, so
    // size 3. A negative amount shrinks the box.
    extents = extents + amount * 0.5f;
}

Vector3 Bounds::ClosestPoint(Vector3 point) const {
    // Clamps per axis: Max lifts the point to the low corner, then Min caps it at the high one.
    return Vector3::Min(Vector3::Max(point, Min()), Max());
}

float Bounds::SqrDistance(Vector3 point) const {
    // For x from -1 to 1 and a point at x 5, level with the box on the other axes, the nearest x
    // is 1 and the result 16.
    return (ClosestPoint(point) - point).SqrMagnitude();
}

std::string Bounds::ToString(std::string_view format) const {
    return fmt::format("Center: {}, Extents: {}", center.ToString(format), extents.ToString(format));
}

const TypeInfo& DescribeType(std::type_identity<Bounds>) {
    using B = Bounds;
    // Built once, on the first call. Lambdas with explicit parameter types pick out the overloads
    // of Encapsulate and Expand.
    static const TypeInfo type =
        TypeBuilder<B>("Engine.Bounds")
            .Struct()
            .Constructor<>()
            .Constructor(&B::FromCenterSize)
            .ScriptField("center", &B::center)
            .ScriptField("extents", &B::extents)
            .Property("size", &B::Size, &B::SetSize)
            .Property("min", &B::Min, &B::SetMin)
            .Property("max", &B::Max, &B::SetMax)
            .Method("SetMinMax", &B::SetMinMax)
            .Method("Contains", &B::Contains)
            .Method("Intersects", &B::Intersects)
            .Method("Encapsulate", [](B& b, Vector3 point) { b.Encapsulate(point); })
            .Method("Encapsulate", [](B& b, const B& other) { b.Encapsulate(other); })
            .Method("Expand", [](B& b, float amount) { b.Expand(amount); })
            .Method("Expand", [](B& b, Vector3 amount) { b.Expand(amount); })
            .Method("ClosestPoint", &B::ClosestPoint)
            .Method("SqrDistance", &B::SqrDistance)
            .Method("ToString", [](const B& b) { return b.ToString(); })
            .Method("ToString", [](const B& b, std::string format) { return b.ToString(format); })
            .StaticMethod("op_Equality", [](const B& a, const B& b) { return a == b; })
            .StaticMethod("op_Inequality", [](const B& a, const B& b) { return a != b; })
            .ToString([](const B& b) { return b.ToString(); })
            .Build();
    return type;
}

}  // namespace Platform
