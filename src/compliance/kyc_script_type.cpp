#include "compliance/kyc_script_type.h"

#include <optional>
#include <string>

#include "platform/engine/type_builder.h"
#include "util/script_types.h"

namespace Framework {

const Platform::TypeInfo& DescribeType(std::type_identity<Kyc>) {
    static const Platform::TypeInfo type = [] {
        // The user id crosses as a value so that nil (written as JSON null) stays apart from "".
        Platform::TypeInfo built =
            Platform::TypeBuilder<Kyc>("Kyc")
                .StaticClass()
                .StaticMethod("GenerateToken",
                              [](Platform::Value userId) {
                                  return Kyc::GenerateToken(ScriptTypes::FromNullable<std::string>(userId));
                              })
                .Build();
        ScriptTypes::DeclareParam(built, "GenerateToken", 0, ScriptTypes::TypeOf<std::string>());
        return built;
    }();
    return type;
}

}  // namespace Framework
