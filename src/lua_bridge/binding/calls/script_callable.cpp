/*
 * Turns a Lua function into a host callback and runs it. Make anchors the function in the registry
 * and hands that reference to a ScriptCallable, whose destructor queues it for release. Invoke
 * checks thread, domain and argument count, then enters Trampoline through a protected call, so
 * that pushing arguments and reading the result may raise Lua errors. The two share a Call record,
 * whose flags tell Invoke which host exception to throw. The domain identity taken in Make decides
 * later whether the callable may still run.
 */
#include "lua_bridge/binding/calls/script_callable.h"

#include <fmt/format.h>

#include "base/exceptions.h"
#include "lua_bridge/binding/binding_domain.h"
#include "lua_bridge/binding/binding_entry.h"
#include "lua_bridge/binding/binding_messages.h"
#include "lua_bridge/binding/refusal.h"
#include "lua_bridge/binding/values/value_crossing.h"
#include "lua_bridge/lua_domain.h"
#include "lua_bridge/lua_main_thread.h"
#include "lua_bridge/lua_marshal_type.h"
#include "lua_bridge/zlua_exceptions.h"
#include "lua_bridge/zlua_native.h"

namespace ZLua {
namespace {

// Stands in where a signature gives no type. It is static because callers keep the reference
// beyond the call.
const Platform::FieldType& AnyType() {
    static const Platform::FieldType type{Platform::FieldKind::Any};
    return type;
}

// The identity of the live domain when `L` belongs to it. A state the native binding did not build (a bare
// state) has no domain and cannot make callables.
bool LiveDomainOf(lua_State* L, intptr_t& id) noexcept {
    // Any exception becomes false, since Make calls this with Lua frames around it. The id is
    // written only when the answer is true.
    try {
        if (!ZLuaNative::HasDomain()) {
            return false;
        }
        LuaDomain& live = ZLuaNative::Domain();
        if (LuaDomain::FromState(L) != &live) {
            return false;
        }
        id = live.Id();
        return true;
    } catch (...) {
        return false;
    }
}

// Returns null instead of throwing. If the allocation fails, no ScriptCallable was constructed, so
// no destructor queues ref and the caller still owns it. A non-null shared takes precedence over
// plain and shares its signature, while plain is copied so that the callable does not depend on
// its lifetime.
std::shared_ptr<Platform::Callable> NewCallable(
    BindingDomain& domain, intptr_t id, int ref, const void* function,
    const std::shared_ptr<const Platform::CallableSignature>* shared,
    const Platform::CallableSignature* plain) noexcept {
    try {
        std::shared_ptr<const Platform::CallableSignature> signature;
        if (shared != nullptr) {
            signature = *shared;
        } else if (plain != nullptr) {
            signature = std::make_shared<const Platform::CallableSignature>(*plain);
        }
        return std::make_shared<ScriptCallable>(domain, id, ref, function, std::move(signature));
    } catch (...) {
        return nullptr;
    }
}

// How many Lua values a value of `type` is: the members of a structure marshalled as unpacked values, else
// one.
int ScriptSlots(const Platform::FieldType& type) {
    // A structure unpacked into three members gives 3; with a missing or empty member list it
    // counts as 1.
    if (type.marshalAs == static_cast<int>(LuaMarshalType::UnpackedValues) && type.marshalMembers &&
        !type.marshalMembers->empty()) {
        return static_cast<int>(type.marshalMembers->size());
    }
    return 1;
}

// The returned text is borrowed from the signature, so it must be used while that signature is
// alive.
const char* SignatureName(const std::shared_ptr<const Platform::CallableSignature>* shared,
                          const Platform::CallableSignature* plain) {
    if (shared != nullptr && *shared) {
        return (*shared)->fullName.c_str();
    }
    return plain != nullptr ? plain->fullName.c_str() : "System.Delegate";
}

}  // namespace

// One call's inputs and outcome. It lives in Invoke's frame and reaches Trampoline as a light
// userdata, so the result and flags outlast Trampoline's Lua stack.
struct ScriptCallable::Call {
    const ScriptCallable* self;
    std::span<const Platform::Value> args;
    Platform::Value result;
    bool handlerMissing = false;
    bool resultMismatch = false;
};

// Takes over the registry reference refIndex: the destructor will queue it, so the caller must not
// release it as well.
ScriptCallable::ScriptCallable(BindingDomain& domain, intptr_t domainId, int refIndex, const void* function,
                               std::shared_ptr<const Platform::CallableSignature> signature)
    : domain_(domain),
      domainId_(domainId),
      refIndex_(refIndex),
      function_(function),
      signature_(std::move(signature)) {}

bool ScriptCallable::SameTarget(const Platform::Callable& other) const {
    const auto* script = dynamic_cast<const ScriptCallable*>(&other);
    // Compares function addresses, not reference indexes, because each Make takes a new reference
    // even for the same function. The domain identity is needed too, as an address can recur in
    // another Lua state.
    return script != nullptr && script->domainId_ == domainId_ && script->function_ == function_;
}

ScriptCallable::~ScriptCallable() {
    try {
        // Only queued, not unreferenced here, because the last copy may go on a thread that must
        // not touch the Lua state. The identity goes along to tell which domain the index belongs
        // to.
        ZLuaNative::AddPendingRef(domainId_, refIndex_);
    } catch (...) {
        // Out of memory while queueing: the reference stays until its domain is rebuilt.
    }
}

std::shared_ptr<Platform::Callable> ScriptCallable::Make(
    lua_State* L, int index, const std::shared_ptr<const Platform::CallableSignature>* shared,
    const Platform::CallableSignature* plain) {
    BindingDomain& domain = BindingDomain::Check(L);
    intptr_t id = 0;
    // Checked before the reference is taken, so raising here leaves nothing in the registry.
    if (!LiveDomainOf(L, id)) {
        Refusal::Raise(L, BindingMessages::DelegateResolveFailed, SignatureName(shared, plain));
    }
    lua_pushvalue(L, index);
    const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    {
        // The inner block ends the shared pointer's life before the raise below, which does not
        // return and may skip destructors.
        std::shared_ptr<Platform::Callable> made =
            NewCallable(domain, id, ref, lua_topointer(L, index), shared, plain);
        if (made) {
            // The domain is told only once a callable owns the reference; the failure path gives
            // the reference back instead.
            if (ZLuaNative::HasDomain() && ZLuaNative::Domain().Id() == id) {
                ZLuaNative::Domain().AdoptReference();
            }
            return made;
        }
    }
    luaL_unref(L, LUA_REGISTRYINDEX, ref);
    Refusal::RaiseOutOfMemory(L);
}

bool ScriptCallable::BelongsTo(lua_State* L) const {
    intptr_t id = 0;
    return LiveDomainOf(L, id) && id == domainId_;
}

bool ScriptCallable::IsLive() const {
    return ZLuaNative::HasDomain() && ZLuaNative::Domain().Id() == domainId_;
}

Platform::Value ScriptCallable::Invoke(std::span<const Platform::Value> args) {
    LuaMainThread::EnsureMainThread();
    // Must precede any use of domain_, which is a plain reference and says nothing about whether
    // its domain is still the live one.
    if (!ZLuaNative::HasDomain() || ZLuaNative::Domain().Id() != domainId_) {
        throw System::InvalidOperationException(BindingMessages::DomainWasReset);
    }
    // Trampoline indexes params by argument position and relies on this equality. Without a
    // signature any count is accepted.
    if (signature_ && args.size() != signature_->params.size()) {
        throw System::ArgumentException(
            fmt::format(BindingMessages::DelegateArgumentCount, signature_->params.size(), args.size()));
    }
    const LuaDomain::CallDepthGuard inCall(ZLuaNative::Domain());
    lua_State* L = domain_.MainState();
    if (lua_checkstack(L, static_cast<int>(args.size()) + 8) == 0) {
        throw ZLuaException(BindingMessages::StackCannotGrow);
    }
    const int base = lua_gettop(L);
    Call call{this, args, {}, false, false};
    lua_pushcfunction(L, &BindingEntry::Of<&Trampoline>);
    lua_pushlightuserdata(L, &call);
    const int status = lua_pcall(L, 1, 0, 0);
    // Both flags are tested before status, because Trampoline returns normally after setting them
    // and lua_pcall then reports LUA_OK.
    if (call.handlerMissing) {
        lua_settop(L, base);
        throw System::InvalidOperationException(BindingMessages::HandlerMissing);
    }
    if (call.resultMismatch) {
        lua_settop(L, base);
        // The text was recorded by the failed result check, so it has to be copied before another
        // refusal replaces it.
        throw System::InvalidCastException(std::string(Refusal::Message()));
    }
    if (status != LUA_OK) {
        // A refusal of the binding's own (a push of an argument) reaches the host without its position: the
        // host's caller, if a script, gets one of its own.
        std::string message = lua_type(L, -1) == LUA_TSTRING
                                  ? std::string(Refusal::ErrorText(L, -1))
                                  : fmt::format("(error object is a {} value)", luaL_typename(L, -1));
        lua_settop(L, base);
        throw LuaScriptException(message);
    }
    lua_settop(L, base);
    return std::move(call.result);
}

int ScriptCallable::Trampoline(lua_State* L) {
    auto* call = static_cast<Call*>(lua_touserdata(L, 1));
    const ScriptCallable& self = *call->self;
    BindingDomain& domain = self.domain_;
    // Slot 1 holds the Call pointer. The globals table, pushed to slot 2, is removed after the
    // lookup, so the handler drops into slot 2 and the script function follows in slot 3.
    constexpr int handler = 2;
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    domain.PushSlot(L, domain.HandlerNameSlot());
    lua_rawget(L, -2);
    lua_remove(L, -2);
    if (lua_type(L, handler) != LUA_TFUNCTION) {
        call->handlerMissing = true;
        lua_settop(L, 1);
        return 0;
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, self.refIndex_);
    const int function = lua_gettop(L);
    const Platform::CallableSignature* signature = self.signature_.get();
    for (size_t i = 0; i < call->args.size(); ++i) {
        const Platform::FieldType& type = signature != nullptr ? signature->params[i] : AnyType();
        // Grown for each argument, since Invoke reserved room by argument count and an unpacked
        // structure takes several slots.
        if (lua_checkstack(L, ScriptSlots(type) + 2) == 0) {
            Refusal::RaiseText(L, BindingMessages::CallbackStack);
        }
        ValueCrossing::Push(domain, L, call->args[i], type);
    }
    // Arguments are counted on the stack: a structure marshalled as unpacked values is several.
    const int argc = lua_gettop(L) - function;
    const bool wantsResult = signature == nullptr || signature->result != nullptr;
    const Platform::FieldType& resultType =
        signature != nullptr && signature->result != nullptr ? *signature->result : AnyType();
    // A signature without a result asks for 0 values, so Lua drops whatever the function returns
    // and call->result stays empty.
    const int results = wantsResult ? ScriptSlots(resultType) : 0;
    if (lua_pcall(L, argc, results, handler) != LUA_OK) {
        // The handler has already processed this error. It is passed on to Invoke's own lua_pcall,
        // which has no handler, so it is not handled twice. Errors raised while pushing arguments
        // go there without meeting the handler.
        return lua_error(L);
    }
    if (wantsResult) {
        // -results is the first returned value: -1 for a single one, -3 for a structure of three
        // members. A mismatch is flagged, not raised, so that Invoke can throw a cast exception
        // instead of a script error.
        call->resultMismatch = !ValueCrossing::Check(domain, L, -results, resultType, 1, call->result);
    }
    lua_settop(L, 1);
    return 0;
}

}  // namespace ZLua
