/*
 * Builds, on the first call, the script type of a bundle from two properties and one path lookup;
 * nothing in it loads or unloads.
 */
#include "platform/bundles/asset_bundle_script_type.h"

#include <string>

#include "platform/engine/type_builder.h"

namespace Platform::Bundles {

const TypeInfo& DescribeType(std::type_identity<AssetBundle>) {
    static const TypeInfo type =
        TypeBuilder<AssetBundle>("Engine.AssetBundles.AssetBundle")
            .Property("name", &AssetBundle::Name)
            .Property("isUnloaded", &AssetBundle::IsUnloaded)
            .Method("Contains",
                    [](const AssetBundle& bundle, const std::string& path) { return bundle.Contains(path); })
            .Build();
    return type;
}

}  // namespace Platform::Bundles
