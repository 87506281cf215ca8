#include "compliance/geovant_result_script_type.h"

#include "platform/engine/type_builder.h"

namespace Geovant {

const Platform::TypeInfo& DescribeType(std::type_identity<GeovantStatus>) {
    static const Platform::TypeInfo type =
        Platform::DescribeEnum<GeovantStatus>("Geovant.GeovantStatus", {{"Success", 0},
                                                                        {"Timeout", 1},
                                                                        {"Denied", 2},
                                                                        {"LocationUnavailable", 3},
                                                                        {"NotInitialized", 4},
                                                                        {"UnsupportedPlatform", 5},
                                                                        {"Error", 6}});
    return type;
}

const Platform::TypeInfo& DescribeType(std::type_identity<GeovantResult>) {
    static const Platform::TypeInfo type = Platform::TypeBuilder<GeovantResult>("Geovant.GeovantResult")
                                               .Constructor([] { return std::make_shared<GeovantResult>(); })
                                               .ScriptField("sessionId", &GeovantResult::sessionId)
                                               .ScriptField("status", &GeovantResult::status)
                                               .ScriptField("nativeStatus", &GeovantResult::nativeStatus)
                                               .ScriptField("message", &GeovantResult::message)
                                               .Property("IsSuccess", &GeovantResult::IsSuccess)
                                               .Property("StatusCode", &GeovantResult::StatusCode)
                                               .Build();
    return type;
}

}  // namespace Geovant
