/*
 * Keeps a vertex list and an index list and turns them into a collision shape on demand. The
 * setters store data and then report the shape as changed, at once for a whole mesh or a new
 * convex flag, later for half a mesh. MakeShape builds a scaled triangle mesh from the stored
 * lists and returns that mesh or its convex hull, or null when nothing can collide. A box given as
 * Bounds is first expanded into corners and triangles, then takes the same path.
 */
#include "platform/physics3d/mesh_collider.h"

#include <array>

#include <fmt/format.h>

#include "platform/engine/debug.h"
#include "platform/engine/type_builder.h"
#include "platform/physics3d/collider_shape.h"
#include "platform/physics3d/triangle_mesh.h"

namespace Platform {
namespace {

// The corner of `bounds` whose bit i (x 1, y 2, z 4) picks the maximum on axis i.
Vector3 Corner(const Bounds& bounds, int bits) {
    const Vector3 min = bounds.Min();
    const Vector3 max = bounds.Max();
    return {bits & 1 ? max.x : min.x, bits & 2 ? max.y : min.y, bits & 4 ? max.z : min.z};
}

// Two triangles per face, wound outwards.
std::vector<int> BoxTriangles(const std::vector<Vector3>& corners, const Bounds& bounds) {
    std::vector<int> triangles;
    for (int axis = 0; axis < 3; ++axis) {
        // Corner numbers are bit masks, so u and v are the bits of the two axes that span the
        // face. For axis 0 they are 2 and 4, which makes the two quads 0, 2, 6, 4 and 1, 3, 7, 5.
        const int u = 1 << ((axis + 1) % 3);
        const int v = 1 << ((axis + 2) % 3);
        for (const int side : {0, 1 << axis}) {
            const std::array<int, 4> quad = {side, side | u, side | u | v, side | v};
            const Vector3 outward = corners[static_cast<size_t>(side)] - bounds.center;
            for (const auto& [a, b, c] : {std::array<int, 3>{quad[0], quad[1], quad[2]},
                                          std::array<int, 3>{quad[0], quad[2], quad[3]}}) {
                const Vector3 normal =
                    Vector3::Cross(corners[static_cast<size_t>(b)] - corners[static_cast<size_t>(a)],
                                   corners[static_cast<size_t>(c)] - corners[static_cast<size_t>(a)]);
                // Both faces of an axis list their corners in the same rotational order, so one of
                // them comes out inward and needs b and c swapped. For axis 0 the normal points to
                // +x: side 1 keeps 1, 3, 7, while side 0 turns 0, 2, 6 into 0, 6, 2.
                const bool inward = Vector3::Dot(normal, outward) < 0;
                triangles.insert(triangles.end(), {a, inward ? c : b, inward ? b : c});
            }
        }
    }
    return triangles;
}

}  // namespace

void MeshCollider::SetConvex(bool convex) {
    convex_ = convex;
    ShapeChanged();
}

void MeshCollider::SetVertices(std::vector<Vector3> vertices) {
    vertices_ = std::move(vertices);
    // The stored indices may still belong to the previous vertices, so a rebuild right here could
    // reject triangles that the next SetTriangles call is about to replace.
    ShapeChangedLater();
}

void MeshCollider::SetTriangles(std::vector<int> triangles) {
    triangles_ = std::move(triangles);
    ShapeChangedLater();
}

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles) {
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    ShapeChanged();
}

Bounds MeshCollider::MeshBounds() const {
    if (vertices_.empty()) {
        return {};
    }
    // Starting from the first vertex keeps the origin out of the box: x values 2 and 4 give 2..4,
    // not 0..4.
    Bounds bounds{vertices_.front(), {}};
    for (const Vector3& v : vertices_) {
        bounds.Encapsulate(v);
    }
    return bounds;
}

void MeshCollider::SetMeshFromBounds(const Bounds& bounds) {
    std::vector<Vector3> corners;
    for (int bits = 0; bits < 8; ++bits) {
        corners.push_back(Corner(bounds, bits));
    }
    std::vector<int> triangles = BoxTriangles(corners, bounds);
    SetMesh(std::move(corners), std::move(triangles));
}

std::unique_ptr<ColliderShape> MeshCollider::MakeShape(Vector3 scale, bool convex) const {
    if (vertices_.empty() && triangles_.empty()) {
        return nullptr;  // no mesh yet: nothing to collide, nothing to report
    }
    std::unique_ptr<TriangleMesh> mesh = TriangleMesh::Build(vertices_, triangles_, scale, Describe());
    if (mesh == nullptr) {
        return nullptr;
    }
    // The parameter is the caller's demand and convex_ the user's own choice; either one leads to
    // the hull, but only a demand without the choice logs the warning.
    if (!convex && !convex_) {
        return ColliderShape::Mesh(std::move(mesh));
    }
    if (!convex_) {
        Debug::LogWarning(
            fmt::format("{} is not convex but moves with a rigid body or is a trigger; it collides "
                        "as its convex hull",
                        Describe()));
    }
    std::unique_ptr<TriangleMesh> hull = mesh->ConvexHull(Describe());
    if (hull == nullptr) {
        Debug::LogError(
            fmt::format("{}: the mesh spans no volume, so it has no hull; the collider is left out of "
                        "the physics world",
                        Describe()));
        return nullptr;
    }
    return ColliderShape::Hull(std::move(hull));
}

const TypeInfo& MeshCollider::StaticType() {
    using M = MeshCollider;
    static const TypeInfo type = TypeBuilder<M>("Engine.MeshCollider")
                                     .Base<Collider>()
                                     .Creatable()
                                     .SerializedProperty("convex", &M::Convex, &M::SetConvex)
                                     .SerializedProperty("vertices", &M::Vertices, &M::SetVertices)
                                     .SerializedProperty("triangles", &M::Triangles, &M::SetTriangles)
                                     .SerializedProperty("meshBounds", &M::MeshBounds, &M::SetMeshFromBounds)
                                     .Method("SetMesh", &M::SetMesh)
                                     .Build();
    return type;
}

const TypeInfo& MeshCollider::GetTypeInfo() const {
    return StaticType();
}

}  // namespace Platform
