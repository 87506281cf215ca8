// What the physics world keeps for one rigid body: its Bullet body with the compound shape of its
// colliders, and what it exchanged with the transform. Internal to the 3D physics.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"
#include "platform/physics3d/physics_link.h"

namespace Platform {

class Collider;

struct RigidbodyState {
    bool registered = false;
    size_t slot = 0;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    PhysicsLink link;
    std::vector<Collider*> children;  // in compound order
    bool compoundDirty = true;
    bool direct = false;  // the body collides as its one part's shape, not as the compound
    bool childMoved = false;
    // The pose last read from or written to the transform: a different one there means a script moved
    // the object, and the body follows.
    Vector3 position;
    Quaternion rotation;
    std::optional<Vector3> movePosition;
    std::optional<Quaternion> moveRotation;
    Vector3 angularAcceleration;  // added over the next step
    Vector3 stepStartVelocity;
};

}  // namespace Platform
