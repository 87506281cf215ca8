/*
 * Builds the vertices and triangles of images and describes the related enums to the type system.
 * Simple, sliced, tiled and straight fills all end in AddQuad, which drops quads without area, so
 * the callers can pass collapsed pieces. Partial radial fills go to Radial instead: FrameOf
 * chooses a centre, scale and angle range, Boundary finds where the sweep's edges leave the
 * rectangle, and Mapper turns those points into vertices of a triangle fan. No state is kept
 * between calls apart from the type descriptions; geometry is appended to whatever the vertex
 * helper already holds.
 */
#include "platform/ui/image_mesh.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/engine/type_builder.h"

namespace Platform::UI {
namespace {

// Filled draws nothing below this share, which avoids slivers too thin to see.
constexpr float MIN_FILL = 0.001f;
constexpr float DEGREES = 3.14159265358979f / 180.0f;

void AddQuad(VertexHelper& vh, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
             Color32 color) {
    if (x1 <= x0 || y1 <= y0) {
        return;
    }
    // The corners go bottom left, top left, top right, bottom right, and the two triangles share
    // the diagonal from the first to the third. Indices start at the current count because earlier
    // quads may already be present.
    const int start = vh.CurrentVertCount();
    vh.AddVert({x0, y0, 0}, color, {u0, v0, 0, 0});
    vh.AddVert({x0, y1, 0}, color, {u0, v1, 0, 0});
    vh.AddVert({x1, y1, 0}, color, {u1, v1, 0, 0});
    vh.AddVert({x1, y0, 0}, color, {u1, v0, 0, 0});
    vh.AddTriangle(start, start + 1, start + 2);
    vh.AddTriangle(start + 2, start + 3, start);
}

// Shrinks a pair of borders that together exceed the span they sit in.
void FitBorders(float& low, float& high, float span) {
    const float sum = low + high;
    // Borders of 30 and 10 in a span of 20 are scaled by 0.5 to 15 and 5, so they meet without
    // overlapping. A negative span counts as 0 and flattens both. The test for a positive sum
    // keeps the division defined.
    if (sum > span && sum > 0) {
        const float scale = std::max(span, 0.0f) / sum;
        low *= scale;
        high *= scale;
    }
}

// A sector's frame: its centre and the extent of one unit, as fractions of the rectangle, and the angles
// (degrees, counter-clockwise from the right) its full sweep spans.
struct SectorFrame {
    Vector2 centre;
    Vector2 unit;
    float from;
    float span;
};

SectorFrame FrameOf(FillMethod method, int origin) {
    // Keeps the index inside the four-entry tables below: -1 reads as 0 and 9 as 3.
    const int o = std::clamp(origin, 0, 3);
    if (method == FillMethod::Radial90) {
        // Entries follow the numbers of Origin90. The centre sits on the origin's corner and the
        // sector opens into the rectangle: TopLeft runs from 270 degrees (down) to 360 (right).
        static constexpr std::array<Vector2, 4> corners = {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}};
        static constexpr std::array<float, 4> from = {0, 270, 180, 90};
        return {corners[static_cast<size_t>(o)], {1, 1}, from[static_cast<size_t>(o)], 90};
    }
    if (method == FillMethod::Radial180) {
        // The centre is the middle of the origin's side, so one unit is half the rectangle along
        // that side but its full extent away from it. For Bottom, the rectangle reaches from -1 to
        // 1 across and from 0 to 1 upwards.
        static constexpr std::array<Vector2, 4> centres = {{{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}}};
        static constexpr std::array<Vector2, 4> units = {{{0.5f, 1}, {1, 0.5f}, {0.5f, 1}, {1, 0.5f}}};
        static constexpr std::array<float, 4> from = {0, 270, 180, 90};
        return {centres[static_cast<size_t>(o)], units[static_cast<size_t>(o)], from[static_cast<size_t>(o)],
                180};
    }
    static constexpr std::array<float, 4> start = {270, 0, 90, 180};
    return {{0.5f, 0.5f}, {0.5f, 0.5f}, start[static_cast<size_t>(o)], 360};
}

// Position and texture coordinate come from the same fraction of the rectangle, so a partial fill
// uncovers the picture in place instead of stretching it.
struct Mapper {
    Rect rect;
    Vector4 uv;
    SectorFrame frame;

