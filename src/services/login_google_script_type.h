// What scripts see of LoginGoogle: the static class "LoginGoogle" of the global namespace: the sign-in
// and the logged-in flag.
#pragma once

#include <type_traits>

#include "platform/engine/type_info.h"
#include "services/login_google.h"

namespace Framework {

const Platform::TypeInfo& DescribeType(std::type_identity<LoginGoogle>);

}  // namespace Framework
