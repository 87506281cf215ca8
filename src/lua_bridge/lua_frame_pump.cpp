/*
 * Ties the pump to one engine through two statics that are set and cleared as a pair, and runs the
 * bridge's upkeep from component callbacks. Registration creates the object, enabling starts the
 * end-of-frame loop, and both upkeep steps log standard exceptions rather than pass them on.
 */
#include "lua_bridge/lua_frame_pump.h"

#include <exception>

#include "lua_bridge/lua_app_domain.h"
#include "platform/engine/debug.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace ZLua {

LuaFramePump* LuaFramePump::Instance() {
    // Only engine pointers are compared, so a pump left from a replaced engine is forgotten
    // without being dereferenced.
    if (_instance != nullptr && s_engine != Platform::Engine::CurrentOrNull()) {
        _instance = nullptr;
        s_engine = nullptr;
    }
    return _instance;
}

void LuaFramePump::EnsureRegistered() {
    if (Instance() != nullptr || Platform::Engine::CurrentOrNull() == nullptr) {
        return;
    }
    // The engine has no hidden objects; the bracketed name keeps the pump apart from the game's objects.
    Platform::GameObject* go = Platform::GameObject::Create(ObjectName);
    Platform::Object::DontDestroyOnLoad(go);
    go->SetHostOnly();
    // Without this, the next Instance() would see a mismatch and drop the new pump.
    s_engine = Platform::Engine::CurrentOrNull();
    _instance = go->AddComponent<LuaFramePump>();
}

void LuaFramePump::Unregister() {
    LuaFramePump* pump = Instance();
    if (pump == nullptr) {
        return;
    }
    // Cleared before Destroy, so Instance() returns null at once and OnDestroy finds nothing to
    // clear.
    _instance = nullptr;
    s_engine = nullptr;
    Platform::Object::Destroy(pump->GetGameObject());
}

void LuaFramePump::OnEnable() {
    if (!_endOfFrameRoutine.IsRunning()) {
        _endOfFrameRoutine = RunRoutine(EndOfFrameLoop());
    }
}

void LuaFramePump::OnDisable() {
    StopRoutine(_endOfFrameRoutine);
    _endOfFrameRoutine = {};
}

void LuaFramePump::OnDestroy() {
    // A pump that is no longer registered must not clear its successor's entry.
    if (_instance == this) {
        _instance = nullptr;
        s_engine = nullptr;
    }
}

void LuaFramePump::LateUpdate() {
    try {
        LuaAppDomain::ProcessPendingRefReleases();
    } catch (const std::exception& e) {
        Platform::Debug::LogException(e);
    }
}

Platform::Routine LuaFramePump::EndOfFrameLoop() {
    for (;;) {
        co_await endOfFrame_;
        // A failed rebuild is logged; the pump must live on for the next request.
        try {
            LuaAppDomain::FlushPendingReset();
        } catch (const std::exception& e) {
            Platform::Debug::LogException(e);
        }
    }
}

}  // namespace ZLua
