#include "services/push_firebase_script_type.h"

#include "platform/engine/type_builder.h"

namespace Framework {

const Platform::TypeInfo& DescribeType(std::type_identity<PushFirebase>) {
    static const Platform::TypeInfo type =
        Platform::TypeBuilder<PushFirebase>("PushFirebase")
            .StaticClass()
            .StaticMethod("Initialize", [] { PushFirebase::Initialize(); })
            .StaticMethod("SubscribeToTopic",
                          [](const std::string& topic) { PushFirebase::SubscribeToTopic(topic); })
            .StaticMethod("UnsubscribeFromTopic",
                          [](const std::string& topic) { PushFirebase::UnsubscribeFromTopic(topic); })
            .Build();
    return type;
}

}  // namespace Framework
