/*
 * Builds the script description of ResDownloadRequest. Plain members are bound directly, while the
 * two event accessors take a raw value that ListenerOf turns into a callable before the request
 * sees it. Build then corrects the declared parameter type of those accessors, and DescribeType
 * keeps the finished description for later calls.
 */
#include "update/res_download_request_script_type.h"

#include <functional>
#include <memory>
#include <variant>

#include "platform/engine/type_builder.h"

namespace Framework {
namespace {

using Listener = ResDownloadRequest::Listener;

// The listener arrives as the host callable itself, so that removing the function a script added finds it.
Listener ListenerOf(const Platform::Value& value) {
    // An empty value becomes a null listener, which both AddRequestFinished and
    // RemoveRequestFinished ignore, so passing nothing is no error. A value that is neither empty
    // nor a callable is reported as a mismatch.
    if (std::holds_alternative<std::monostate>(value)) {
        return nullptr;
    }
    if (const auto* callable = std::get_if<std::shared_ptr<Platform::Callable>>(&value)) {
        return *callable;
    }
    Platform::ThrowValueMismatch("a callable", value);
}

Platform::TypeInfo Build() {
    // The event's accessors under the names its add and remove methods have.
    Platform::TypeInfo type = Platform::TypeBuilder<ResDownloadRequest>("Framework.ResDownloadRequest")
                                  .Property("isDone", &ResDownloadRequest::isDone)
                                  .Property("progress", &ResDownloadRequest::progress)
                                  .Method("Success", &ResDownloadRequest::Success)
                                  .Method("Dispose", &ResDownloadRequest::Dispose)
                                  .Method("SetIsCopyFromCache", &ResDownloadRequest::SetIsCopyFromCache)
                                  .Method("add_RequestFinished",
                                          [](ResDownloadRequest& self, Platform::Value listener) {
                                              // Wrapping the value in a std::function here would
                                              // hide the callable whose target
                                              // RemoveRequestFinished compares through SameTarget.
                                              self.AddRequestFinished(ListenerOf(listener));
                                          })
                                  .Method("remove_RequestFinished",
                                          [](ResDownloadRequest& self, Platform::Value listener) {
                                              self.RemoveRequestFinished(ListenerOf(listener));
                                          })
                                  .Build();
    // Declared as the no-argument callback, so that scripts pass plain functions.
    const Platform::FieldType listenerType = Platform::ValueTraits<std::function<void()>>::Type();
    // The accessors take a Platform::Value in C++, so the type scripts should see has to be
    // written in after the builder has finished. The names must match those registered above, or
    // the parameter keeps the type it was built with.
    for (Platform::MethodInfo& method : type.methods) {
        if (method.name == "add_RequestFinished" || method.name == "remove_RequestFinished") {
            method.params.at(0).type = listenerType;
        }
    }
    return type;
}

}  // namespace

const Platform::TypeInfo& DescribeType(std::type_identity<ResDownloadRequest>) {
    static const Platform::TypeInfo type = Build();
    return type;
}

}  // namespace Framework
