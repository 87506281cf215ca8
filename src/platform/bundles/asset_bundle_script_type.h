// What scripts see of a loaded bundle: "Engine.AssetBundles.AssetBundle", its name, whether it is still
// open and whether it holds a path. Assets are loaded through the resource manager, never from the bundle
// itself, so that every load is counted by a request.
#pragma once

#include <type_traits>

#include "platform/bundles/asset_bundle.h"
#include "platform/engine/type_info.h"

namespace Platform::Bundles {

const TypeInfo& DescribeType(std::type_identity<AssetBundle>);

}  // namespace Platform::Bundles
