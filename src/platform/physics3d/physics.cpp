/*
 * Forwards physics settings and queries to the current PhysicsWorld and keeps no state of its own.
 * The world is looked up anew on every call, so nothing here holds on to an earlier one. Queries
 * pack the layer mask and the trigger choice into one filter argument. Linecast is built on
 * Raycast and CheckSphere on OverlapSphere, so a change to either of those also reaches the
 * function above it.
 */
#include "platform/physics3d/physics.h"

#include "platform/physics3d/physics_world.h"

namespace Platform {

Vector3 Physics::Gravity() {
    return PhysicsWorld::Current().Gravity();
}

void Physics::SetGravity(Vector3 gravity) {
    PhysicsWorld::Current().SetGravity(gravity);
}

bool Physics::QueriesHitTriggers() {
    return PhysicsWorld::Current().QueriesHitTriggers();
}

void Physics::SetQueriesHitTriggers(bool hit) {
    PhysicsWorld::Current().SetQueriesHitTriggers(hit);
}

bool Physics::QueriesHitBackfaces() {
    return PhysicsWorld::Current().QueriesHitBackfaces();
}

void Physics::SetQueriesHitBackfaces(bool hit) {
    PhysicsWorld::Current().SetQueriesHitBackfaces(hit);
}

bool Physics::AutoSyncTransforms() {
    return PhysicsWorld::Current().AutoSyncTransforms();
}

void Physics::SetAutoSyncTransforms(bool sync) {
    PhysicsWorld::Current().SetAutoSyncTransforms(sync);
}

void Physics::SyncTransforms() {
    PhysicsWorld::Current().SyncTransforms();
}

std::optional<RaycastHit> Physics::Raycast(const Ray& ray, float maxDistance, int layerMask,
                                           QueryTriggerInteraction triggers) {
    return PhysicsWorld::Current().Raycast(ray, maxDistance, {layerMask, triggers});
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
    return PhysicsWorld::Current().RaycastAll(ray, maxDistance, {layerMask, triggers});
}

std::optional<RaycastHit> Physics::Linecast(Vector3 start, Vector3 end, int layerMask,
                                            QueryTriggerInteraction triggers) {
    // A segment of no length crosses nothing.
    const float length = Vector3::Distance(start, end);
    // Written as a negated comparison so that a NaN length, from a NaN coordinate, also ends here;
    // length <= 0 would let it through.
    if (!(length > 0)) {
        return std::nullopt;
    }
    // The length becomes the distance limit: from (0, 0, 0) to (0, 0, 5) the ray runs along +z and
    // stops at 5.
    return Raycast(Ray(start, end - start), length, layerMask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 position, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
    return PhysicsWorld::Current().OverlapSphere(position, radius, {layerMask, triggers});
}

bool Physics::CheckSphere(Vector3 position, float radius, int layerMask, QueryTriggerInteraction triggers) {
    // The full list of overlaps is gathered just to see whether it is empty.
    return !OverlapSphere(position, radius, layerMask, triggers).empty();
}

}  // namespace Platform
