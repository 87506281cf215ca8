// The script description of Physics ("Engine.Physics"). Ray casts answer whether something was hit; the
// hit itself reaches scripts through RaycastAll or the script bridge's Raycast, since scripts have no
// output parameters.
#include <limits>
#include <type_traits>

#include "platform/engine/type_builder.h"
#include "platform/physics3d/collider.h"
#include "platform/physics3d/physics.h"

namespace Platform {
namespace {

using Q = QueryTriggerInteraction;

std::vector<Ref<Collider>> Refs(const std::vector<Collider*>& colliders) {
    // An iterator is not a Ref, so the braces select the range constructor, which makes one Ref
    // per pointer in the same order; no overlaps give an empty list.
    return {colliders.begin(), colliders.end()};
}

}  // namespace

const TypeInfo& DescribeType(std::type_identity<Physics>) {
    // These four values are made on every call, but the static below reads them only when it is
    // first built. Each Defaults list belongs to the method just before it and fills that method's
    // last parameters, so its order must match theirs.
    const Value inf = std::numeric_limits<double>::infinity();
    // Widening to int64_t keeps the sign: DefaultRaycastLayers is ~4, which stays -5, and
    // AllLayers stays -1, so converting back to int restores the same mask.
    const Value defaultLayers = int64_t{Physics::DefaultRaycastLayers};
    const Value allLayers = int64_t{Physics::AllLayers};
    // A scoped enum does not convert to an integer by itself, hence the cast.
    const Value useGlobal = int64_t{static_cast<int64_t>(Q::UseGlobal)};
    static const TypeInfo type =
        TypeBuilder<Physics>("Engine.Physics")
            .StaticClass()
            .StaticProperty("gravity", &Physics::Gravity, &Physics::SetGravity)
            .StaticProperty("queriesHitTriggers", &Physics::QueriesHitTriggers,
                            &Physics::SetQueriesHitTriggers)
            .StaticProperty("queriesHitBackfaces", &Physics::QueriesHitBackfaces,
                            &Physics::SetQueriesHitBackfaces)
            .StaticProperty("autoSyncTransforms", &Physics::AutoSyncTransforms,
                            &Physics::SetAutoSyncTransforms)
            .StaticProperty("IgnoreRaycastLayer", [] { return Physics::IgnoreRaycastLayer; })
            .StaticProperty("DefaultRaycastLayers", [] { return Physics::DefaultRaycastLayers; })
            .StaticProperty("AllLayers", [] { return Physics::AllLayers; })
            .StaticMethod(
                "Raycast",
                [](Vector3 origin, Vector3 direction, float maxDistance, int layerMask, Q triggers) {
                    // Building the Ray here lets this form and the one below run the same query.
                    // The two share a name and differ in their leading arguments, so three
                    // defaults suit both: this one still needs an origin and a direction, the
                    // other just a ray.
                    return Physics::Raycast(Ray(origin, direction), maxDistance, layerMask, triggers)
                        .has_value();
                })
            .Defaults({inf, defaultLayers, useGlobal})
            .StaticMethod("Raycast",
                          [](Ray ray, float maxDistance, int layerMask, Q triggers) {
                              return Physics::Raycast(ray, maxDistance, layerMask, triggers).has_value();
                          })
            .Defaults({inf, defaultLayers, useGlobal})
            .StaticMethod("RaycastAll",
                          [](Ray ray, float maxDistance, int layerMask, Q triggers) {
                              // Unlike Raycast, the list of hits is returned whole, so a script
                              // can read each RaycastHit.
                              return Physics::RaycastAll(ray, maxDistance, layerMask, triggers);
                          })
            .Defaults({inf, defaultLayers, useGlobal})
            .StaticMethod(
                "RaycastAll",
                [](Vector3 origin, Vector3 direction, float maxDistance, int layerMask, Q triggers) {
                    return Physics::RaycastAll(Ray(origin, direction), maxDistance, layerMask, triggers);
                })
            .Defaults({inf, defaultLayers, useGlobal})
            .StaticMethod("Linecast",
                          [](Vector3 start, Vector3 end, int layerMask, Q triggers) {
                              // The segment sets its own length, so there is no distance parameter
                              // and the defaults hold just the mask and the trigger choice.
                              return Physics::Linecast(start, end, layerMask, triggers).has_value();
                          })
            .Defaults({defaultLayers, useGlobal})
            .StaticMethod("OverlapSphere",
                          [](Vector3 position, float radius, int layerMask, Q triggers) {
                              // The raw pointers are wrapped by Refs before they reach the script.
                              // The default mask here is all layers, while CheckSphere below
                              // leaves out IgnoreRaycastLayer, as in the C++ declarations.
                              // CheckSphere can be bound directly because it already returns a
                              // plain bool, but a function pointer carries no default arguments,
                              // so they are listed again after it.
                              return Refs(Physics::OverlapSphere(position, radius, layerMask, triggers));
                          })
            .Defaults({allLayers, useGlobal})
            .StaticMethod("CheckSphere", &Physics::CheckSphere)
            .Defaults({defaultLayers, useGlobal})
            .StaticMethod("SyncTransforms", &Physics::SyncTransforms)
            .Build();
    return type;
}

}  // namespace Platform