    // From sector units to a fraction of the rectangle.
    Vector2 Fraction(Vector2 p) const {
        return {frame.centre.x + p.x * frame.unit.x, frame.centre.y + p.y * frame.unit.y};
    }
    void Add(VertexHelper& vh, Vector2 p, Color32 color) const {
        const Vector2 f = Fraction(p);
        vh.AddVert({rect.x + f.x * rect.width, rect.y + f.y * rect.height, 0}, color,
                   {uv.x + f.x * (uv.z - uv.x), uv.y + f.y * (uv.w - uv.y), 0, 0});
    }
};

// Where a ray from the centre at `degrees` leaves the rectangle, in sector units.
Vector2 Boundary(const SectorFrame& frame, float degrees) {
    const float dx = std::cos(degrees * DEGREES);
    const float dy = std::sin(degrees * DEGREES);
    // The rectangle's sides as seen from the centre, in sector units; for Radial360 they lie at -1
    // and 1 on both axes.
    const float uMin = -frame.centre.x / frame.unit.x;
    const float uMax = (1 - frame.centre.x) / frame.unit.x;
    const float vMin = -frame.centre.y / frame.unit.y;
    const float vMax = (1 - frame.centre.y) / frame.unit.y;
    // The nearest side the ray meets wins. Sides nearly parallel to the ray are skipped, since
    // rounding leaves a tiny cosine or sine where zero is meant. A unit direction has at least one
    // component above the threshold, so a finite distance is found. At 45 degrees in a Radial360
    // frame both distances are about 1.414, giving the corner (1, 1).
    float t = INFINITY;
    if (dx > 1e-6f) {
        t = std::min(t, uMax / dx);
    } else if (dx < -1e-6f) {
        t = std::min(t, uMin / dx);
    }
    if (dy > 1e-6f) {
        t = std::min(t, vMax / dy);
    } else if (dy < -1e-6f) {
        t = std::min(t, vMin / dy);
    }
    return {dx * t, dy * t};
}

void Radial(VertexHelper& vh, Rect rect, Vector4 uv, Color32 color, const FillSettings& fill) {
    const SectorFrame frame = FrameOf(fill.method, fill.origin);
    const Mapper map{rect, uv, frame};
    const float sweep = frame.span * fill.amount;
    // A clockwise sweep starts at the far end of the span and runs back, so both directions cover
    // the same sector when full.
    const float start = fill.clockwise ? frame.from + frame.span : frame.from;
    const float direction = fill.clockwise ? -1.0f : 1.0f;
    // The rectangle's corners that the sweep passes, in the order it passes them.
    std::array<std::pair<float, Vector2>, 4> passed{};
    size_t count = 0;
    const float us[2] = {-frame.centre.x / frame.unit.x, (1 - frame.centre.x) / frame.unit.x};
    const float vs[2] = {-frame.centre.y / frame.unit.y, (1 - frame.centre.y) / frame.unit.y};
    for (const float u : us) {
        for (const float v : vs) {
            // For Radial90 the centre is itself a corner. It has no direction to measure and is
            // already the fan's first vertex.
            if (std::abs(u) < 1e-6f && std::abs(v) < 1e-6f) {
                continue;
            }
            const float angle = std::atan2(v, u) / DEGREES;
            // How far the sweep has turned on reaching this corner. The second fmod is needed
            // because the first keeps the sign of its operand and may be negative. For Radial360
            // from the bottom, clockwise, start is 630; the bottom left corner at -135 degrees
            // gives 765, which becomes 45.
            const float along = std::fmod(std::fmod((angle - start) * direction, 360.0f) + 360.0f, 360.0f);
            // Corners at either end of the sweep are left out because Boundary supplies those
            // points; the margin absorbs rounding that would otherwise add triangles of almost no
            // area.
            if (along > 1e-3f && along < sweep - 1e-3f) {
                passed[count++] = {along, {u, v}};
            }
        }
    }
    // At most four: an insertion sort.
    for (size_t i = 1; i < count; ++i) {
        // The loops above find corners by coordinate, not by angle. The fan needs them in sweep
        // order, or its triangles would overlap.
        for (size_t j = i; j > 0 && passed[j].first < passed[j - 1].first; --j) {
            std::swap(passed[j], passed[j - 1]);
        }
    }
    // The fan is the centre, the start point, the passed corners and the end point. A quarter of
    // Radial360 from the bottom, clockwise, gives (0, 0), (0, -1), (-1, -1) and (-1, 0), hence two
    // triangles.
    const int centre = vh.CurrentVertCount();
    map.Add(vh, {0, 0}, color);
    map.Add(vh, Boundary(frame, start), color);
    for (size_t i = 0; i < count; ++i) {
        map.Add(vh, passed[i].second, color);
    }
    map.Add(vh, Boundary(frame, start + direction * sweep), color);
    const int last = vh.CurrentVertCount() - 1;
    for (int i = centre + 1; i < last; ++i) {
        // Counter-clockwise sweeps wind the other way; both make the same triangles on screen.
        vh.AddTriangle(centre, i, i + 1);
    }
}

}  // namespace

