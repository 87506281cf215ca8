/*
 * Exposes the start-up call of LoginFacebook to scripts, without the counter.
 */
#include "services/login_facebook_script_type.h"

#include "platform/engine/type_builder.h"

namespace Framework {

// The local static is built once, on the first call.
const Platform::TypeInfo& DescribeType(std::type_identity<LoginFacebook>) {
    static const Platform::TypeInfo type =
        Platform::TypeBuilder<LoginFacebook>("LoginFacebook")
            .StaticClass()
            .StaticMethod("Initialize", [] { LoginFacebook::Initialize(); })
            .Build();
    return type;
}

}  // namespace Framework
