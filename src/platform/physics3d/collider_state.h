// What the physics world keeps for one collider: its shape and its place in the Bullet world (on its own,
// or as a part of its rigid body's compound shape), and the pose it was last placed at. Internal to the
// 3D physics.
#pragma once

#include <cstddef>
#include <memory>

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"
#include "platform/physics3d/collider_shape.h"
#include "platform/physics3d/physics_link.h"

namespace Platform {

struct ColliderState {
    bool registered = false;  // enabled on an active object: listed by the world
    size_t slot = 0;          // its index in the world's list while registered
    std::unique_ptr<ColliderShape> shape;
    bool shapeDirty = true;    // a size changed since the shape was made
    bool builtConvex = false;  // the shape was made for a body or a trigger
    Vector3 builtScale;
    // Standalone: a collision object of its own, in the Bullet world while `inBullet`.
    std::unique_ptr<btCollisionObject> object;
    PhysicsLink link;
    bool inBullet = false;
    // The rigid body it moves with (a part of its compound unless it is a trigger), and that part's index.
    Rigidbody* body = nullptr;
    int childIndex = -1;
    // The collider frame's world pose as last placed, and as a part of a body its pose in the body's frame.
    Vector3 position;
    Quaternion rotation;
    Vector3 localPosition;
    Quaternion localRotation;
};

}  // namespace Platform
