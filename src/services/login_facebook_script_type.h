// What scripts see of LoginFacebook: the static class "LoginFacebook" of the global namespace (its start-up
// call).
#pragma once

#include <type_traits>

#include "platform/engine/type_info.h"
#include "services/login_facebook.h"

namespace Framework {

const Platform::TypeInfo& DescribeType(std::type_identity<LoginFacebook>);

}  // namespace Framework
