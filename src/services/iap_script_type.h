// What scripts see of Iap: the class "Iap" of the global namespace, reached through Iap.Instance.
#pragma once

#include <type_traits>

#include "platform/engine/type_info.h"
#include "services/iap.h"

namespace Framework {

const Platform::TypeInfo& DescribeType(std::type_identity<Iap>);

}  // namespace Framework
