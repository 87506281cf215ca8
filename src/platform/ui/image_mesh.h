// The meshes of images: a simple quad, a nine-slice (corners keep their size, edges and centre stretch),
// tiles repeated over the rectangle, and fills cut horizontally, vertically or radially (a sector of 90,
// 180 or 360 degrees swept from an origin, clockwise or not). Rectangles are in local units, texture
// coordinates as xMin, yMin, xMax, yMax with the origin at the bottom left. Radial sectors are measured
// with each half of the rectangle counted as one unit, so a fill of 1/8 of a full circle always reaches a
// corner, whatever the rectangle's shape.
#pragma once

#include <type_traits>

#include "platform/math/color32.h"
#include "platform/math/rect.h"
#include "platform/math/vector2.h"
#include "platform/math/vector4.h"
#include "platform/ui/vertex_helper.h"

namespace Platform {
class TypeInfo;
}

namespace Platform::UI {

enum class ImageType : int { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
enum class FillMethod : int { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
// The origins of each fill method, with the engine's numbers: Horizontal: Left 0, Right 1. Vertical:
// Bottom 0, Top 1. Radial90: BottomLeft 0, TopLeft 1, TopRight 2, BottomRight 3. Radial180: Bottom 0,
// Left 1, Top 2, Right 3. Radial360: Bottom 0, Right 1, Top 2, Left 3.
enum class OriginHorizontal : int { Left = 0, Right = 1 };
enum class OriginVertical : int { Bottom = 0, Top = 1 };
enum class Origin90 : int { BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3 };
enum class Origin180 : int { Bottom = 0, Left = 1, Top = 2, Right = 3 };
enum class Origin360 : int { Bottom = 0, Right = 1, Top = 2, Left = 3 };

const TypeInfo& DescribeType(std::type_identity<ImageType>);
const TypeInfo& DescribeType(std::type_identity<FillMethod>);
const TypeInfo& DescribeType(std::type_identity<OriginHorizontal>);
const TypeInfo& DescribeType(std::type_identity<OriginVertical>);
const TypeInfo& DescribeType(std::type_identity<Origin90>);
const TypeInfo& DescribeType(std::type_identity<Origin180>);
const TypeInfo& DescribeType(std::type_identity<Origin360>);

struct FillSettings {
    FillMethod method = FillMethod::Radial360;
    float amount = 1;
    int origin = 0;
    bool clockwise = true;
};

class ImageMesh {
  public:
    // At most this many tiles; smaller tiles are drawn larger so that their number stays within it.
    static constexpr int MAX_TILES = 16384;

    static void Simple(VertexHelper& vh, Rect rect, Vector4 uv, Color32 color);
    // `border` is left, bottom, right, top in local units; borders wider than the rectangle shrink in
    // proportion. Quads of no area are left out, and so is the centre unless `fillCenter`.
    static void Sliced(VertexHelper& vh, Rect rect, Vector4 outerUV, Vector4 innerUV, Vector4 border,
                       Color32 color, bool fillCenter);
    // Tiles of `tileSize` local units from the bottom left; the last row and column are cut.
    static void Tiled(VertexHelper& vh, Rect rect, Vector4 uv, Vector2 tileSize, Color32 color);
    static void Filled(VertexHelper& vh, Rect rect, Vector4 uv, Color32 color, const FillSettings& fill);

    // `rect` shrunk to the aspect of `size`, placed by `pivot` inside the room left over.
    static Rect PreserveAspect(Rect rect, Vector2 size, Vector2 pivot);
};

}  // namespace Platform::UI
