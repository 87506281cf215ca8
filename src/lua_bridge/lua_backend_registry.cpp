/*
 * Maps qualified names to runtime factories behind one mutex; both are function-local statics
 * built on first use, so registering from another file's static initializer works.
 */
#include "lua_bridge/lua_backend_registry.h"

namespace ZLua {

std::mutex& LuaBackendRegistry::Mutex() {
    static std::mutex mutex;
    return mutex;
}

std::map<std::string, LuaBackendRegistry::RuntimeFactory>& LuaBackendRegistry::Backends() {
    static std::map<std::string, RuntimeFactory> backends;
    return backends;
}

void LuaBackendRegistry::Register(const std::string& qualifiedName, RuntimeFactory factory) {
    std::lock_guard lock(Mutex());
    // A second registration under the same name replaces the first.
    Backends()[qualifiedName] = std::move(factory);
}

void LuaBackendRegistry::Unregister(const std::string& qualifiedName) {
    std::lock_guard lock(Mutex());
    Backends().erase(qualifiedName);
}

std::optional<LuaBackendRegistry::RuntimeFactory> LuaBackendRegistry::Find(const std::string& qualifiedName) {
    std::lock_guard lock(Mutex());
    const auto found = Backends().find(qualifiedName);
    if (found == Backends().end()) {
        return std::nullopt;
    }
    // Returned by copy, so the caller can run it without holding the lock.
    return found->second;
}

}  // namespace ZLua
