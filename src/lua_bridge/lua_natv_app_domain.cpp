/*
 * Connects the backend registry to ZLuaNative and keeps no state of its own. Calls arrive through
 * the Runtime object that the registered factory makes, and only GetFunction adds checks before
 * forwarding.
 */
#include "lua_bridge/lua_natv_app_domain.h"

#include <memory>

#include "base/exceptions.h"
#include "lua_bridge/lua_backend_registry.h"
#include "lua_bridge/lua_delegate_type.h"
#include "lua_bridge/zlua_native.h"

namespace ZLua {

void LuaNatvAppDomain::EnsureRegistered() {
    // A backend already registered under the name (a test's stand-in) keeps its place.
    if (LuaBackendRegistry::Find(QualifiedName)) {
        return;
    }
    // Registers a factory, not an object: each call of it yields a fresh Runtime, and registering
    // alone does not touch the VM.
    LuaBackendRegistry::Register(QualifiedName, [] { return std::make_unique<Runtime>(); });
}

void LuaNatvAppDomain::Initialize(const LuaModuleLoader& moduleLoader) {
    ZLuaNative::InitializeInternal(moduleLoader);
}

void LuaNatvAppDomain::Reset(const LuaModuleLoader& moduleLoader) {
    ZLuaNative::ResetInternal(moduleLoader);
}

std::any LuaNatvAppDomain::GetFunction(const LuaDelegateType* delegateType, const std::string& luaModule,
                                       const std::string& luaMethodName) {
    // The null check comes first because the next check and the final call both dereference the
    // pointer.
    if (delegateType == nullptr) {
        throw System::ArgumentNullException("Value cannot be null. (Parameter 'delegateType')");
    }
    if (!delegateType->IsDelegate()) {
        throw System::ArgumentException("Type '" + delegateType->FullName() +
                                        "' is not a MulticastDelegate. (Parameter 'delegateType')");
    }
    return ZLuaNative::GetFunctionInternal(*delegateType, luaModule, luaMethodName);
}

void LuaNatvAppDomain::ProcessPendingRefReleases() {
    ZLuaNative::ProcessPendingRefReleases();
}

}  // namespace ZLua
