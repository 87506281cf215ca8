/*
 * Turns raw vertex and index data into a Bullet triangle mesh and casts rays against it. Build
 * scales the vertices, filters the triangles and passes the rest to the constructor, which fills
 * the arrays that Bullet's mesh view and tree shape then read in place. ConvexHull sends the
 * stored coordinates through Bullet's hull computer and its result back through Build, so a hull
 * passes the same checks. Raycast first cuts the ray down to the mesh's bounds, then translates
 * Bullet's triangle number back to the caller's numbering.
 */
#include "platform/physics3d/triangle_mesh.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <LinearMath/btConvexHullComputer.h>
#include <fmt/format.h>

#include "platform/engine/debug.h"
#include "platform/physics3d/bullet_math.h"

namespace Platform {
namespace {

// Triangles of less area than this (in square units, after scaling) have no direction to collide along.
constexpr float MIN_TRIANGLE_AREA = 1e-10f;
// Bullet inflates concave meshes by a margin; a small one keeps contacts close to the real surface.
constexpr float MESH_MARGIN = 0.005f;

bool IsFinite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The cross product's length is the area of the parallelogram on both edges: corners (0,0,0),
// (2,0,0), (0,3,0) give 6 for a triangle of area 3. Compare it with twice an area limit.
float TwiceArea(Vector3 a, Vector3 b, Vector3 c) {
    return Vector3::Cross(b - a, c - a).Magnitude();
}

class NearestTriangle final : public btTriangleRaycastCallback {
  public:
    NearestTriangle(const btVector3& from, const btVector3& to, unsigned int flags)
        : btTriangleRaycastCallback(from, to, flags) {}

    btScalar reportHit(const btVector3& normal, btScalar fraction, int /*partId*/, int triangle) override {
        hit = true;
        hitNormal = normal;
        hitTriangle = triangle;
        // Bullet takes the returned value as its new hit fraction and reports only triangles
        // nearer than that, so the last report stored here is the nearest one.
        return fraction;
    }

    bool hit = false;
    btVector3 hitNormal;
    int hitTriangle = -1;
};

// The part [enter, exit] of the ray within [0, maxDistance] that crosses the box from `lo` to `hi`.
bool ClipToBox(Vector3 origin, Vector3 direction, float maxDistance, Vector3 lo, Vector3 hi, double& enter,
               double& exit) {
    // Each axis can only narrow this range, so the result never starts behind the origin or runs
    // past maxDistance.
    enter = 0;
    exit = maxDistance;
    const float o[3] = {origin.x, origin.y, origin.z};
    const float d[3] = {direction.x, direction.y, direction.z};
    const float l[3] = {lo.x, lo.y, lo.z};
    const float h[3] = {hi.x, hi.y, hi.z};
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces never crosses them, and dividing by a component
        // this small would give huge or undefined distances. Only the origin's place between the
        // faces matters.
        if (std::fabs(d[i]) < 1e-12f) {
            if (o[i] < l[i] || o[i] > h[i]) {
                return false;
            }
            continue;
        }
        double t1 = (static_cast<double>(l[i]) - o[i]) / d[i];
        double t2 = (static_cast<double>(h[i]) - o[i]) / d[i];
        // A ray going down the axis meets the high face first: from 5 in direction -1 with faces
        // at 0 and 2, t1 = 5 and t2 = 3 are swapped to 3 and 5.
        if (t1 > t2) {
            std::swap(t1, t2);
        }
        enter = std::max(enter, t1);
        exit = std::min(exit, t2);
    }
    // The ray is inside the box only while it is between the faces on all three axes; a last entry
    // after the first exit means it misses.
    return enter <= exit;
}

}  // namespace

