#include "lua_bridge/lua_method.h"

#include <fmt/format.h>

#include "base/exceptions.h"
#include "lua_bridge/binding/binding_messages.h"
#include "platform/engine/debug.h"

namespace ZLua {

LuaMethod::LuaMethod(Key, intptr_t domainId, int refIndex, std::string name, LuaStaleCallPolicy stalePolicy)
    : _domainId(domainId), _refIndex(refIndex), name_(std::move(name)), stalePolicy_(stalePolicy) {}

LuaMethod::~LuaMethod() {
    try {
        Dispose();
    } catch (...) {
        // Out of memory while queueing: the reference stays until its domain is rebuilt.
    }
}

void LuaMethod::Dispose() {
    if (_disposed.exchange(true, std::memory_order_acq_rel)) {
        return;
    }
    ZLuaNative::AddPendingRef(_domainId, _refIndex);
}

bool LuaMethod::CheckCallable(const LuaDomain& domain) const {
    if (domain.Id() != _domainId) {
        if (stalePolicy_ == LuaStaleCallPolicy::Skip) {
            Platform::Debug::LogWarning(
                fmt::format("[ZLua] stale delegate after domain Reset, skipped: {}", name_));
            return false;
        }
        throw System::InvalidOperationException(BindingMessages::DomainWasReset);
    }
    if (IsDisposed()) {
        // Its reference may already belong to another function of the domain.
        throw System::InvalidOperationException(fmt::format("ZLua: the handle of '{}' was disposed.", name_));
    }
    return true;
}

}  // namespace ZLua
