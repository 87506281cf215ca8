// One vertex of an interface mesh, in the graphic's local space: position, normal, tangent, colour and two
// sets of texture coordinates (uv0 the picture's, origin at its bottom left; uv1 free for effects, the UI
// effect component puts its factors there). Copied by value ("Engine.UIVertex").
#pragma once

#include <type_traits>

#include "platform/math/color32.h"
#include "platform/math/vector3.h"
#include "platform/math/vector4.h"

namespace Platform {
class TypeInfo;
}

namespace Platform::UI {

struct UIVertex {
    Vector3 position;
    Vector3 normal{0, 0, -1};
    Vector4 tangent{1, 0, 0, -1};
    Color32 color{255, 255, 255, 255};
    Vector4 uv0;
    Vector4 uv1;

    static UIVertex Simple() { return {}; }
};

const TypeInfo& DescribeType(std::type_identity<UIVertex>);

}  // namespace Platform::UI
