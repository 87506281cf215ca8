/*
 * Describes the asset kinds to scripts as an enumeration whose values are cast from the C++
 * enumerators, so both sides use the same numbers.
 */
#include "platform/bundles/asset_kind_script_type.h"

#include "platform/engine/type_builder.h"

namespace Platform::Bundles {

const TypeInfo& DescribeType(std::type_identity<AssetKind>) {
    // Built on the first call; later calls return the same object.
    static const TypeInfo type = DescribeEnum<AssetKind>(
        "Engine.AssetBundles.AssetKind", {{"Text", static_cast<int64_t>(AssetKind::Text)},
                                          {"Template", static_cast<int64_t>(AssetKind::Template)},
                                          {"Picture", static_cast<int64_t>(AssetKind::Picture)},
                                          {"Any", static_cast<int64_t>(AssetKind::Any)}});
    return type;
}

}  // namespace Platform::Bundles
