#include "lua_bridge/lua_main_thread.h"

#include "base/exceptions.h"

namespace ZLua {

// Static initialisation runs on the thread that starts the process, before any scene exists, so the
// bridge has a main thread even when the application never captures one itself.
std::atomic<std::thread::id> LuaMainThread::s_mainThreadId{std::this_thread::get_id()};

void LuaMainThread::CaptureMainThread() {
    s_mainThreadId.store(std::this_thread::get_id(), std::memory_order_release);
}

bool LuaMainThread::IsMainThread() {
    return std::this_thread::get_id() == s_mainThreadId.load(std::memory_order_acquire);
}

void LuaMainThread::EnsureMainThread() {
    if (!IsMainThread()) {
        throw System::InvalidOperationException("ZLua can only be called from the main thread.");
    }
}

}  // namespace ZLua
