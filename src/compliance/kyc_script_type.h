// What scripts see of the identity token: the static class "Kyc" with GenerateToken(userId), which gives
// the token text (a script that must not fail calls it through pcall: a missing key raises).
#pragma once

#include <type_traits>

#include "compliance/kyc.h"
#include "platform/engine/type_info.h"

namespace Framework {

const Platform::TypeInfo& DescribeType(std::type_identity<Kyc>);

}  // namespace Framework
