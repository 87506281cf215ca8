// Four integer insets of a rectangle (left, right, top, bottom), copied by value ("Engine.RectOffset"): the
// padding and border widths of layouts and sliced images.
#pragma once

#include <string>
#include <type_traits>

namespace Platform {

class TypeInfo;

struct RectOffset {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;

    int Horizontal() const { return left + right; }
    int Vertical() const { return top + bottom; }
    // "RectOffset (l:left r:right t:top b:bottom)".
    std::string ToString() const;

    friend bool operator==(const RectOffset&, const RectOffset&) = default;
};

const TypeInfo& DescribeType(std::type_identity<RectOffset>);

}  // namespace Platform
