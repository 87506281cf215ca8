/*
 * Builds the descriptions through which scripts see ManifestBundle and ManifestVersion, with one
 * DescribeType overload for each record.
 */
#include "resources/manifest_records_script_type.h"

namespace Platform::Bundles {

// The type_identity argument carries no data and only selects the overload. The description is
// built on the first call, and later calls return the same object.
const TypeInfo& DescribeType(std::type_identity<ManifestBundle>) {
    static const TypeInfo type = TypeBuilder<ManifestBundle>("Engine.AssetBundles.ManifestBundle")
                                     .Struct()
                                     .Constructor<>()
                                     .ScriptField("name", &ManifestBundle::name)
                                     .ScriptField("file", &ManifestBundle::file)
                                     .ScriptField("hash", &ManifestBundle::hash)
                                     .ScriptField("size", &ManifestBundle::size)
                                     .Build();
    return type;
}

// The entry's file and manifest members are not registered, so this description does not offer
// them; FileName is a member function and is therefore registered as a property.
const TypeInfo& DescribeType(std::type_identity<ManifestVersion>) {
    static const TypeInfo type = TypeBuilder<ManifestVersion>("Engine.AssetBundles.ManifestVersion")
                                     .Struct()
                                     .Constructor<>()
                                     .ScriptField("name", &ManifestVersion::name)
                                     .ScriptField("hash", &ManifestVersion::hash)
                                     .ScriptField("size", &ManifestVersion::size)
                                     .Property("FileName", &ManifestVersion::FileName)
                                     .Build();
    return type;
}

}  // namespace Platform::Bundles
