// Base of the shell's component singletons. The instance is found among the loaded scene objects or
// created on first use under the persistent scene object "Boot"; it survives scene loads. Main thread only.
#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/type_info.h"

namespace Framework {

template <typename T>
class MonoSingleton : public Platform::MonoBehaviour {
  public:
    static T* Instance() {
        if (mInstance != nullptr) {
            return mInstance;
        }
        if (T* found = Platform::GameObject::FindObjectOfType<T>()) {
            mInstance = found;
            return mInstance;
        }
        Platform::GameObject* boot = Platform::GameObject::Find("Boot");
        if (boot == nullptr) {
            boot = Platform::GameObject::Create("Boot");
            Platform::Object::DontDestroyOnLoad(boot);
        }
        Platform::GameObject* go = Platform::GameObject::Create(TypeName());
        T* created = go->AddComponent<T>();  // its Awake registers it
        if (mInstance == nullptr) {
            mInstance = created;
        }
        go->SetParent(boot);
        Platform::Object::DontDestroyOnLoad(go);
        return mInstance;
    }
    static bool HasInstance() { return mInstance != nullptr; }

    // Does nothing: calling it through Instance() creates the singleton.
    void Startup() {}

    void DestroySelf() {
        Dispose();
        if (mInstance == this) {
            mInstance = nullptr;
        }
        Platform::Object::Destroy(GetGameObject());
    }

    virtual void Init() {}
    virtual void Dispose() {}

  protected:
    void Awake() final {
        if (mInstance == nullptr) {
            mInstance = static_cast<T*>(this);
        }
        Platform::Object::DontDestroyOnLoad(GetGameObject());
        Init();
    }

    void OnDestroy() final {
        if (mInstance == this) {
            Dispose();
            mInstance = nullptr;
        }
    }

  private:
    // The scene object is named after the described type, without its namespace.
    static std::string TypeName() {
        const std::string& full = T::StaticType().fullName;
        const size_t dot = full.rfind('.');
        return dot == std::string::npos ? full : full.substr(dot + 1);
    }

    static inline T* mInstance = nullptr;
};

}  // namespace Framework
