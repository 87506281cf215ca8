// What scripts see of VersionManager: the static class "Framework.VersionManager" with the app and
// resource versions, the review switch and the version operations.
#pragma once

#include <type_traits>

#include "boot/version_manager.h"
#include "platform/engine/type_info.h"

namespace Framework {

const Platform::TypeInfo& DescribeType(std::type_identity<VersionManager>);

}  // namespace Framework
