/*
 * Turns a list of points into a ribbon of quads: points too close to the last kept one are
 * filtered out, each survivor gives a pair of vertices, and neighbouring pairs are joined by two
 * triangles.
 */
#include "platform/effects/strip_mesh.h"

#include <vector>

#include "platform/math/color32.h"

namespace Platform::Effects {
namespace {

Vector3 Across(Vector3 direction) {
    const Vector3 flat{direction.x, direction.y, 0};
    const float length = flat.Magnitude();
    return length > 0 ? Vector3{-flat.y / length, flat.x / length, 0} : Vector3{0, 1, 0};
}

}  // namespace

void StripMesh::Add(std::span<const StripPoint> points, UI::VertexHelper& vh) {
    thread_local std::vector<const StripPoint*> kept;
    kept.clear();
    for (const StripPoint& p : points) {
        // The squared limit is a distance of 0.00001, taken from the last kept point, so tiny
        // steps add up instead of all being dropped.
        if (kept.empty() || (p.position - kept.back()->position).SqrMagnitude() > 1e-10f) {
            kept.push_back(&p);
        }
    }
    if (kept.size() < 2) {
        return;
    }
    const int first = vh.CurrentVertCount();
    for (size_t i = 0; i < kept.size(); ++i) {
        const Vector3 before = i > 0 ? kept[i]->position - kept[i - 1]->position : Vector3{};
        const Vector3 after = i + 1 < kept.size() ? kept[i + 1]->position - kept[i]->position : Vector3{};
        // Summing unit directions makes a corner's pair lie across the bisector, whatever the
        // segment lengths; a full reversal sums to zero and gets Across's (0, 1, 0).
        Vector3 across = Across(before.Normalized() + after.Normalized());
        const Color32 color = Color32::FromColor(kept[i]->color);
        const Vector3 half = across * (kept[i]->width / 2);
        vh.AddVert(kept[i]->position - half, color, {kept[i]->u, 0, 0, 0});
        vh.AddVert(kept[i]->position + half, color, {kept[i]->u, 1, 0, 0});
    }
    for (int i = 0; i + 1 < static_cast<int>(kept.size()); ++i) {
        // Point i owns vertices first + 2i and the next one: with first = 10, quad 1 uses 12, 13,
        // 15 and 15, 14, 12.
        const int a = first + 2 * i;
        vh.AddTriangle(a, a + 1, a + 3);
        vh.AddTriangle(a + 3, a + 2, a);
    }
}

}  // namespace Platform::Effects