std::unique_ptr<TriangleMesh> TriangleMesh::Build(std::span<const Vector3> vertices,
                                                  std::span<const int> indices, Vector3 scale,
                                                  const std::string& owner) {
    if (indices.size() % 3 != 0) {
        Debug::LogWarning(
            fmt::format("{}: {} triangle indices are not a multiple of 3; the last {} are ignored", owner,
                        indices.size(), indices.size() % 3));
    }
    // All vertices are kept, even unused ones, so the caller's indices stay valid without
    // renumbering.
    std::vector<Vector3> scaled(vertices.size());
    std::transform(vertices.begin(), vertices.end(), scaled.begin(),
                   [scale](Vector3 v) { return Vector3::Scale(v, scale); });
    // A mirroring scale turns the faces inside out; swapping two corners turns them back.
    const bool mirrored = scale.x * scale.y * scale.z < 0;
    std::vector<int> kept;
    std::vector<int> sources;
    size_t outOfRange = 0;
    size_t degenerate = 0;
    const size_t triangles = indices.size() / 3;
    for (size_t t = 0; t < triangles; ++t) {
        const int* corner = &indices[t * 3];
        // This has to come before the vertex lookups below, which do no range check of their own.
        const bool inRange = std::all_of(
            corner, corner + 3, [&](int i) { return i >= 0 && static_cast<size_t>(i) < scaled.size(); });
        if (!inRange) {
            ++outOfRange;
            continue;
        }
        const Vector3 a = scaled[corner[0]];
        const Vector3 b = scaled[corner[1]];
        const Vector3 c = scaled[corner[2]];
        // The area test is written as a negated "greater than" so that a NaN area is dropped as
        // well; a plain "less or equal" would let it through.
        if (!IsFinite(a) || !IsFinite(b) || !IsFinite(c) || !(TwiceArea(a, b, c) > 2 * MIN_TRIANGLE_AREA)) {
            ++degenerate;
            continue;
        }
        // With a scale of (-1, 1, 1) the corners 4, 5, 6 are stored as 4, 6, 5. Two negative axes
        // give a positive product, which is a rotation, and the order stays.
        kept.insert(kept.end(),
                    {corner[0], mirrored ? corner[2] : corner[1], mirrored ? corner[1] : corner[2]});
        // One entry for every three indices in `kept`: if source triangle 0 is dropped, kept
        // triangle 0 maps to source 1.
        sources.push_back(static_cast<int>(t));
    }
    if (outOfRange > 0) {
        Debug::LogWarning(fmt::format("{}: {} triangle(s) name a vertex beyond the {} given; left out", owner,
                                      outOfRange, scaled.size()));
    }
    if (degenerate > 0) {
        Debug::LogWarning(
            fmt::format("{}: {} triangle(s) have no area or a vertex that is not a finite point; left out",
                        owner, degenerate));
    }
    if (kept.empty()) {
        Debug::LogError(
            fmt::format("{}: the mesh has no usable triangle; the collider is left out of the physics "
                        "world",
                        owner));
        return nullptr;
    }
    return std::make_unique<TriangleMesh>(Key{}, std::move(scaled), std::move(kept), std::move(sources));
}

TriangleMesh::TriangleMesh(Key, std::vector<Vector3> vertices, std::vector<int> indices,
                           std::vector<int> sourceTriangles)
    : indices_(std::move(indices)), sourceTriangles_(std::move(sourceTriangles)) {
    // Starting inverted lets the first vertex replace both bounds. Build passes at least one
    // triangle, so they do not stay inverted.
    min_ = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
            std::numeric_limits<float>::max()};
    max_ = -min_;
    // Only the vertices that kept triangles use count for the bounds.
    for (int index : indices_) {
        min_ = Vector3::Min(min_, vertices[index]);
        max_ = Vector3::Max(max_, vertices[index]);
    }
    coordinates_.reserve(vertices.size() * 3);
    points_.reserve(vertices.size());
    for (const Vector3& v : vertices) {
        coordinates_.insert(coordinates_.end(), {v.x, v.y, v.z});
        points_.push_back(BulletMath::ToBullet(v));
    }
    // Bullet keeps these pointers and copies nothing, so `indices_` and `coordinates_` must not be
    // resized or reallocated from here on.
    array_ = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(indices_.size() / 3), indices_.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(vertices.size()), coordinates_.data(), static_cast<int>(3 * sizeof(float)));
    // The flags ask for compressed tree nodes and for the tree to be built at once. The shape
    // refers to `array_`, which is declared before it and so outlives it on destruction.
    shape_ = std::make_unique<btBvhTriangleMeshShape>(array_.get(), true, true);
    shape_->setMargin(MESH_MARGIN);
}

