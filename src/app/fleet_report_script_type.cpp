#include "app/fleet_report_script_type.h"

#include "platform/engine/type_builder.h"

namespace Framework {

const Platform::TypeInfo& DescribeType(std::type_identity<FleetReport>) {
    static const Platform::TypeInfo type =
        Platform::TypeBuilder<FleetReport>("Framework.FleetReport")
            .StaticClass()
            .StaticProperty("Active", [] { return FleetReport::Active(); })
            .StaticProperty("ClientIndex", [] { return FleetReport::ClientIndex(); })
            .StaticMethod("Set", [](const std::string& name, double value) { FleetReport::Set(name, value); })
            .StaticMethod("Add", [](const std::string& name, double delta) { FleetReport::Add(name, delta); })
            .Build();
    return type;
}

}  // namespace Framework
