// What scripts see of an asset request: "Engine.AssetBundles.AssetRequest", a LoadOperation with the
// loaded asset (or all assets at its path), its reference count and resident flag, and its release.
#pragma once

#include <type_traits>

#include "platform/bundles/asset_request.h"
#include "platform/engine/type_info.h"

namespace Platform::Bundles {

const TypeInfo& DescribeType(std::type_identity<AssetRequest>);

}  // namespace Platform::Bundles
