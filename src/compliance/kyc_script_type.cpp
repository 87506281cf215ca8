#include "compliance/kyc_script_type.h"

#include <optional>
#include <string>

#include "platform/engine/type_builder.h"

namespace Framework {

const Platform::TypeInfo& DescribeType(std::type_identity<Kyc>) {
    static const Platform::TypeInfo type =
        Platform::TypeBuilder<Kyc>("Kyc")
            .StaticClass()
            .StaticMethod("GenerateToken",
                          [](std::optional<std::string> userId) { return Kyc::GenerateToken(userId); })
            .Build();
    return type;
}

}  // namespace Framework
