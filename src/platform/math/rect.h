// An axis-aligned rectangle by position and size, copied by value ("Engine.Rect"). Screen and layout
// rectangles have their origin at the bottom left, y up.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include "platform/math/vector2.h"

namespace Platform {

class TypeInfo;

struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    static Rect FromPositionSize(Vector2 position, Vector2 size) {
        return {position.x, position.y, size.x, size.y};
    }
    static Rect MinMaxRect(float xMin, float yMin, float xMax, float yMax) {
        return {xMin, yMin, xMax - xMin, yMax - yMin};
    }

    float XMin() const { return x; }
    float YMin() const { return y; }
    float XMax() const { return x + width; }
    float YMax() const { return y + height; }
    // Moving a min or max edge keeps the opposite edge where it is.
    void SetXMin(float value);
    void SetYMin(float value);
    void SetXMax(float value) { width = value - x; }
    void SetYMax(float value) { height = value - y; }
    Vector2 Position() const { return {x, y}; }
    void SetPosition(Vector2 value) {
        x = value.x;
        y = value.y;
    }
    Vector2 Size() const { return {width, height}; }
    void SetSize(Vector2 value) {
        width = value.x;
        height = value.y;
    }
    Vector2 Center() const { return {x + width / 2, y + height / 2}; }
    // Moves the rectangle, keeping its size.
    void SetCenter(Vector2 value);
    Vector2 Min() const { return {XMin(), YMin()}; }
    Vector2 Max() const { return {XMax(), YMax()}; }

    // Min edges inclusive, max edges exclusive. A rectangle of negative width or height contains nothing.
    bool Contains(Vector2 point) const;
    // Whether the interiors of the two overlap; touching edges do not count.
    bool Overlaps(const Rect& other) const;
    // "(x:x, y:y, width:w, height:h)" with two decimals, or with `format` applied to each value.
    std::string ToString(std::string_view format = {}) const;

    friend bool operator==(const Rect&, const Rect&) = default;
};

const TypeInfo& DescribeType(std::type_identity<Rect>);

}  // namespace Platform
