/*
 * Registers the enum's names with the numbers their C++ enumerators carry; the static is built on
 * the first call and reused.
 */
#include "platform/physics3d/query_trigger_interaction.h"

#include "platform/engine/type_builder.h"

namespace Platform {

const TypeInfo& DescribeType(std::type_identity<QueryTriggerInteraction>) {
    static const TypeInfo type = DescribeEnum<QueryTriggerInteraction>(
        "Engine.QueryTriggerInteraction", {{"UseGlobal", 0}, {"Ignore", 1}, {"Collide", 2}});
    return type;
}

}  // namespace Platform
