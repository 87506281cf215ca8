/*
 * Exposes the start-up call of LoginApple to scripts; the call counter stays on the C++ side.
 */
#include "services/login_apple_script_type.h"

#include "platform/engine/type_builder.h"

namespace Framework {

// Built on the first call and reused.
const Platform::TypeInfo& DescribeType(std::type_identity<LoginApple>) {
    static const Platform::TypeInfo type = Platform::TypeBuilder<LoginApple>("LoginApple")
                                               .StaticClass()
                                               .StaticMethod("Initialize", [] { LoginApple::Initialize(); })
                                               .Build();
    return type;
}

}  // namespace Framework
