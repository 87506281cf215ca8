/*
 * Exposes the start-up call of LoginGoogle to scripts; the call counter stays on the C++ side.
 */
#include "services/login_google_script_type.h"

#include "platform/engine/type_builder.h"

namespace Framework {

// Built on the first call and reused.
const Platform::TypeInfo& DescribeType(std::type_identity<LoginGoogle>) {
    static const Platform::TypeInfo type = Platform::TypeBuilder<LoginGoogle>("LoginGoogle")
                                               .StaticClass()
                                               .StaticMethod("Initialize", [] { LoginGoogle::Initialize(); })
                                               .Build();
    return type;
}

}  // namespace Framework
