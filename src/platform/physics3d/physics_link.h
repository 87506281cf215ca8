// What a Bullet collision object stands for, kept as its user pointer: one collider on its own (a static
// collider or a trigger) or a rigid body whose compound shape holds its colliders in order. Internal to
// the 3D physics.
#pragma once

#include <vector>

namespace Platform {

class Collider;
class Rigidbody;

struct PhysicsLink {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    const std::vector<Collider*>* children = nullptr;

    // The collider that a contact or hit on part `index` of the object belongs to; null when the index
    // names no part (a compound changed since the contact was made).
    Collider* At(int index) const {
        if (collider != nullptr) {
            return collider;
        }
        if (children == nullptr) {
            return nullptr;
        }
        // A body of one part may collide as that part's own shape, which names no part.
        if (children->size() == 1) {
            return children->front();
        }
        if (index < 0 || static_cast<size_t>(index) >= children->size()) {
            return nullptr;
        }
        return (*children)[static_cast<size_t>(index)];
    }
};

}  // namespace Platform
