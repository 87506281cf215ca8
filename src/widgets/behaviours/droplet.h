// One drop of the ripple effect: where it fell (a normalised screen point, origin at the bottom left) and
// how long ago. A new one is an old, finished drop until Reset.
#pragma once

#include <type_traits>

#include "platform/math/vector2.h"
#include "platform/math/vector4.h"

namespace Platform {
class TypeInfo;
}

struct Droplet {
    Platform::Vector2 position;
    float time = 1000;

    Droplet() = default;
    explicit Droplet(Platform::Vector2 point) : position(point) {}

    void Reset() { time = 0; }
    void Update(float deltaTime) { time += deltaTime; }
    // (x × aspect, y, time, 0): the drop as the ripple shader takes it.
    Platform::Vector4 MakeShaderParameter(float aspect) const {
        return {position.x * aspect, position.y, time, 0};
    }
};

const Platform::TypeInfo& DescribeType(std::type_identity<Droplet>);
