#include "platform/bundles/asset_script_type.h"

#include <cstdint>
#include <string>
#include <vector>

#include "platform/bundles/asset_kind_script_type.h"
#include "platform/engine/type_builder.h"

namespace Platform::Bundles {

// Text and bytes are copied on every read: a script keeps a Lua string, never a view into an asset that
// an unload may empty underneath it.
const TypeInfo& DescribeType(std::type_identity<Asset>) {
    static const TypeInfo type =
        TypeBuilder<Asset>("Engine.AssetBundles.Asset")
            .Property("name", [](const Asset& asset) { return std::string(asset.Name()); })
            .Property("path", &Asset::Path)
            .Property("kind", &Asset::Kind)
            .Property("text", [](const Asset& asset) { return std::string(asset.Text()); })
            .Property("bytes",
                      [](const Asset& asset) {
                          const auto bytes = asset.Bytes();
                          return std::vector<uint8_t>(bytes.begin(), bytes.end());
                      })
            .Property("isUnloaded", &Asset::IsUnloaded)
            .ToString([](const Asset& asset) { return asset.Path() + " (Engine.AssetBundles.Asset)"; })
            .Build();
    return type;
}

}  // namespace Platform::Bundles
