// The script domain's backends by qualified name. A backend registers the factory of its runtime when it
// is linked into the program; the domain facade finds it by name at first use, so the facade itself never
// names a backend class.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "lua_bridge/i_lua_runtime.h"

namespace ZLua {

class LuaBackendRegistry {
  public:
    using RuntimeFactory = std::function<std::unique_ptr<ILuaRuntime>()>;

    LuaBackendRegistry() = delete;

    // An empty factory registers a backend that has no runtime (which the facade refuses).
    static void Register(const std::string& qualifiedName, RuntimeFactory factory);
    static void Unregister(const std::string& qualifiedName);
    // Nothing when no backend has that name; otherwise its factory, which may be empty.
    static std::optional<RuntimeFactory> Find(const std::string& qualifiedName);

  private:
    static std::mutex& Mutex();
    static std::map<std::string, RuntimeFactory>& Backends();
};

}  // namespace ZLua
