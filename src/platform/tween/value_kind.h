// The kinds of value a tweener animates, one per value channel store of the tween manager, and the kind of
// each C++ value type.
#pragma once

#include <cstdint>
#include <string>

#include "platform/math/color.h"
#include "platform/math/quaternion.h"
#include "platform/math/rect.h"
#include "platform/math/rect_offset.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"
#include "platform/math/vector4.h"

namespace Platform::Motion {

// The order matters: ValueChannels::Clear steps from Float to Path by adding one, so a new kind
// belongs between those two, with no gaps in the values. It also needs a case in
// ValueChannels::Visit, which otherwise sends it to the float store.
enum class ValueKind : uint8_t {
    None,  // sequences
    Float,
    Double,
    Int,
    Long,
    UInt,
    ULong,
    String,
    Color,
    Quaternion,
    Rect,
    RectOffset,
    Vector2,
    Vector3,
    Vector4,
    Path,  // a 3D position along waypoints
};

// Works at compile time and matches types exactly, so `const float` or a reference is rejected and
// callers must pass the plain type. None and Path are never returned: a Vector3 always gives
// Vector3, so code that makes a path tween has to name its kind itself.
template <typename T>
constexpr ValueKind KindOf() {
    if constexpr (std::is_same_v<T, float>) {
        return ValueKind::Float;
    } else if constexpr (std::is_same_v<T, double>) {
        return ValueKind::Double;
    } else if constexpr (std::is_same_v<T, int32_t>) {
        return ValueKind::Int;
    } else if constexpr (std::is_same_v<T, int64_t>) {
        return ValueKind::Long;
    } else if constexpr (std::is_same_v<T, uint32_t>) {
        return ValueKind::UInt;
    } else if constexpr (std::is_same_v<T, uint64_t>) {
        return ValueKind::ULong;
    } else if constexpr (std::is_same_v<T, std::string>) {
        return ValueKind::String;
    } else if constexpr (std::is_same_v<T, Platform::Color>) {
        return ValueKind::Color;
    } else if constexpr (std::is_same_v<T, Platform::Quaternion>) {
        return ValueKind::Quaternion;
    } else if constexpr (std::is_same_v<T, Platform::Rect>) {
        return ValueKind::Rect;
    } else if constexpr (std::is_same_v<T, Platform::RectOffset>) {
        return ValueKind::RectOffset;
    } else if constexpr (std::is_same_v<T, Platform::Vector2>) {
        return ValueKind::Vector2;
    } else if constexpr (std::is_same_v<T, Platform::Vector3>) {
        return ValueKind::Vector3;
    } else {
        // Checked only when no branch above matched, so an unsupported type stops the build.
        static_assert(std::is_same_v<T, Platform::Vector4>, "not a value type the tween library animates");
        return ValueKind::Vector4;
    }
}

}  // namespace Platform::Motion
