// A sphere collider ("Engine.SphereCollider"): a ball of `radius` around `center` in the object's local
// space; the largest axis of the object's scale scales the radius, so it stays a ball. A negative or
// non-finite radius leaves it out of the world with a log line.
#pragma once

#include "platform/physics3d/collider.h"

namespace Platform {

class SphereCollider final : public Collider {
  public:
    static const TypeInfo& StaticType();
    const TypeInfo& GetTypeInfo() const override;

    Vector3 Center() const { return center_; }
    void SetCenter(Vector3 center);
    float Radius() const { return radius_; }
    void SetRadius(float radius);

  protected:
    std::unique_ptr<ColliderShape> MakeShape(Vector3 scale, bool convex) const override;
    Vector3 LocalCenter() const override { return center_; }

  private:
    Vector3 center_;
    float radius_ = 0.5f;
};

}  // namespace Platform
