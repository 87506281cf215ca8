// The Bullet pipeline of one physics world (collision configuration, dispatcher, broadphase, solver and
// dynamics world, in the order they depend on each other) with the rules the engine adds: which pairs of
// objects collide at all, how touching materials combine, and a stepping of exactly the time given.
// Internal to the 3D physics; main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

#include "platform/physics3d/physics_link.h"

namespace Platform {

class BulletWorld {
  public:
    BulletWorld();
    ~BulletWorld();
    BulletWorld(const BulletWorld&) = delete;
    BulletWorld& operator=(const BulletWorld&) = delete;

    void SetGravity(const btVector3& gravity) { world_->setGravity(gravity); }

    void AddObject(btCollisionObject& object);
    void AddBody(btRigidBody& body);
    // Wakes the bodies touching `object` first, so that nothing rests on what is no longer there.
    void RemoveObject(btCollisionObject& object);
    void RemoveBody(btRigidBody& body);
    void UpdateAabb(btCollisionObject& object) { world_->updateSingleAabb(&object); }
    void WakeTouching(const btCollisionObject& object);

    // Advances the simulation by exactly `seconds`, in one step.
    void Step(float seconds) { world_->stepSimulation(seconds, 0, seconds); }

    // Every contact manifold of the last step (also those of pairs that sleep).
    int ManifoldCount() const { return dispatcher_->getNumManifolds(); }
    const btPersistentManifold& Manifold(int index) const {
        return *dispatcher_->getManifoldByIndexInternal(index);
    }
    // Recomputes the combined friction and bounciness of every contact point kept from earlier steps.
    void RefreshMaterials();

    // The objects whose bounding boxes the segment crosses.
    void RayCandidates(const btVector3& from, const btVector3& to,
                       std::vector<const btCollisionObject*>& out);
    // The box around everything in the world; false when the world is empty.
    bool Bounds(btVector3& min, btVector3& max) const;
    // Calls `touch(object, part)` for every world object part that `probe` (not in the world) touches.
    void Overlaps(btCollisionObject& probe, const std::function<void(const btCollisionObject&, int)>& touch);

  private:
    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
};

}  // namespace Platform
