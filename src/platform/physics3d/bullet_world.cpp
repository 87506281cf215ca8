/*
 * Runs Bullet's collision and dynamics with the engine's own rules hooked in. Each object carries
 * a PhysicsLink in its user pointer, through which the callbacks get from Bullet's objects back to
 * colliders and rigid bodies. The pair filter first decides whether two objects may meet; for
 * those that touch, the contact hook sets friction and bounciness point by point. Ray and overlap
 * queries pass short-lived collectors to Bullet, which hand on what it finds.
 */
#include "platform/physics3d/bullet_world.h"

#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include "platform/physics3d/collider.h"
#include "platform/physics3d/rigidbody.h"

namespace Platform {
namespace {

// A contact slower than this (m/s) does not bounce, whatever the materials say: resting bodies stay at
// rest instead of jittering.
constexpr float BOUNCE_THRESHOLD = 2.0f;

// The cast is unchecked: the user pointer of an object in this world must be null or point to a
// PhysicsLink that outlives its stay there.
const PhysicsLink* LinkOf(const btCollisionObject* object) {
    return object != nullptr ? static_cast<const PhysicsLink*>(object->getUserPointer()) : nullptr;
}

// A link names its body directly or leads to it through its collider. Null means a static
// collider.
Rigidbody* BodyOf(const PhysicsLink& link) {
    if (link.rigidbody != nullptr) {
        return link.rigidbody;
    }
    return link.collider != nullptr ? link.collider->AttachedRigidbody() : nullptr;
}

bool IsTrigger(const PhysicsLink& link) {
    return link.collider != nullptr && link.collider->IsTrigger();
}

// The engine's rules: the parts of one body never meet; two static colliders never meet; a trigger meets
// whatever has a rigid body (or is on one); two solid colliders meet when at least one moves freely.
bool ShouldMeet(const PhysicsLink& a, const PhysicsLink& b) {
    const Rigidbody* bodyA = BodyOf(a);
    const Rigidbody* bodyB = BodyOf(b);
    // Two colliders without a body both give null here, so this one test rules out parts of the
    // same body as well as static pairs, static triggers included.
    if (bodyA == bodyB) {
        return false;
    }
    // At least one side has a body by now, so a trigger needs no further test; a kinematic body is
    // enough.
    if (IsTrigger(a) || IsTrigger(b)) {
        return true;
    }
    // Kinematic counts as not moving freely: a kinematic body meets a dynamic one, but neither a
    // static collider nor another kinematic body.
    const bool dynamicA = bodyA != nullptr && !bodyA->IsKinematic();
    const bool dynamicB = bodyB != nullptr && !bodyB->IsKinematic();
    return dynamicA || dynamicB;
}

// Once installed, this replaces Bullet's group and mask test for new pairs. An object without a
// link meets nothing.
class PairFilter final : public btOverlapFilterCallback {
  public:
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override {
        const PhysicsLink* a = LinkOf(static_cast<const btCollisionObject*>(proxy0->m_clientObject));
        const PhysicsLink* b = LinkOf(static_cast<const btCollisionObject*>(proxy1->m_clientObject));
        return a != nullptr && b != nullptr && ShouldMeet(*a, *b);
    }
};

// One object can stand for several colliders; `part` picks the one that was touched. Null when
// there is no link, collider or material.
const PhysicMaterial* MaterialOf(const btCollisionObject* object, int part) {
    const PhysicsLink* link = LinkOf(object);
    const Collider* collider = link != nullptr ? link->At(part) : nullptr;
    return collider != nullptr ? collider->SharedMaterial().get() : nullptr;
}

// The objects must come in the order of the point's indexes: m_index0 is a part of `a`, m_index1 a
// part of `b`. Swapped, the parts would be looked up in the wrong object.
void Combine(btManifoldPoint& point, const btCollisionObject* a, const btCollisionObject* b) {
    const PhysicMaterial* first = MaterialOf(a, point.m_index0);
    const PhysicMaterial* second = MaterialOf(b, point.m_index1);
    point.m_combinedFriction = PhysicMaterial::CombinedFriction(first, second);
    point.m_combinedRestitution = PhysicMaterial::CombinedBounciness(first, second);
}

// Bullet calls this only when at least one of the two objects has the CF_CUSTOM_MATERIAL_CALLBACK
// flag. It overwrites the friction and restitution that Bullet has combined itself.
bool OnContactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* a, int /*partA*/, int /*indexA*/,
                    const btCollisionObjectWrapper* b, int /*partB*/, int /*indexB*/) {
    Combine(point, a->getCollisionObject(), b->getCollisionObject());
    return true;
}

// Gathers objects by bounding box alone, so the caller still has to test the real shapes. It
// appends to `out` without clearing it.
class CandidateCollector final : public btBroadphaseRayCallback {
  public:
    CandidateCollector(const btVector3& from, const btVector3& to, std::vector<const btCollisionObject*>& out)
        : out_(out) {
        // The two ends must differ, as normalizing divides by the length.
        btVector3 direction = to - from;
        direction.normalize();
        // The broadphase reads these fields for its box tests. From (0, 0, 0) to (0, -10, 0) the
        // inverse is -1 on y and BT_LARGE_FLOAT on x and z, which avoids a division by zero; the
        // signs are 0, 1, 0.
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] =
                direction[i] == btScalar(0) ? BT_LARGE_FLOAT : btScalar(1) / direction[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0 ? 1u : 0u;
        }
        // The direction has length 1, so this is the segment's length (10 in that example), and
        // boxes beyond its end are not reported.
        m_lambda_max = direction.dot(to - from);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        out_.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }

