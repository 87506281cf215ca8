// A mesh collider ("Engine.MeshCollider"): a triangle mesh in the object's local space (three vertex
// indices per triangle, front faces wound so that (b - a) x (c - a) points out), or the box mesh of a
// Bounds. Static, it collides as its triangles; marked convex, moving with a body or as a trigger, it
// collides as their convex hull (a non-convex one is turned into its hull with a log line). Bad
// triangles are left out with a log line; a collider without any usable one is left out of the world.
#pragma once

#include <vector>

#include "platform/physics3d/collider.h"

namespace Platform {

class MeshCollider final : public Collider {
  public:
    static const TypeInfo& StaticType();
    const TypeInfo& GetTypeInfo() const override;

    bool Convex() const { return convex_; }
    void SetConvex(bool convex);
    const std::vector<Vector3>& Vertices() const { return vertices_; }
    const std::vector<int>& Triangles() const { return triangles_; }
    // One part of the mesh: the shape follows at the next physics step, once both parts agree.
    void SetVertices(std::vector<Vector3> vertices);
    void SetTriangles(std::vector<int> triangles);
    // The whole mesh, in effect at once.
    void SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles);
    // The box around the vertices; setting one makes the mesh that box's 12 triangles.
    Bounds MeshBounds() const;
    void SetMeshFromBounds(const Bounds& bounds);

  protected:
    std::unique_ptr<ColliderShape> MakeShape(Vector3 scale, bool convex) const override;

  private:
    bool convex_ = false;
    std::vector<Vector3> vertices_;
    std::vector<int> triangles_;
};

}  // namespace Platform
