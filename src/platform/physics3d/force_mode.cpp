/*
 * Describes ForceMode to the type system once, on first use, pairing each name with its
 * enumerator's numeric value.
 */
#include "platform/physics3d/force_mode.h"

#include "platform/engine/type_builder.h"

namespace Platform {

const TypeInfo& DescribeType(std::type_identity<ForceMode>) {
    static const TypeInfo type = DescribeEnum<ForceMode>(
        "Engine.ForceMode", {{"Force", 0}, {"Acceleration", 5}, {"Impulse", 1}, {"VelocityChange", 2}});
    return type;
}

}  // namespace Platform