  private:
    std::vector<const btCollisionObject*>& out_;
};

// Keeps references to the probe and the callback, so it must not outlive the Overlaps call that
// makes it. Bullet reports each contact point, so `touch` can get the same part several times.
class OverlapCollector final : public btCollisionWorld::ContactResultCallback {
  public:
    OverlapCollector(const btCollisionObject& probe,
                     const std::function<void(const btCollisionObject&, int)>& touch)
        : probe_(probe), touch_(touch) {}

    btScalar addSingleResult(btManifoldPoint& /*point*/, const btCollisionObjectWrapper* a, int /*partA*/,
                             int indexA, const btCollisionObjectWrapper* b, int /*partB*/,
                             int indexB) override {
        // The probe can come on either side; comparing addresses finds the other object and the
        // part index that goes with it.
        if (a->getCollisionObject() == &probe_) {
            touch_(*b->getCollisionObject(), indexB);
        } else {
            touch_(*a->getCollisionObject(), indexA);
        }
        return 0;
    }

  private:
    const btCollisionObject& probe_;
    const std::function<void(const btCollisionObject&, int)>& touch_;
};

}  // namespace

// Each part points to ones built before it. Members are destroyed in reverse order, so the world
// goes before the solver, broadphase and dispatcher it uses.
BulletWorld::BulletWorld()
    : configuration_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(configuration_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       configuration_.get())),
      filter_(std::make_unique<PairFilter>()) {
    // Bullet keeps one contact-added hook for the process; it reads everything from the objects it gets.
    gContactAddedCallback = &OnContactAdded;
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    world_->getSolverInfo().m_restitutionVelocityThreshold = BOUNCE_THRESHOLD;
    // Static objects' boxes are updated when the engine moves them, not every step.
    world_->setForceUpdateAllAabbs(false);
}

BulletWorld::~BulletWorld() {
    // The objects belong to the colliders and bodies, which have left by now; whatever is still listed
    // must not be touched by the world's teardown.
    for (int i = world_->getNumCollisionObjects() - 1; i >= 0; --i) {
        // Going from the end keeps the remaining indexes valid while the array shrinks.
        world_->removeCollisionObject(world_->getCollisionObjectArray()[i]);
    }
}

// The open mask lets each object pass Bullet's own group test, which contactTest still applies;
// which pairs collide is left to PairFilter.
void BulletWorld::AddObject(btCollisionObject& object) {
    world_->addCollisionObject(&object, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
}

void BulletWorld::AddBody(btRigidBody& body) {
    world_->addRigidBody(&body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
}

void BulletWorld::RemoveObject(btCollisionObject& object) {
    // This has to come first: removal drops the object's manifolds, and WakeTouching finds the
    // neighbours through them.
    WakeTouching(object);
    world_->removeCollisionObject(&object);
}

void BulletWorld::RemoveBody(btRigidBody& body) {
    WakeTouching(body);
    world_->removeRigidBody(&body);
}

// Searches all manifolds for those with `object` on either side. When a floor goes, a crate asleep
// on it is woken and falls in the next step instead of hanging in the air. A manifold may hold no
// contact points, so a body that is merely close can be woken too.
void BulletWorld::WakeTouching(const btCollisionObject& object) {
    for (int i = 0; i < dispatcher_->getNumManifolds(); ++i) {
        btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(i);
        const btCollisionObject* other = nullptr;
        if (manifold->getBody0() == &object) {
            other = manifold->getBody1();
        } else if (manifold->getBody1() == &object) {
            other = manifold->getBody0();
        }
        if (other != nullptr && !other->isStaticOrKinematicObject()) {
            const_cast<btCollisionObject*>(other)->activate(true);
        }
    }
}

// The contact hook does not run again for points that simply persist, as under a resting body, so
// a changed material would not reach them without this pass.
void BulletWorld::RefreshMaterials() {
    for (int i = 0; i < dispatcher_->getNumManifolds(); ++i) {
        btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(i);
        for (int p = 0; p < manifold->getNumContacts(); ++p) {
            Combine(manifold->getContactPoint(p), manifold->getBody0(), manifold->getBody1());
        }
    }
}

// Works on the boxes as last updated: an object moved by hand needs UpdateAabb first. The
// candidates come in no order of distance.
void BulletWorld::RayCandidates(const btVector3& from, const btVector3& to,
                                std::vector<const btCollisionObject*>& out) {
    CandidateCollector collector(from, to, out);
    broadphase_->rayTest(from, to, collector);
}

bool BulletWorld::Bounds(btVector3& min, btVector3& max) const {
    if (world_->getNumCollisionObjects() == 0) {
        // `min` and `max` are left untouched here.
        return false;
    }
    broadphase_->getBroadphaseAabb(min, max);
    return true;
}

// `touch` runs while Bullet is still walking its objects, so it must not add or remove any.
void BulletWorld::Overlaps(btCollisionObject& probe,
                           const std::function<void(const btCollisionObject&, int)>& touch) {
    OverlapCollector collector(probe, touch);
    world_->contactTest(&probe, collector);
}

}  // namespace Platform
