/*
 * Exposes the start-up call of PushFirebase to scripts; the call counter stays on the C++ side.
 */
#include "services/push_firebase_script_type.h"

#include "platform/engine/type_builder.h"

namespace Framework {

// Built on the first call and reused.
const Platform::TypeInfo& DescribeType(std::type_identity<PushFirebase>) {
    static const Platform::TypeInfo type = Platform::TypeBuilder<PushFirebase>("PushFirebase")
                                               .StaticClass()
                                               .StaticMethod("Initialize", [] { PushFirebase::Initialize(); })
                                               .Build();
    return type;
}

}  // namespace Framework
