// What scripts see of a bundle file load outside the request registry: "Engine.AssetBundles.
// AssetBundleLoad", a LoadOperation with the file, the data offset and the bundle once loaded.
#pragma once

#include <type_traits>

#include "platform/bundles/asset_bundle_load.h"
#include "platform/engine/type_info.h"

namespace Platform::Bundles {

const TypeInfo& DescribeType(std::type_identity<AssetBundleLoad>);

}  // namespace Platform::Bundles
