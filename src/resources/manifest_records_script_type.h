// How the manifest's records cross to scripts: a bundle entry (what TryGetBundle finds) and a manifest
// version entry (what the versions registry stores), each as a copy with its fields.
#pragma once

#include <type_traits>

#include "platform/bundles/manifest.h"
#include "platform/bundles/manifest_version.h"
#include "platform/engine/type_builder.h"

namespace Platform::Bundles {

const TypeInfo& DescribeType(std::type_identity<ManifestBundle>);
const TypeInfo& DescribeType(std::type_identity<ManifestVersion>);

}  // namespace Platform::Bundles
