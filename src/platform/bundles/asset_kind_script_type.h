// What scripts see of the asset kinds: the enumeration "Engine.AssetBundles.AssetKind", the kind filter
// that the resource manager's loads take.
#pragma once

#include <type_traits>

#include "platform/bundles/bundle_format.h"
#include "platform/engine/type_info.h"

namespace Platform::Bundles {

const TypeInfo& DescribeType(std::type_identity<AssetKind>);

}  // namespace Platform::Bundles
