// The iOS notification authorization status for the scripts; on this platform (standing for Android) it is
// always -1.
#pragma once

#include <type_traits>

#include "platform/engine/type_info.h"

namespace Framework {

class iOSNotificationStatus {
  public:
    static int GetAuthorizationStatus() { return -1; }
};

const Platform::TypeInfo& DescribeType(std::type_identity<iOSNotificationStatus>);

}  // namespace Framework