// The unnamed argument only selects the overload, since functions cannot differ by return type
// alone. The numbers in this table and those below are written by hand and must match the
// enumerators in the header.
const TypeInfo& DescribeType(std::type_identity<ImageType>) {
    static const TypeInfo type = DescribeEnum<ImageType>(
        "Engine.UI.Image.Type", {{"Simple", 0}, {"Sliced", 1}, {"Tiled", 2}, {"Filled", 3}});
    return type;
}

const TypeInfo& DescribeType(std::type_identity<FillMethod>) {
    static const TypeInfo type = DescribeEnum<FillMethod>(
        "Engine.UI.Image.FillMethod",
        {{"Horizontal", 0}, {"Vertical", 1}, {"Radial90", 2}, {"Radial180", 3}, {"Radial360", 4}});
    return type;
}

const TypeInfo& DescribeType(std::type_identity<OriginHorizontal>) {
    static const TypeInfo type =
        DescribeEnum<OriginHorizontal>("Engine.UI.Image.OriginHorizontal", {{"Left", 0}, {"Right", 1}});
    return type;
}

const TypeInfo& DescribeType(std::type_identity<OriginVertical>) {
    static const TypeInfo type =
        DescribeEnum<OriginVertical>("Engine.UI.Image.OriginVertical", {{"Bottom", 0}, {"Top", 1}});
    return type;
}

const TypeInfo& DescribeType(std::type_identity<Origin90>) {
    static const TypeInfo type = DescribeEnum<Origin90>(
        "Engine.UI.Image.Origin90", {{"BottomLeft", 0}, {"TopLeft", 1}, {"TopRight", 2}, {"BottomRight", 3}});
    return type;
}

const TypeInfo& DescribeType(std::type_identity<Origin180>) {
    static const TypeInfo type = DescribeEnum<Origin180>(
        "Engine.UI.Image.Origin180", {{"Bottom", 0}, {"Left", 1}, {"Top", 2}, {"Right", 3}});
    return type;
}

// Left and Right have other numbers here than in Origin180 (3 and 1 instead of 1 and 3), so the
// two tables are not interchangeable.
const TypeInfo& DescribeType(std::type_identity<Origin360>) {
    static const TypeInfo type = DescribeEnum<Origin360>(
        "Engine.UI.Image.Origin360", {{"Bottom", 0}, {"Right", 1}, {"Top", 2}, {"Left", 3}});
    return type;
}

void ImageMesh::Simple(VertexHelper& vh, Rect rect, Vector4 uv, Color32 color) {
    AddQuad(vh, rect.XMin(), rect.YMin(), rect.XMax(), rect.YMax(), uv.x, uv.y, uv.z, uv.w, color);
}

void ImageMesh::Sliced(VertexHelper& vh, Rect rect, Vector4 outer, Vector4 inner, Vector4 border,
                       Color32 color, bool fillCenter) {
    FitBorders(border.x, border.z, rect.width);
    FitBorders(border.y, border.w, rect.height);
    // Four cuts on each axis bound three columns and three rows. The texture cuts stay at the
    // inner coordinates even when the borders were shrunk, so small corners are squeezed, not
    // cropped.
    const float xs[4] = {rect.XMin(), rect.XMin() + border.x, rect.XMax() - border.z, rect.XMax()};
    const float ys[4] = {rect.YMin(), rect.YMin() + border.y, rect.YMax() - border.w, rect.YMax()};
    const float us[4] = {outer.x, inner.x, inner.z, outer.z};
    const float vs[4] = {outer.y, inner.y, inner.w, outer.w};
    for (int x = 0; x < 3; ++x) {
        for (int y = 0; y < 3; ++y) {
            if (!fillCenter && x == 1 && y == 1) {
                continue;
            }
            AddQuad(vh, xs[x], ys[y], xs[x + 1], ys[y + 1], us[x], vs[y], us[x + 1], vs[y + 1], color);
        }
    }
}

