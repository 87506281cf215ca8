// What scripts see of LoginFacebook: the static class "LoginFacebook" and the app-link listener lists it
// hands out.
#pragma once

#include <type_traits>

#include "platform/engine/type_info.h"
#include "services/login_facebook.h"

namespace Framework {

const Platform::TypeInfo& DescribeType(std::type_identity<AppLinkEvent>);
const Platform::TypeInfo& DescribeType(std::type_identity<LoginFacebook>);

}  // namespace Framework
