// A point or size in the plane with whole components, copied by value ("Engine.Vector2Int"): screen sizes
// in pixels.
#pragma once

#include <string>
#include <type_traits>

namespace Platform {

class TypeInfo;

struct Vector2Int {
    int x = 0;
    int y = 0;

    // "(x, y)".
    std::string ToString() const;

    friend bool operator==(Vector2Int, Vector2Int) = default;
};

const TypeInfo& DescribeType(std::type_identity<Vector2Int>);

}  // namespace Platform