void ImageMesh::Tiled(VertexHelper& vh, Rect rect, Vector4 uv, Vector2 tile, Color32 color) {
    // Written as negated comparisons so that NaN is caught too. The loops below advance by the
    // tile size and need it positive; otherwise one stretched quad is drawn.
    if (!(tile.x > 0) || !(tile.y > 0) || !std::isfinite(tile.x) || !std::isfinite(tile.y) ||
        rect.width <= 0 || rect.height <= 0) {
        Simple(vh, rect, uv, color);
        return;
    }
    const double tiles = std::ceil(rect.width / tile.x) * std::ceil(rect.height / tile.y);
    if (tiles > MAX_TILES) {
        const auto grow = static_cast<float>(std::sqrt(tiles / MAX_TILES));
        tile = {tile.x * grow * 1.001f, tile.y * grow * 1.001f};
    }
    for (float y0 = rect.YMin(); y0 < rect.YMax(); y0 += tile.y) {
        const float y1 = std::min(y0 + tile.y, rect.YMax());
        // A cut tile shows the matching part of the picture. A height of 100 with tiles of 40
        // gives rows of 40, 40 and 20, and the last row stops halfway through the texture range.
        const float v1 = uv.y + (uv.w - uv.y) * (y1 - y0) / tile.y;
        for (float x0 = rect.XMin(); x0 < rect.XMax(); x0 += tile.x) {
            const float x1 = std::min(x0 + tile.x, rect.XMax());
            const float u1 = uv.x + (uv.z - uv.x) * (x1 - x0) / tile.x;
            AddQuad(vh, x0, y0, x1, y1, uv.x, uv.y, u1, v1, color);
        }
    }
}

void ImageMesh::Filled(VertexHelper& vh, Rect rect, Vector4 uv, Color32 color, const FillSettings& fill) {
    // NaN is handled first because std::clamp would hand it back unchanged.
    const float amount = std::isnan(fill.amount) ? 0.0f : std::clamp(fill.amount, 0.0f, 1.0f);
    if (amount < MIN_FILL) {
        return;
    }
    float x0 = rect.XMin(), x1 = rect.XMax(), y0 = rect.YMin(), y1 = rect.YMax();
    float u0 = uv.x, u1 = uv.z, v0 = uv.y, v1 = uv.w;
    if (fill.method == FillMethod::Horizontal) {
        // An origin other than Right counts as Left. Geometry and texture are cut by the same
        // share: a quarter of a rectangle from 0 to 200, filled from the right, keeps 150 to 200
        // and the last quarter of the texture.
        if (fill.origin == static_cast<int>(OriginHorizontal::Right)) {
            x0 = x1 - rect.width * amount;
            u0 = u1 - (uv.z - uv.x) * amount;
        } else {
            x1 = x0 + rect.width * amount;
            u1 = u0 + (uv.z - uv.x) * amount;
        }
    } else if (fill.method == FillMethod::Vertical) {
        if (fill.origin == static_cast<int>(OriginVertical::Top)) {
            y0 = y1 - rect.height * amount;
            v0 = v1 - (uv.w - uv.y) * amount;
        } else {
            y1 = y0 + rect.height * amount;
            v1 = v0 + (uv.w - uv.y) * amount;
        }
    } else if (amount < 1) {
        // A full radial fill skips this branch and becomes the plain quad below; a partial one
        // needs the fan. The copy carries the clamped amount.
        FillSettings clamped = fill;
        clamped.amount = amount;
        Radial(vh, rect, uv, color, clamped);
        return;
    }
    AddQuad(vh, x0, y0, x1, y1, u0, v0, u1, v1, color);
}

Rect ImageMesh::PreserveAspect(Rect rect, Vector2 size, Vector2 pivot) {
    if (!(size.x > 0) || !(size.y > 0) || !(rect.width > 0) || !(rect.height > 0)) {
        return rect;
    }
    const float aspect = size.x / size.y;
    // A picture wider than the rectangle keeps the full width, otherwise the full height. A square
    // picture in 200 by 100 becomes 100 wide, and a pivot of 0.5 moves it right by 50, half the
    // spare room.
    if (aspect > rect.width / rect.height) {
        const float height = rect.width / aspect;
        rect.y += (rect.height - height) * pivot.y;
        rect.height = height;
    } else {
        const float width = rect.height * aspect;
        rect.x += (rect.width - width) * pivot.x;
        rect.width = width;
    }
    return rect;
}

}  // namespace Platform::UI
