// An axis-aligned box by its center and half size ("extents"), copied by value ("Engine.Bounds"): the
// space an object or a group of points takes up.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include "platform/math/vector3.h"

namespace Platform {

class TypeInfo;

struct Bounds {
    Vector3 center;
    Vector3 extents;

    static Bounds FromCenterSize(Vector3 center, Vector3 size) { return {center, size * 0.5f}; }

    Vector3 Size() const { return extents * 2.0f; }
    void SetSize(Vector3 value) { extents = value * 0.5f; }
    Vector3 Min() const { return center - extents; }
    Vector3 Max() const { return center + extents; }
    // Moving one corner keeps the other where it is.
    void SetMin(Vector3 value) { SetMinMax(value, Max()); }
    void SetMax(Vector3 value) { SetMinMax(Min(), value); }
    void SetMinMax(Vector3 min, Vector3 max);

    // Faces included.
    bool Contains(Vector3 point) const;
    // Whether the boxes overlap or touch.
    bool Intersects(const Bounds& other) const;
    // Grows the box just enough to hold `point` (or `other`).
    void Encapsulate(Vector3 point);
    void Encapsulate(const Bounds& other);
    // Grows the size by `amount` along every axis (half of it on each side).
    void Expand(float amount);
    void Expand(Vector3 amount);
    // The point of the box nearest to `point` (the point itself when inside).
    Vector3 ClosestPoint(Vector3 point) const;
    // The squared distance from `point` to the box; 0 inside.
    float SqrDistance(Vector3 point) const;
    // "Center: (x, y, z), Extents: (x, y, z)" with two decimals, or with `format` applied to each value.
    std::string ToString(std::string_view format = {}) const;

    friend bool operator==(const Bounds& a, const Bounds& b) {
        return a.center == b.center && a.extents == b.extents;
    }
};

const TypeInfo& DescribeType(std::type_identity<Bounds>);

}  // namespace Platform
