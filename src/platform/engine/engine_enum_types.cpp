/*
 * Builds the script descriptions of four enumerations, each on the first call of its DescribeType
 * overload and then kept for the whole run. The std::type_identity argument carries no data and
 * only selects the overload. The name and number tables are typed by hand, so an enumerator
 * changed in its own header must be changed here too.
 */
#include "platform/engine/engine_enum_types.h"

#include "platform/engine/type_builder.h"

namespace Platform {

const TypeInfo& DescribeType(std::type_identity<LoadSceneMode>) {
    static const TypeInfo type =
        DescribeEnum<LoadSceneMode>("Engine.LoadSceneMode", {{"Single", 0}, {"Additive", 1}});
    return type;
}

const TypeInfo& DescribeType(std::type_identity<LogType>) {
    static const TypeInfo type = DescribeEnum<LogType>(
        "Engine.LogType", {{"Error", 0}, {"Assert", 1}, {"Warning", 2}, {"Log", 3}, {"Exception", 4}});
    return type;
}

const TypeInfo& DescribeType(std::type_identity<ThreadPriority>) {
    // The numbers skip 3: High is 4, so counting up from Normal (2) reaches a value without a
    // name.
    static const TypeInfo type = DescribeEnum<ThreadPriority>(
        "Engine.ThreadPriority", {{"Low", 0}, {"BelowNormal", 1}, {"Normal", 2}, {"High", 4}});
    return type;
}

const TypeInfo& DescribeType(std::type_identity<NetworkReachability>) {
    static const TypeInfo type = DescribeEnum<NetworkReachability>(
        "Engine.NetworkReachability",
        {{"NotReachable", 0}, {"ReachableViaCarrierDataNetwork", 1}, {"ReachableViaLocalAreaNetwork", 2}});
    return type;
}

}  // namespace Platform
