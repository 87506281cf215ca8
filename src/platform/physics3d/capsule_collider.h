// A capsule collider ("Engine.CapsuleCollider"): a cylinder with half-sphere ends, `height` long from end
// to end along the local axis `direction` (0 x, 1 y, 2 z) and of `radius`, around `center`. The scale
// along the axis scales the height, the larger of the other two the radius; a height below twice the
// radius makes a sphere. A negative or non-finite size leaves it out of the world with a log line.
#pragma once

#include "platform/physics3d/collider.h"

namespace Platform {

class CapsuleCollider final : public Collider {
  public:
    static const TypeInfo& StaticType();
    const TypeInfo& GetTypeInfo() const override;

    Vector3 Center() const { return center_; }
    void SetCenter(Vector3 center);
    float Radius() const { return radius_; }
    void SetRadius(float radius);
    float Height() const { return height_; }
    void SetHeight(float height);
    int Direction() const { return direction_; }
    // Refuses an axis other than 0, 1 or 2 with a log line.
    void SetDirection(int direction);

  protected:
    std::unique_ptr<ColliderShape> MakeShape(Vector3 scale, bool convex) const override;
    Vector3 LocalCenter() const override { return center_; }

  private:
    Vector3 center_;
    float radius_ = 0.5f;
    float height_ = 2;
    int direction_ = 1;
};

}  // namespace Platform
