/*
 * Builds the table through which scripts call CrossPlatform as the static class
 * "Framework.CrossPlatform". Build registers one lambda per exposed method, each passing straight
 * on to the C++ class, then adds the result types for the methods whose answer may be nothing.
 * DescribeType runs Build on its first call and hands out the same table afterwards, so the
 * binding keeps no state besides that table.
 */
#include "services/cross_platform_script_type.h"

#include <string>

#include "platform/engine/type_builder.h"
#include "util/script_types.h"

namespace Framework {
namespace {

// The builder chain makes the table first and the declarations are added to the finished table, so
// type stays non-const until it is returned.
Platform::TypeInfo Build() {
    Platform::TypeInfo type =
        Platform::TypeBuilder<CrossPlatform>("Framework.CrossPlatform")
            .StaticClass()
            .StaticMethod("ReadFile",
                          [](const std::string& relativePath) {
                              // Nullable turns an empty optional into nil, so a script can tell a
                              // file that could not be read from one that is merely empty.
                              return ScriptTypes::Nullable(CrossPlatform::ReadFile(relativePath));
                          })
            .StaticMethod(
                "IsFileExist",
                [](const std::string& relativePath) { return CrossPlatform::IsFileExist(relativePath); })
            .StaticMethod("GetAvailableMemory", [] { return CrossPlatform::GetAvailableMemory(); })
            .StaticMethod("GetUsedMemory", [] { return CrossPlatform::GetUsedMemory(); })
            .StaticMethod("GetAvailableDiskSpace", [] { return CrossPlatform::GetAvailableDiskSpace(); })
            .StaticMethod("GetTotalDiskSpace", [] { return CrossPlatform::GetTotalDiskSpace(); })
            .StaticMethod("GetDeviceUUID", [] { return CrossPlatform::GetDeviceUUID(); })
            .StaticMethod("GetPreferredLanguage",
                          [] { return ScriptTypes::Nullable(CrossPlatform::GetPreferredLanguage()); })
            .StaticMethod("GetDeviceTimeZoneId",
                          [] { return ScriptTypes::Nullable(CrossPlatform::GetDeviceTimeZoneId()); })
            .StaticMethod("SetPrefValue",
                          [](const std::string& key, const std::string& value) {
                              CrossPlatform::SetPrefValue(key, value);
                          })
            .StaticMethod("GetPrefValue",
                          [](const std::string& key) { return CrossPlatform::GetPrefValue(key); })
            .StaticMethod("RestartApp", [] { CrossPlatform::RestartApp(); })
            .StaticMethod("OpenSettings", [] { CrossPlatform::OpenSettings(); })
            .StaticMethod("OpenMarket", [](const std::string& url) { CrossPlatform::OpenMarket(url); })
            .StaticMethod("GetIdentifier", [] { return CrossPlatform::GetIdentifier(); })
            .StaticMethod("GetStoreCountryCode",
                          [] { return ScriptTypes::Nullable(CrossPlatform::GetStoreCountryCode()); })
            .StaticMethod("RequestAttAuthorization", [] { CrossPlatform::RequestAttAuthorization(); })
            .StaticMethod("GetAttAuthorizationStatus",
                          [] { return CrossPlatform::GetAttAuthorizationStatus(); })
            .Build();
    // The optional answers pass through Nullable, so their text type is declared separately.
    const Platform::FieldType text = ScriptTypes::TypeOf<std::string>();
    for (const char* name :
         {"ReadFile", "GetPreferredLanguage", "GetDeviceTimeZoneId", "GetStoreCountryCode"}) {
        // Methods are found by name here, so each string must match its registration above. A new
        // method that answers through Nullable with text belongs in this list as well.
        ScriptTypes::DeclareResult(type, name, text);
    }
    return type;
}

}  // namespace

// The table is built on the first call and lives until the process ends, so callers may keep the
// reference.
const Platform::TypeInfo& DescribeType(std::type_identity<CrossPlatform>) {
    static const Platform::TypeInfo type = Build();
    return type;
}

}  // namespace Framework
