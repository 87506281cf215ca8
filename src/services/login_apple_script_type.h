// What scripts see of LoginApple: the static class "LoginApple" of the global namespace: the sign-in,
// the logged-in flag and the per-frame pump.
#pragma once

#include <type_traits>

#include "platform/engine/type_info.h"
#include "services/login_apple.h"

namespace Framework {

const Platform::TypeInfo& DescribeType(std::type_identity<LoginApple>);

}  // namespace Framework
