#include "lua_bridge/g_lua_env.h"

#include "lua_bridge/lua_frame_pump.h"
#include "lua_bridge/lua_natv_app_domain.h"
#include "lua_bridge/lua_ref_release_queue.h"
#include "lua_bridge/zlua_native.h"
#include "platform/tween/tween_manager.h"

namespace Framework {

// Marks a reset in progress for as long as its routine lives, so that an abandoned or failing routine
// still ends the pending state.
class GLuaEnv::PendingReset {
  public:
    PendingReset() { ++pendingResets_; }
    ~PendingReset() { --pendingResets_; }
    PendingReset(const PendingReset&) = delete;
    PendingReset& operator=(const PendingReset&) = delete;
};

Platform::Routine GLuaEnv::Initialize(ZLua::LuaModuleLoader moduleLoader) {
    if (_isInitialized) {
        co_return;
    }
    _moduleLoader = std::move(moduleLoader);
    _isInitialized = true;
    ++resetGeneration_;
    ++functionGeneration_;
    // The one backend this program links; naming it here also keeps a static link from dropping it.
    ZLua::LuaNatvAppDomain::EnsureRegistered();
    ZLua::LuaAppDomain::Initialize(_moduleLoader);
}

Platform::Routine GLuaEnv::Reset() {
    if (!_isInitialized) {
        co_return;
    }
    const PendingReset pending;
    // The scripts' tweens go with the domain: their callbacks would call into it.
    Platform::Motion::TweenManager::Instance().KillScriptTweens();
    ZLua::LuaNatvAppDomain::EnsureRegistered();
    ZLua::LuaAppDomain::Reset(_moduleLoader);
    ++resetGeneration_;
    ++functionGeneration_;
    co_await Platform::NextFrame{};
    co_await Platform::NextFrame{};
}

void GLuaEnv::ResetForNewRun() {
    ZLua::ZLuaNative::Shutdown();
    ZLua::LuaAppDomain::ResetForNewRun();
    ZLua::LuaFramePump::Unregister();
    std::vector<ZLua::LuaPendingRef> discarded;
    ZLua::LuaRefReleaseQueue::Instance().Drain(discarded);
    _moduleLoader = nullptr;
    _isInitialized = false;
    pendingResets_ = 0;
    resetGeneration_ = 0;
    functionGeneration_ = 0;
}

}  // namespace Framework
