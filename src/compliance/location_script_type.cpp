/*
 * Describes Location and its fix structure to the script engine. The text properties come from one
 * table that is walked twice: before Build to add the accessors, and after it to declare their
 * type on the finished description. Each description is built on the first request and the same
 * object is returned from then on.
 */
#include "compliance/location_script_type.h"

#include <optional>
#include <string>
#include <utility>

#include "platform/engine/type_builder.h"
#include "util/script_types.h"

namespace Framework {
namespace {

using Platform::Value;
using Getter = const std::optional<std::string>& (*)();
using Setter = void (*)(std::optional<std::string>);

// One script-visible text with its accessors. A new row in the table below is enough to get both
// the property and its declared type.
struct TextProperty {
    const char* name;
    Getter get;
    Setter set;
};

constexpr TextProperty kTextProperties[] = {
    {"SrcCity", &Location::SrcCity, &Location::SetSrcCity},
    {"SrcCountryCode", &Location::SrcCountryCode, &Location::SetSrcCountryCode},
    {"SrcRegion", &Location::SrcRegion, &Location::SetSrcRegion},
    {"SrcRegionCode", &Location::SrcRegionCode, &Location::SetSrcRegionCode},
    {"SrcIp", &Location::SrcIp, &Location::SetSrcIp},
    {"SrcLat", &Location::SrcLat, &Location::SetSrcLat},
    {"SrcLon", &Location::SrcLon, &Location::SetSrcLon},
    {"SrcPostalCode", &Location::SrcPostalCode, &Location::SetSrcPostalCode},
};

Platform::TypeInfo BuildLocation() {
    Platform::TypeBuilder<Location> builder("Framework.Location");
    builder.StaticClass();
    for (const TextProperty& property : kTextProperties) {
        // The lambdas copy the function pointers out of the row. The conversions carry the unset
        // state across in both directions, so a script can also clear a text.
        builder.StaticProperty(
            property.name, [get = property.get] { return ScriptTypes::Nullable(get()); },
            [set = property.set](const Value& value) { set(ScriptTypes::FromNullable<std::string>(value)); });
    }
    builder.StaticProperty("IsGpsAcquiring", &Location::IsGpsAcquiring)
        .StaticMethod("Initialize", [] { Location::Initialize(); })
        .StaticMethod("StartGPSLocation", [] { Location::StartGPSLocation(); })
        .StaticMethod("TryGetFreshGpsFix",
                      [](int maxAgeSec) -> Value {
                          Location::GpsFix fix;
                          if (!Location::TryGetFreshGpsFix(maxAgeSec, fix)) {
                              // An empty value stands for nil here, so a script can tell "no fresh
                              // fix" from a fix full of zeros.
                              return std::monostate{};
                          }
                          return Platform::ValueTraits<Location::GpsFix>::To(fix);
                      })
        .StaticMethod("TryFillRegionCodeFromBigDataCloud",
                      [](bool force) { Location::TryFillRegionCodeFromBigDataCloud(force); });
    Platform::TypeInfo type = builder.Build();
    // The setters take a plain Value, which does not say that a text is meant, so the type is
    // declared by name. This needs the built description and therefore comes after Build.
    for (const TextProperty& property : kTextProperties) {
        ScriptTypes::DeclareStaticMember(type, property.name, ScriptTypes::TypeOf<std::string>());
    }
    // The lambda returns a Value that may be empty or a fix, so its result type has to be stated
    // as well.
    ScriptTypes::DeclareResult(type, "TryGetFreshGpsFix", ScriptTypes::TypeOf<Location::GpsFix>());
    return type;
}

}  // namespace

const Platform::TypeInfo& DescribeType(std::type_identity<Location>) {
    // The static keeps the address stable until exit. That matters because the Lua binding keys
    // its type records by the address of the description.
    static const Platform::TypeInfo type = BuildLocation();
    return type;
}

const Platform::TypeInfo& DescribeType(std::type_identity<Location::GpsFix>) {
    using GpsFix = Location::GpsFix;
    // Scripts see just the fields listed here, under these names; a field added to the structure
    // needs its own entry.
    static const Platform::TypeInfo type =
        Platform::TypeBuilder<GpsFix>("Framework.Location.GpsFix")
            .Struct()
            .Constructor<>()
            .ScriptField("latitude", &GpsFix::latitude)
            .ScriptField("longitude", &GpsFix::longitude)
            .ScriptField("altitude", &GpsFix::altitude)
            .ScriptField("horizontalAccuracy", &GpsFix::horizontalAccuracy)
            .ScriptField("timestamp", &GpsFix::timestamp)
            .ScriptField("capturedAtUnixSeconds", &GpsFix::capturedAtUnixSeconds)
            .Build();
    return type;
}

}  // namespace Framework
