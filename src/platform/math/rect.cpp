/*
 * Keeps a rectangle's edges, centre and containment tests consistent with its four stored numbers,
 * and describes the type for registration as "Engine.Rect". Position and size are the stored
 * state; max edges and centre are worked out from them on each call, so a setter has to rewrite
 * whichever stored fields hold the opposite edge or the size in place. The tests read the derived
 * edges instead of the fields. The description at the end binds these same methods, with lambdas
 * where an overload must be picked or an argument converted.
 */
#include "platform/math/rect.h"

#include <fmt/format.h>

#include "platform/engine/type_builder.h"
#include "platform/math/float_format.h"
#include "platform/math/vector3.h"

namespace Platform {

void Rect::SetXMin(float value) {
    // Taken before x changes, because XMax() is x + width. With x 2 and width 3 the right edge is
    // 5, and a new minimum of 4 leaves x 4 and width 1. A minimum beyond the right edge produces a
    // negative width.
    const float right = XMax();
    x = value;
    width = right - value;
}

void Rect::SetYMin(float value) {
    // The old y is still needed here; read after the assignment, the top would move along with the
    // bottom edge and the height would come out unchanged.
    const float top = YMax();
    y = value;
    height = top - value;
}

void Rect::SetCenter(Vector2 value) {
    // Inverts Center(): a width of 4 centred on 10 starts at x 8. Width and height are only read,
    // so the size survives.
    x = value.x - width / 2;
    y = value.y - height / 2;
}

bool Rect::Contains(Vector2 point) const {
    // The half-open ranges let rectangles sit side by side without sharing points: with x 0 and
    // width 2, a point at 0 is inside and one at 2 belongs to the neighbour.
    return point.x >= XMin() && point.x < XMax() && point.y >= YMin() && point.y < YMax();
}

bool Rect::Overlaps(const Rect& other) const {
    // The intervals must cross on both axes. Strict comparisons reject mere contact: for spans
    // 0..2 and 2..4 the test 2 > 2 fails.
    return other.XMax() > XMin() && other.XMin() < XMax() && other.YMax() > YMin() && other.YMin() < YMax();
}

std::string Rect::ToString(std::string_view format) const {
    return fmt::format("(x:{}, y:{}, width:{}, height:{})", FormatFloat(x, format, 2),
                       FormatFloat(y, format, 2), FormatFloat(width, format, 2),
                       FormatFloat(height, format, 2));
}

const TypeInfo& DescribeType(std::type_identity<Rect>) {
    // Built during the first call and kept for the life of the program, so every caller gets a
    // reference to one object. The Vector3 form of Contains ignores z. Equality here compares the
    // four floats exactly, unlike the vector types.
    static const TypeInfo type =
        TypeBuilder<Rect>("Engine.Rect")
            .Struct()
            .Constructor<>()
            .Constructor<float, float, float, float>()
            .Constructor(&Rect::FromPositionSize)
            .ScriptField("x", &Rect::x)
            .ScriptField("y", &Rect::y)
            .ScriptField("width", &Rect::width)
            .ScriptField("height", &Rect::height)
            .Property("xMin", &Rect::XMin, &Rect::SetXMin)
            .Property("yMin", &Rect::YMin, &Rect::SetYMin)
            .Property("xMax", &Rect::XMax, &Rect::SetXMax)
            .Property("yMax", &Rect::YMax, &Rect::SetYMax)
            .Property("position", &Rect::Position, &Rect::SetPosition)
            .Property("size", &Rect::Size, &Rect::SetSize)
            .Property("center", &Rect::Center, &Rect::SetCenter)
            .Property("min", &Rect::Min)
            .Property("max", &Rect::Max)
            .StaticProperty("zero", [] { return Rect{}; })
            .StaticMethod("MinMaxRect", &Rect::MinMaxRect)
            .Method("Contains", &Rect::Contains)
            .Method("Contains", [](const Rect& r, Vector3 point) { return r.Contains(point.ToVector2()); })
            .Method("Overlaps", &Rect::Overlaps)
            .Method("Set",
                    [](Rect& r, float newX, float newY, float newWidth, float newHeight) {
                        // The braces fill the fields in declaration order, so reordering the
                        // members of the struct would silently change what this assigns.
                        r = {newX, newY, newWidth, newHeight};
                    })
            .Method("ToString", [](const Rect& r) { return r.ToString(); })
            .Method("ToString", [](const Rect& r, std::string format) { return r.ToString(format); })
            .StaticMethod("op_Equality", [](const Rect& a, const Rect& b) { return a == b; })
            .StaticMethod("op_Inequality", [](const Rect& a, const Rect& b) { return a != b; })
            .ToString([](const Rect& r) { return r.ToString(); })
            .Build();
    return type;
}

}  // namespace Platform
