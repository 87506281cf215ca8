/*
 * Exposes CustomService to scripts as a static class whose start state reads as the property
 * "Inited" and whose two actions are methods.
 */
#include "services/custom_service_script_type.h"

#include "platform/engine/type_builder.h"
#include "util/string_map_script_type.h"

namespace Framework {

// Built once on first use. "Inited" has a getter alone and asks IsInitialized on each read.
const Platform::TypeInfo& DescribeType(std::type_identity<CustomService>) {
    static const Platform::TypeInfo type =
        Platform::TypeBuilder<CustomService>("CustomService")
            .StaticClass()
            .StaticProperty("Inited", [] { return CustomService::IsInitialized(); })
            .StaticMethod("Initialize", [] { CustomService::Initialize(); })
            .StaticMethod(
                "ShowConversation",
                [](const StringMap& customConfig) { CustomService::ShowConversation(customConfig); })
            .Build();
    return type;
}

}  // namespace Framework
