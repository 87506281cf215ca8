// The runtime contract between the script domain facade and its backend: building and rebuilding the
// domain, releasing queued script references, and binding script functions as host callables.
#pragma once

#include <any>
#include <string>

#include "lua_bridge/lua_module_source.h"

namespace ZLua {

class LuaDelegateType;

class ILuaRuntime {
  public:
    virtual ~ILuaRuntime() = default;

    virtual void Initialize(const LuaModuleLoader& moduleLoader) = 0;
    virtual void Reset(const LuaModuleLoader& moduleLoader) = 0;
    virtual void ProcessPendingRefReleases() = 0;
    // A callable of `delegateType` (held in the std::any) bound to the script function, or an empty value.
    virtual std::any GetFunction(const LuaDelegateType* delegateType, const std::string& luaModule,
                                 const std::string& luaMethodName) = 0;
};

}  // namespace ZLua
