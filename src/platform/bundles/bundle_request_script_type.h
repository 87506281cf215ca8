// What scripts see of a bundle request: "Engine.AssetBundles.BundleRequest", a LoadOperation with the
// bundle's manifest entry, the loaded bundle, its dependencies' requests and its reference count.
#pragma once

#include <type_traits>

#include "platform/bundles/bundle_request.h"
#include "platform/engine/type_info.h"

namespace Platform::Bundles {

const TypeInfo& DescribeType(std::type_identity<BundleRequest>);

}  // namespace Platform::Bundles
