/*
 * Describes GeovantManager to scripts as a static class whose methods forward to the C++ ones.
 * Build registers the methods first and then overrides the declared types of parameters that cross
 * as raw values, so scripts see texts and functions. The three listener lists share one table,
 * which drives both the registration and the declarations.
 */
#include "compliance/geovant_manager_script_type.h"

#include <functional>
#include <memory>
#include <variant>

#include "compliance/geovant_result_script_type.h"
#include "platform/engine/type_builder.h"
#include "util/script_types.h"

namespace Geovant {
namespace {

using Platform::Value;
using Text = GeovantManager::Text;
using ListAccessor = GeovantListenerList& (*)();

// Texts cross as values so that nil stays apart from "" (their declared type is a text).
Text TextOf(const Value& value) {
    // A nil becomes an absent text, which the manager can tell from an empty one.
    return Framework::ScriptTypes::FromNullable<std::string>(value);
}

// The listener arrives as the callable itself, not a wrapper around it, so that removing the function a
// script added finds it again.
GeovantListenerList::Listener ListenerOf(const Value& value) {
    // A nil listener becomes a null pointer, which Add and Remove both ignore.
    if (std::holds_alternative<std::monostate>(value)) {
        return nullptr;
    }
    if (const auto* callable = std::get_if<std::shared_ptr<Platform::Callable>>(&value)) {
        // Returning the shared callable selects the list's Listener overload of Add. A host
        // function wrapped around it would hide that it came from a script, and the list would no
        // longer drop it after a script reset.
        return *callable;
    }
    Platform::ThrowValueMismatch("a callable", value);
}

// Holds an accessor rather than the list itself, so the table can be constexpr and the list is
// looked up when a script calls.
struct ListenerMethods {
    const char* add;
    const char* remove;
    ListAccessor list;
};

// A row added here gets both its methods and their parameter declarations from the loops in Build.
constexpr ListenerMethods kListenerMethods[] = {
    {"AddProfileListener", "RemoveProfileListener", &GeovantManager::OnProfileComplete},
    {"AddHtml5LocationListener", "RemoveHtml5LocationListener", &GeovantManager::OnHtml5LocationComplete},
    {"AddAppLocationListener", "RemoveAppLocationListener", &GeovantManager::OnAppLocationComplete},
};

Platform::TypeInfo Build() {
    Platform::TypeBuilder<GeovantManager> builder("Geovant.GeovantManager");
    builder.StaticClass()
        .StaticMethod("Init",
                      [](Text orgId, Text profilingDomain, Text html5Endpoint, Text consentDomain,
                         Text toolkitJsUrl, Text appId, Text appDataDomain) {
                          GeovantManager::Init(orgId, profilingDomain, html5Endpoint, consentDomain,
                                               toolkitJsUrl, appId, appDataDomain);
                      })
        .StaticMethod("NewSessionId", [] { return GeovantManager::NewSessionId(); })
        .StaticMethod("ProfileDevice",
                      [](Value sessionId) { GeovantManager::ProfileDevice(TextOf(sessionId)); })
        .StaticMethod("RequestHtml5Location",
                      [](Value sessionId) { GeovantManager::RequestHtml5Location(TextOf(sessionId)); })
        .StaticMethod("SubmitAppLocation",
                      [](Value sessionId) { GeovantManager::SubmitAppLocation(TextOf(sessionId)); })
        .StaticProperty("IsWebGLRuntime", [] { return GeovantManager::IsWebGLRuntime(); })
        .StaticMethod("GetLocationPermissionState",
                      [] { return GeovantManager::GetLocationPermissionState(); })
        .StaticMethod("IsLocationServiceEnabled", [] { return GeovantManager::IsLocationServiceEnabled(); })
        .StaticMethod(
            "RequestLocationPermission",
            [](std::function<void(bool)> onResult) { GeovantManager::RequestLocationPermission(onResult); })
        .StaticMethod("OpenAppSettings", [] { GeovantManager::OpenAppSettings(); })
        .StaticMethod("OpenGpsSettings", [] { GeovantManager::OpenGpsSettings(); });
    for (const ListenerMethods& methods : kListenerMethods) {
        // The accessor is copied into the lambda, which outlives this loop's reference to the row.
        builder.StaticMethod(methods.add,
                             [list = methods.list](Value listener) { list().Add(ListenerOf(listener)); });
        builder.StaticMethod(methods.remove,
                             [list = methods.list](Value listener) { list().Remove(ListenerOf(listener)); });
    }
    // The declarations below edit the finished type and find methods by name, so the names must
    // match those registered above.
    Platform::TypeInfo type = builder.Build();
    // Declared as the one-result callback, so that scripts pass plain functions.
    const Platform::FieldType listenerType =
        Framework::ScriptTypes::TypeOf<std::function<void(std::shared_ptr<GeovantResult>)>>();
    for (const ListenerMethods& methods : kListenerMethods) {
        Framework::ScriptTypes::DeclareParam(type, methods.add, 0, listenerType);
        Framework::ScriptTypes::DeclareParam(type, methods.remove, 0, listenerType);
    }
    const Platform::FieldType text = Framework::ScriptTypes::TypeOf<std::string>();
    // Indices 0 to 6 are Init's seven texts, orgId to appDataDomain; a parameter added to Init
    // needs a higher bound here.
    for (size_t i = 0; i < 7; ++i) {
        Framework::ScriptTypes::DeclareParam(type, "Init", i, text);
    }
    // These three take their session id as a raw value, so without this their parameter would not
    // be declared as a text.
    for (const char* name : {"ProfileDevice", "RequestHtml5Location", "SubmitAppLocation"}) {
        Framework::ScriptTypes::DeclareParam(type, name, 0, text);
    }
    return type;
}

}  // namespace

// Built at the first call and then shared; the tag argument carries no data and only selects the
// overload for this class.
const Platform::TypeInfo& DescribeType(std::type_identity<GeovantManager>) {
    static const Platform::TypeInfo type = Build();
    return type;
}

}  // namespace Geovant