std::unique_ptr<TriangleMesh> TriangleMesh::ConvexHull(const std::string& owner) const {
    btConvexHullComputer hull;
    // The two zeros turn off the hull computer's shrinking, so the hull reaches the outermost
    // points.
    hull.compute(coordinates_.data(), static_cast<int>(3 * sizeof(float)), static_cast<int>(points_.size()),
                 0, 0);
    std::vector<Vector3> vertices;
    vertices.reserve(static_cast<size_t>(hull.vertices.size()));
    // The average of the hull's vertices cannot lie outside the hull, which makes it the reference
    // for telling outward from inward below.
    Vector3 centre;
    for (int i = 0; i < hull.vertices.size(); ++i) {
        vertices.push_back(BulletMath::FromBullet(hull.vertices[i]));
        centre = centre + vertices.back();
    }
    if (vertices.empty()) {
        return nullptr;
    }
    centre = centre / static_cast<float>(vertices.size());
    std::vector<int> indices;
    for (int f = 0; f < hull.faces.size(); ++f) {
        const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
        const int anchor = first->getSourceVertex();
        // A face has no more edges than the whole hull, so this ends the walk even if the edge
        // links never lead back to the anchor.
        int guard = hull.edges.size();
        // Splits the face into a fan around its first corner: corners 0, 1, 2, 3 give (0, 1, 2)
        // and (0, 2, 3), and the edge back to 0 ends the loop.
        for (const btConvexHullComputer::Edge* e = first->getNextEdgeOfFace();
             e->getTargetVertex() != anchor && guard-- > 0; e = e->getNextEdgeOfFace()) {
            int b = e->getSourceVertex();
            int c = e->getTargetVertex();
            // Outward by the same rule as the source triangles: (b - a) x (c - a) points away from the
            // inside.
            const Vector3 normal =
                Vector3::Cross(vertices[b] - vertices[anchor], vertices[c] - vertices[anchor]);
            if (Vector3::Dot(normal, vertices[anchor] - centre) < 0) {
                std::swap(b, c);
            }
            indices.insert(indices.end(), {anchor, b, c});
        }
    }
    // The points already carry the scale, so it must not be applied again. Hits on the hull number
    // the hull's own triangles, not those of this mesh.
    return Build(vertices, indices, {1, 1, 1}, owner);
}

std::optional<ShapeHit> TriangleMesh::Raycast(Vector3 origin, Vector3 direction, float maxDistance,
                                              bool hitBackfaces) {
    // A short segment across the mesh's box keeps the fraction Bullet reports precise, however long the ray.
    constexpr float PAD = 1e-3f;
    const Vector3 pad{PAD, PAD, PAD};
    double enter = 0;
    double exit = 0;
    // The padding gives a flat mesh some thickness; without it a ray straight through a level
    // floor would be cut to a segment of no length.
    if (!ClipToBox(origin, direction, maxDistance, min_ - pad, max_ + pad, enter, exit)) {
        return std::nullopt;
    }
    const Vector3 from = origin + direction * static_cast<float>(enter);
    const Vector3 to = origin + direction * static_cast<float>(exit);
    const unsigned int flags = hitBackfaces ? 0u : unsigned{btTriangleRaycastCallback::kF_FilterBackfaces};
    NearestTriangle nearest(BulletMath::ToBullet(from), BulletMath::ToBullet(to), flags);
    shape_->performRaycast(&nearest, nearest.m_from, nearest.m_to);
    if (!nearest.hit) {
        return std::nullopt;
    }
    // The fraction counts along the clipped segment, not the whole ray: with enter 10, exit 14 and
    // fraction 0.25 the distance is 11.
    const double distance = enter + static_cast<double>(nearest.m_hitFraction) * (exit - enter);
    if (distance > maxDistance) {
        return std::nullopt;
    }
    const int source =
        nearest.hitTriangle >= 0 && static_cast<size_t>(nearest.hitTriangle) < sourceTriangles_.size()
            ? sourceTriangles_[static_cast<size_t>(nearest.hitTriangle)]
            : -1;
    return ShapeHit{static_cast<float>(distance), BulletMath::FromBullet(nearest.hitNormal).Normalized(),
                    source};
}

}  // namespace Platform
