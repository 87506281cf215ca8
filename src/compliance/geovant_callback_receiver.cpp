/*
 * Turns each profiling or HTML5 answer, native or simulated, into one GeovantResult and raises it
 * on the list GeovantManager keeps for that operation. Both kinds go through Dispatch, while a
 * permission answer goes to a stored callback instead. The static _instance, set by EnsureExists
 * or Awake and cleared by OnDestroy, keeps one receiver registered at a time.
 */
#include "compliance/geovant_callback_receiver.h"

#include <memory>

#include <fmt/format.h>

#include "compliance/geovant_listener_list.h"
#include "compliance/geovant_manager.h"
#include "platform/engine/debug.h"
#include "platform/engine/game_object.h"
#include "platform/engine/type_builder.h"

namespace Geovant {

// Native messages name their target method, so the names registered here are part of the contract
// with the bridge.
const Platform::TypeInfo& GeovantCallbackReceiver::StaticType() {
    static const Platform::TypeInfo type =
        Platform::TypeBuilder<GeovantCallbackReceiver>("Geovant.GeovantCallbackReceiver")
            .Base<Platform::MonoBehaviour>()
            .Method(ProfileMethod, &GeovantCallbackReceiver::OnProfileComplete)
            .Method(Html5Method, &GeovantCallbackReceiver::OnHtml5LocationComplete)
            .Method(PermissionMethod, &GeovantCallbackReceiver::OnLocationPermissionResult)
            .Build();
    return type;
}

const Platform::TypeInfo& GeovantCallbackReceiver::GetTypeInfo() const {
    return StaticType();
}

GeovantCallbackReceiver* GeovantCallbackReceiver::EnsureExists() {
    if (_instance != nullptr) {
        return _instance;
    }
    Platform::GameObject* go = Platform::GameObject::Create(ObjectName);
    Platform::Object::DontDestroyOnLoad(go);
    GeovantCallbackReceiver* receiver = go->AddComponent<GeovantCallbackReceiver>();
    // Set here as well as in Awake, so the pointer is right whether or not AddComponent has
    // already run Awake.
    _instance = receiver;
    return receiver;
}

void GeovantCallbackReceiver::Awake() {
    if (_instance == nullptr) {
        _instance = this;
    }
}

void GeovantCallbackReceiver::OnDestroy() {
    // Destroying a second receiver must not unregister the first; once the registered one goes,
    // the next EnsureExists creates another.
    if (_instance == this) {
        _instance = nullptr;
    }
}

// The payload is written to JSON and read back by Dispatch, so a simulated answer takes the same
// path as a native one.
void GeovantCallbackReceiver::Invoke(const std::string& method, const GeovantCallbackJson& payload) {
    Dispatch(method == ProfileMethod ? GeovantManager::OnProfileComplete()
                                     : GeovantManager::OnHtml5LocationComplete(),
             payload.ToJson());
}

void GeovantCallbackReceiver::OnProfileComplete(const std::string& json) {
    Dispatch(GeovantManager::OnProfileComplete(), json);
}

void GeovantCallbackReceiver::OnHtml5LocationComplete(const std::string& json) {
    Dispatch(GeovantManager::OnHtml5LocationComplete(), json);
}

void GeovantCallbackReceiver::OnLocationPermissionResult(const std::string& granted) {
    const std::function<void(bool)> callback = GeovantManager::TakeIosPermissionCallback();
    if (callback) {
        // Exactly "1" means granted; a text such as "true" answers false.
        callback(granted == "1");
    }
}

void GeovantCallbackReceiver::Dispatch(GeovantListenerList& listeners, const std::string& json) {
    GeovantCallbackRead read = GeovantCallbackJson::Read(json);
    if (read.error == GeovantCallbackReadError::Malformed) {
        Platform::Debug::LogError(fmt::format("[Geovant] 回调 JSON 解析失败: {}\n{}", json, read.reason));
    }
    GeovantCallbackJson callback = read.value.value_or(GeovantCallbackJson{});
    // Listeners get a result even when no object was read. Empty text, for example, logs nothing,
    // gets "ParseError" here and, since the status table lacks that text, ends as Error.
    if (!read.value) {
        callback.nativeStatus = "ParseError";
    }
    auto result = std::make_shared<GeovantResult>();
    result->sessionId = callback.sessionId;
    result->nativeStatus = callback.nativeStatus;
    result->message = callback.message;
    result->status = GeovantResult::FromNativeStatus(callback.nativeStatus);
    listeners.Invoke(result);
}

}  // namespace Geovant
