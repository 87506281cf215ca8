// Whether a physics query reports trigger colliders ("Engine.QueryTriggerInteraction"): as the global
// setting Physics.queriesHitTriggers says, never, or always.
#pragma once

#include <type_traits>

namespace Platform {

class TypeInfo;

enum class QueryTriggerInteraction : int { UseGlobal = 0, Ignore = 1, Collide = 2 };

const TypeInfo& DescribeType(std::type_identity<QueryTriggerInteraction>);

}  // namespace Platform
