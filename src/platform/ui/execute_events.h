// Delivers one kind of pointer event to the handlers of an object: every enabled component on it that
// implements the handler interface, in component order. A handler's exception is logged and the next
// handler still runs, so one faulty screen cannot stop input. Main thread only.
#pragma once

#include <exception>

#include "platform/engine/component.h"
#include "platform/engine/debug.h"
#include "platform/engine/game_object.h"

namespace Platform::UI {

class ExecuteEvents {
  public:
    ExecuteEvents() = delete;

    template <typename Handler>
    static bool CanHandle(const GameObject* go) {
        if (go == nullptr || !go->ActiveInHierarchy()) {
            return false;
        }
        for (const auto& component : go->Components()) {
            if (Enabled(component.get()) && dynamic_cast<Handler*>(component.get()) != nullptr) {
                return true;
            }
        }
        return false;
    }

    // `go` or the nearest object above it with a handler; null when none has one.
    template <typename Handler>
    static GameObject* GetEventHandler(GameObject* go) {
        for (; go != nullptr; go = go->Parent()) {
            if (CanHandle<Handler>(go)) {
                return go;
            }
        }
        return nullptr;
    }

    // Calls `call(handler)` on every handler of `go`; true when there was one.
    template <typename Handler, typename Call>
    static bool Execute(GameObject* go, Call&& call) {
        if (go == nullptr || !go->ActiveInHierarchy()) {
            return false;
        }
        bool handled = false;
        // By index: a handler may add components.
        for (size_t i = 0; i < go->Components().size(); ++i) {
            Component* component = go->Components()[i].get();
            auto* handler = dynamic_cast<Handler*>(component);
            if (handler == nullptr || !Enabled(component)) {
                continue;
            }
            handled = true;
            try {
                call(*handler);
            } catch (const std::exception& e) {
                Debug::LogException(e);
            }
        }
        return handled;
    }

    // Delivers to the nearest object at or above `go` that has a handler; returns that object.
    template <typename Handler, typename Call>
    static GameObject* ExecuteHierarchy(GameObject* go, Call&& call) {
        GameObject* target = GetEventHandler<Handler>(go);
        if (target != nullptr) {
            Execute<Handler>(target, call);
        }
        return target;
    }

  private:
    static bool Enabled(const Component* component) {
        const auto* behaviour = dynamic_cast<const Behaviour*>(component);
        return behaviour == nullptr ? !component->IsDestroyed() : behaviour->IsActiveAndEnabled();
    }
};

}  // namespace Platform::UI
