// What scripts see of ZubDeepLink: the static class "ZubDeepLink" of the global namespace and its link
// event "ZubDeepLink.UrlEvent".
#pragma once

#include <type_traits>

#include "platform/engine/type_info.h"
#include "services/zub_deep_link.h"

namespace Framework {

const Platform::TypeInfo& DescribeType(std::type_identity<ZubDeepLink::UrlEvent>);
const Platform::TypeInfo& DescribeType(std::type_identity<ZubDeepLink>);

}  // namespace Framework
