/*
 * Owns the single script domain and swaps it on reset. Initialization, reset and shutdown change
 * s_domain on the main thread, and the other main-thread operations reach it through Domain(),
 * which throws when it is absent. References to script functions go the other way: they are queued
 * with their domain's id and released in batches by ProcessPendingRefReleases.
 */
#include "lua_bridge/zlua_native.h"

#include <limits>
#include <vector>

#include "base/exceptions.h"
#include "lua_bridge/lua_delegate_type.h"
#include "lua_bridge/lua_main_thread.h"
#include "lua_bridge/lua_method.h"
#include "lua_bridge/lua_ref_release_queue.h"

namespace ZLua {
namespace {

constexpr const char* NotInitialized = "ZLua is not initialized. Call LuaAppDomain.Initialize first.";

}  // namespace

// Checks the thread before reading s_domain, which no lock guards.
LuaDomain& ZLuaNative::Domain() {
    LuaMainThread::EnsureMainThread();
    if (!s_domain) {
        throw System::InvalidOperationException(NotInitialized);
    }
    return *s_domain;
}

// Ids count up and carry on across resets and shutdowns. The largest value is refused rather than
// handed out, so the increment cannot overflow.
intptr_t ZLuaNative::TakeDomainId() {
    if (s_nextDomainId == std::numeric_limits<intptr_t>::max()) {
        throw System::InvalidOperationException("ZLua domain identity space exhausted.");
    }
    return s_nextDomainId++;
}

void ZLuaNative::InitializeInternal(LuaModuleLoader moduleLoader) {
    LuaMainThread::EnsureMainThread();
    if (s_domain) {
        throw System::InvalidOperationException(
            "ZLua is already initialized. Call LuaAppDomain.Reset to rebuild the Lua domain.");
    }
    s_domain = std::make_unique<LuaDomain>(TakeDomainId(), std::move(moduleLoader));
}

void ZLuaNative::ResetInternal(LuaModuleLoader moduleLoader) {
    LuaDomain& current = Domain();
    if (current.InCall()) {
        throw System::InvalidOperationException(
            "ZLua domain cannot be reset while a script function is running.");
    }
    // Taken while the old domain is still in place: if the ids have run out, this throws and the
    // current domain stays usable.
    const intptr_t id = TakeDomainId();
    // Detached before it closes: finalizers that run during the close find no domain to call into.
    std::unique_ptr<LuaDomain> old = std::move(s_domain);
    old.reset();
    // Runs after the old domain is gone; if construction throws, s_domain stays empty and
    // InitializeInternal can be called again.
    s_domain = std::make_unique<LuaDomain>(id, std::move(moduleLoader));
}

void ZLuaNative::ProcessPendingRefReleases() {
    LuaDomain& domain = Domain();
    // Reused between frames, so that a frame with releases allocates nothing once the capacity is there.
    static std::vector<LuaPendingRef> batch;
    LuaRefReleaseQueue::Instance().Drain(batch);
    domain.ReleaseReferences(batch);
    batch.clear();
}

std::any ZLuaNative::GetFunctionInternal(const LuaDelegateType& delegateType, const std::string& luaModule,
                                         const std::string& luaMethodName, LuaStaleCallPolicy stalePolicy) {
    LuaDomain& domain = Domain();
    const int ref = domain.ReferenceFunction(luaModule, luaMethodName);
    // A negative reference means no such function, reported as an empty value rather than an
    // exception.
    if (ref < 0) {
        return {};
    }
    std::shared_ptr<LuaMethod> method;
    try {
        method = std::make_shared<LuaMethod>(LuaMethod::Key{}, domain.Id(), ref,
                                             luaModule + "." + luaMethodName, stalePolicy);
    } catch (...) {
        AddPendingRef(domain.Id(), ref);  // no handle owns the reference yet
        throw;
    }
    return delegateType.Bind(std::move(method));
}

void ZLuaNative::AddPendingRef(intptr_t domainId, int refIndex) {
    LuaRefReleaseQueue::Instance().Add(domainId, refIndex);
}

// Harmless without a domain, since resetting an empty pointer does nothing.
void ZLuaNative::Shutdown() {
    LuaMainThread::EnsureMainThread();
    std::unique_ptr<LuaDomain> old = std::move(s_domain);
    old.reset();
}

}  // namespace ZLua

extern "C" int32_t zlua_register_modules() {
    // Tested first so that Domain() does not throw its thread or missing-domain exception through
    // the C interface.
    if (!ZLua::LuaMainThread::IsMainThread() || !ZLua::ZLuaNative::HasDomain()) {
        return 1;
    }
    return ZLua::ZLuaNative::Domain().RegisterNativeModules() ? 0 : 2;
}
