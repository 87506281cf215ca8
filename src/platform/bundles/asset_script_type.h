// What scripts see of a loaded asset: "Engine.AssetBundles.Asset", its path, kind, text and bytes, and
// whether it has been unloaded (its text and bytes then read as empty).
#pragma once

#include <type_traits>

#include "platform/bundles/asset.h"
#include "platform/engine/type_info.h"

namespace Platform::Bundles {

const TypeInfo& DescribeType(std::type_identity<Asset>);

}  // namespace Platform::Bundles
