/*
 * Describes GeovantStatus and GeovantResult to scripts. A result's three texts are registered
 * through AddText as raw values, and BuildResult then declares them as texts once the type is
 * built. Both descriptions are built at first use and shared afterwards.
 */
#include "compliance/geovant_result_script_type.h"

#include <optional>
#include <string>

#include "platform/engine/type_builder.h"
#include "util/script_types.h"

namespace Geovant {

const Platform::TypeInfo& DescribeType(std::type_identity<GeovantStatus>) {
    // StatusCode casts the C++ enum directly, so these numbers have to equal the enum's values for
    // scripts to see the same status both ways.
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

namespace {

using Text = std::optional<std::string> GeovantResult::*;

// The texts cross as values so that nil stays apart from "" (their declared type is a text).
void AddText(Platform::TypeBuilder<GeovantResult>& builder, const char* name, Text field) {
    // The member pointer is captured by value, so one pair of accessors serves all three texts;
    // writing nil from a script makes the member absent.
    builder.Property(
        name, [field](const GeovantResult& r) { return Framework::ScriptTypes::Nullable(r.*field); },
        [field](GeovantResult& r, const Platform::Value& v) {
            r.*field = Framework::ScriptTypes::FromNullable<std::string>(v);
        });
}

Platform::TypeInfo BuildResult() {
    Platform::TypeBuilder<GeovantResult> builder("Geovant.GeovantResult");
    // Results made by scripts are held by shared_ptr, the same form in which listeners receive
    // theirs.
    builder.Constructor([] { return std::make_shared<GeovantResult>(); });
    AddText(builder, "sessionId", &GeovantResult::sessionId);
    builder.ScriptField("status", &GeovantResult::status);
    AddText(builder, "nativeStatus", &GeovantResult::nativeStatus);
    AddText(builder, "message", &GeovantResult::message);
    // Registered without setters, as both are computed from status.
    builder.Property("IsSuccess", &GeovantResult::IsSuccess)
        .Property("StatusCode", &GeovantResult::StatusCode);
    Platform::TypeInfo type = builder.Build();
    // Runs on the built type, where the raw-value properties have kind Any. It retypes every such
    // member, so a new property that is Any but not a text would need to be left out here.
    for (Platform::MemberInfo& member : type.members) {
        if (member.type.kind == Platform::FieldKind::Any) {
            member.type = Framework::ScriptTypes::TypeOf<std::string>();
        }
    }
    return type;
}

}  // namespace

const Platform::TypeInfo& DescribeType(std::type_identity<GeovantResult>) {
    static const Platform::TypeInfo type = BuildResult();
    return type;
}

}  // namespace Geovant
