// A box collider ("Engine.BoxCollider"): a box of `size` around `center`, both in the object's local
// space, so the object's scale stretches it. A size of 0 on an axis makes it flat; a negative or
// non-finite size leaves it out of the world with a log line.
#pragma once

#include "platform/physics3d/collider.h"

namespace Platform {

class BoxCollider final : public Collider {
  public:
    static const TypeInfo& StaticType();
    const TypeInfo& GetTypeInfo() const override;

    Vector3 Center() const { return center_; }
    void SetCenter(Vector3 center);
    Vector3 Size() const { return size_; }
    void SetSize(Vector3 size);

  protected:
    std::unique_ptr<ColliderShape> MakeShape(Vector3 scale, bool convex) const override;
    Vector3 LocalCenter() const override { return center_; }

  private:
    Vector3 center_;
    Vector3 size_{1, 1, 1};
};

}  // namespace Platform
