// The engine's physics queries and settings for scripts and code ("Engine.Physics"), over the running
// engine's physics world: gravity, ray casts (nearest hit, or all hits nearest first), segment tests,
// sphere overlaps, and whether queries see triggers and back faces. Every collider is on the Default
// layer (scene objects carry no layer yet), so a layer mask without bit 0 sees nothing. Main thread only.
#pragma once

#include <limits>
#include <optional>
#include <type_traits>
#include <vector>

#include "platform/math/ray.h"
#include "platform/physics3d/query_trigger_interaction.h"
#include "platform/physics3d/raycast_hit.h"

namespace Platform {

class Collider;
class TypeInfo;

class Physics {
  public:
    Physics() = delete;

    static constexpr int IgnoreRaycastLayer = 1 << 2;
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr int AllLayers = -1;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    static Vector3 Gravity();
    static void SetGravity(Vector3 gravity);
    static bool QueriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);
    static bool QueriesHitBackfaces();
    static void SetQueriesHitBackfaces(bool hit);
    static bool AutoSyncTransforms();
    static void SetAutoSyncTransforms(bool sync);
    static void SyncTransforms();

    static std::optional<RaycastHit> Raycast(
        const Ray& ray, float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit> RaycastAll(
        const Ray& ray, float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Whether anything lies on the segment from `start` to `end`.
    static std::optional<RaycastHit> Linecast(
        Vector3 start, Vector3 end, int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<Collider*> OverlapSphere(
        Vector3 position, float radius, int layerMask = AllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool CheckSphere(Vector3 position, float radius, int layerMask = DefaultRaycastLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
};

const TypeInfo& DescribeType(std::type_identity<Physics>);

}  // namespace Platform
