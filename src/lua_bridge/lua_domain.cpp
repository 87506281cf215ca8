/*
 * Owns one Lua state and carries host requests into it: build the script environment, turn a
 * module and method name into a registry reference, call through that reference, and give
 * references back. Work that may raise runs in a C trampoline under lua_pcall. The host passes the
 * trampoline a light userdata pointing to a small struct on its own stack, and the trampoline
 * writes its answer there. Script `require` calls travel the other way, from the bootstrap's
 * searcher through LoadModuleGlobal to the host's loader. The constructor completes Build before a
 * domain can be used; the native modules are registered by a separate call.
 */
#include "lua_bridge/lua_domain.h"

#include <fmt/format.h>

#include "base/exceptions.h"
#include "lua_bridge/binding/binding_messages.h"
#include "lua_bridge/binding/zlua_binding.h"
#include "lua_bridge/bl_struct.h"
#include "lua_bridge/lua_ref_release_queue.h"
#include "lua_bridge/zlua_exceptions.h"
#include "lua_bridge/zlua_utility_table.h"
#include "platform/engine/debug.h"
#include "platform/engine/realtime_loop.h"
#include "platform/engine/script_interrupt.h"

namespace ZLua {
namespace {

// Must stay equal to the name of the global function that BootstrapSource defines, since
// PushHandlerRaw looks the handler up under this string.
constexpr const char* HandlerName = "__zluaErrorHandler";
// About a millisecond of script; the check is one atomic load.
constexpr int INTERRUPT_CHECK_INSTRUCTIONS = 1'000'000;

// Runs once in every new state, after the host globals exist. Locals capture what the handler and the
// searcher use, so scripts that replace `debug`, `string` or `load` later do not break them.
constexpr std::string_view BootstrapSource = R"lua(
local traceback, type, load, error, format, gsub, rawget, insert =
    debug.traceback, type, load, error, string.format, string.gsub, rawget, table.insert
local G = _G

function __zluaErrorHandler(err)
    return traceback(err, 2)
end

-- Lua values that the module loader global may return when a script replaced it, named like host types.
local function typename(value)
    return "Lua." .. type(value)
end

local function searcher(name)
    local loadModule = rawget(G, "__zlua_load_module")
    if type(loadModule) ~= "function" then
        error("Lua global '__zlua_load_module' is not available.", 2)
    end
    local source = loadModule(name)
    if source == nil then
        return nil
    end
    if type(source) ~= "string" then
        error(format("Lua module loader must return string or byte[], got %s", typename(source)), 2)
    end
    local chunkName = "@" .. gsub(name, "%.", "/") .. ".lua"
    -- Text only: a precompiled chunk can crash the VM, and every module ships as source.
    local chunk, err = load(source, chunkName, "t")
    if not chunk then
        error(err, 2)
    end
    return chunk, chunkName
end

-- Modules come from the preload table (the native modules) and the verified bundles only: a file that
-- happens to lie on a search path (a Lua file, or a native library) must never run.
local searchers = package.searchers or package.loaders
local preload = searchers[1]
for i = #searchers, 1, -1 do
    searchers[i] = nil
end
searchers[1] = preload
searchers[2] = searcher
package.path = ""
package.cpath = ""

-- Text chunks only, as for modules: a corrupted precompiled chunk crashes the VM. The argument count is kept,
-- since an explicit nil environment differs from none.
local rawload, rawloadfile, select = load, loadfile, select
G.load = function(...)
    local chunk, name, _, env = ...
    if select("#", ...) >= 4 then
        return rawload(chunk, name, "t", env)
    end
    return rawload(chunk, name, "t")
end
G.loadfile = function(...)
    local file, _, env = ...
    if select("#", ...) >= 3 then
        return rawloadfile(file, "t", env)
    end
    return rawloadfile(file, "t")
end
G.dofile = function(file)
    local chunk, err = rawloadfile(file, "t")
    if not chunk then
        error(err, 0)
    end
    return chunk()
end
)lua";

// Holds pointers to the caller's strings, not copies, so a raised error has no destructor to skip.
// `ref` stays LUA_NOREF unless a function was found and referenced.
struct Lookup {
    const std::string* module;
    const std::string* method;
    int ref = LUA_NOREF;
};

// `released` is raised one reference at a time, so the host's count stays right even when an error
// ends the loop early.
struct Release {
    intptr_t domainId;
    const std::vector<LuaPendingRef>* refs;
    int released = 0;
};

// `packed` is opaque here: only `pusher` knows its layout, and it must push exactly `argCount`
// values. `resultCount` must be a fixed number, not LUA_MULTRET, because the trampoline also
// returns it as its own count of results.
struct PackedCall {
    int handlerKeyRef;
    int refIndex;
    void (*pusher)(lua_State*, const void*);
    const void* packed;
    int argCount;
    int resultCount;
    // Reported apart from the call status: the trampoline returns normally in this case, so
    // lua_pcall answers LUA_OK and fills the expected results with nil.
    bool handlerMissing = false;
};

// Lets RunLoader report how it ended without an exception; the Lua error, if one is due, is raised
// by LoadModuleGlobal afterwards.
enum class LoadOutcome { NotFound, Found, Failed, OutOfMemory };

void PushLString(lua_State* L, std::string_view text) {
    lua_pushlstring(L, text.data(), text.size());
}

// Leaves the handler on the stack and returns true, or leaves nothing and returns false. Raw accesses
// only: nothing here allocates, raises or runs a metamethod.
bool PushHandlerRaw(lua_State* L, int handlerKeyRef) {
    // The global table is read by its registry index, and the handler by a raw get, so a metatable
    // that a script puts on _G has no say here.
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    if (lua_type(L, -1) != LUA_TTABLE) {
        lua_pop(L, 1);
        return false;
    }
    // The name was stored in the registry during the build; fetching that string allocates
    // nothing, while pushing the C string anew could raise a memory error outside a protected
    // call.
    lua_rawgeti(L, LUA_REGISTRYINDEX, handlerKeyRef);
    if (lua_type(L, -1) != LUA_TSTRING) {
        lua_pop(L, 2);
        return false;
    }
    lua_rawget(L, -2);
    lua_remove(L, -2);
    if (lua_type(L, -1) != LUA_TFUNCTION) {
        lua_pop(L, 1);
        return false;
    }
    return true;
}

// The table that a module name stands for: the global table for "_G", a loaded module by its require
// name, or a global table by its name.
void PushModuleTable(lua_State* L, const std::string& module) {
    if (module == "_G") {
        lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
        return;
    }
    // For "Common.Tools.event" this finds what `require` stored under that exact name. A module
    // whose stored value is no table, such as the `true` kept for a chunk that returns nothing,
    // falls through to the global of that name.
    lua_getfield(L, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);
    if (lua_type(L, -1) == LUA_TTABLE) {
        PushLString(L, module);
        lua_rawget(L, -2);
        if (lua_type(L, -1) == LUA_TTABLE) {
            lua_remove(L, -2);
            return;
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    PushLString(L, module);
    lua_rawget(L, -2);
    // Leaves exactly one value in every case; it is nil when neither table knows the name, so
    // callers must check its type.
    lua_remove(L, -2);
}

int LookupTrampoline(lua_State* L) {
    auto* lookup = static_cast<Lookup*>(lua_touserdata(L, 1));
    // Clearing the stack also drops the light userdata, but `lookup` still points to the host's
    // struct. From here on the module table is at index 1 and the candidate function at index 2.
    lua_settop(L, 0);
    PushModuleTable(L, *lookup->module);
    if (lua_type(L, 1) != LUA_TTABLE) {
        return 0;
    }
    PushLString(L, *lookup->method);
    lua_rawget(L, 1);
    // Only a field the table lacks goes through its metatable, so plain modules run no script code here.
    if (lua_isnil(L, 2) && lua_getmetatable(L, 1) != 0) {
        // Drops the nil and the metatable so that the second attempt again lands at index 2. An
        // `__index` function may run script code and raise, which is one reason why the lookup
        // needs a protected call.
        lua_settop(L, 1);
        PushLString(L, *lookup->method);
        lua_gettable(L, 1);
    }
    if (lua_type(L, -1) != LUA_TFUNCTION) {
        return 0;
    }
    // Pops the function and keeps it from being collected until the reference is released; growing
    // the registry may raise.
    lookup->ref = luaL_ref(L, LUA_REGISTRYINDEX);
    return 0;
}

int ReleaseTrampoline(lua_State* L) {
    auto* release = static_cast<Release*>(lua_touserdata(L, 1));
    for (const LuaPendingRef& pending : *release->refs) {
        // Registry indices are reused from one state to the next: index 7 of domain 1 may name an
        // unrelated function in domain 2, so freeing it there would break a live handle. Negative
        // values are LUA_NOREF and LUA_REFNIL, which hold no slot.
        if (pending.domainId != release->domainId || pending.refIndex < 0) {
            continue;  // a handle of an earlier domain: its reference died with that state
        }
        luaL_unref(L, LUA_REGISTRYINDEX, pending.refIndex);
        ++release->released;
    }
    return 0;
}

// Two protected calls are nested. The inner one gives script errors a traceback through the
// handler; the host's outer one also catches errors raised while the arguments are pushed, which
// carry no traceback.
int PackedTrampoline(lua_State* L) {
    auto* call = static_cast<PackedCall*>(lua_touserdata(L, 1));
    lua_settop(L, 0);
    if (!PushHandlerRaw(L, call->handlerKeyRef)) {
        call->handlerMissing = true;
        return 0;
    }
    // The handler must be at index 1 for the call below. With two arguments and one result the
    // stack goes from handler, function, a, b to handler, result; returning 1 then hands over only
    // the result.
    lua_rawgeti(L, LUA_REGISTRYINDEX, call->refIndex);
    call->pusher(L, call->packed);
    if (lua_pcall(L, call->argCount, call->resultCount, 1) != LUA_OK) {
        return lua_error(L);  // the handler's message, passed on to the host's protected call
    }
    return call->resultCount;
}

// Only fills the preload table: an opener runs when a script first requires its name. The
// bootstrap keeps the preload searcher in first place, so these names win over the module loader.
int RegisterModulesTrampoline(lua_State* L) {
    static constexpr std::pair<const char*, lua_CFunction> Modules[] = {
        {"cjson", &luaopen_cjson},
        {"cjson.safe", &luaopen_cjson_safe},
        // LPeg is 1.0.2 on this platform: scripts keep to what 1.0 offers (`lpeg.version` is a function,
        // not the 1.1 string). Lua CJSON 2.1.0 reads every JSON number as a float.
        {"lpeg", &luaopen_lpeg},
        {"bl_struct", &BlStruct::Open},
    };
    luaL_getsubtable(L, LUA_REGISTRYINDEX, LUA_PRELOAD_TABLE);
    for (const auto& [name, opener] : Modules) {
        lua_pushcfunction(L, opener);
        lua_setfield(L, -2, name);
    }
    return 0;
}

int LoadModuleGlobal(lua_State* L);

// The order matters: the libraries come first because the bootstrap captures their functions, and
// the bootstrap comes last because it expects the host's globals and then replaces the searchers
// and `load`. Each step may raise, which Build's protected call catches.
int BuildTrampoline(lua_State* L) {
    auto* handlerKeyRef = static_cast<int*>(lua_touserdata(L, 1));
    luaL_openlibs(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushcfunction(L, &LoadModuleGlobal);
    lua_setfield(L, -2, "__zlua_load_module");
    lua_pop(L, 1);
    ZLuaUtilityTable::InstallHostFunctions(L);
    ZLuaUtilityTable::InstallTable(L);
    ZLuaBinding::Install(L);
    lua_pushstring(L, HandlerName);
    *handlerKeyRef = luaL_ref(L, LUA_REGISTRYINDEX);
    if (luaL_loadbufferx(L, BootstrapSource.data(), BootstrapSource.size(), "=[ZLua] bootstrap", "t") !=
        LUA_OK) {
        return lua_error(L);
    }
    // Unprotected on purpose of reaching Build: an error in the bootstrap unwinds to its lua_pcall
    // and makes the constructor throw.
    lua_call(L, 0, 0);
    return 0;
}

// Runs every INTERRUPT_CHECK_INSTRUCTIONS instructions: a script stuck in a loop would otherwise outlive a
// quit signal, which the frame loop only reads between frames, or a console user's Ctrl-C.
void InterruptHook(lua_State* L, lua_Debug* ar) {
    // A plain pointer to a literal, since luaL_error below leaves by longjmp and would skip a
    // destructor.
    const char* reason = nullptr;
    if (Platform::QuitSignalScope::QuitSignalled()) {
        reason = "the app is quitting";
    } else if (Platform::ScriptInterrupt::Requested()) {
        reason = "interrupted from the console";
        // From now on at every instruction: a chunk that catches the error in a loop reaches code outside
        // its protected call within one instruction, and the error leaves the chunk there.
        lua_sethook(L, &InterruptHook, LUA_MASKCOUNT, 1);
    } else {
        // Once a console interrupt is no longer requested, a thread still checked at every
        // instruction returns to the normal interval. Lua keeps hooks per coroutine, so this reads
        // and sets the running one only.
        if (lua_gethookcount(L) != INTERRUPT_CHECK_INSTRUCTIONS) {
            lua_sethook(L, &InterruptHook, LUA_MASKCOUNT, INTERRUPT_CHECK_INSTRUCTIONS);
        }
        return;
    }
    // The position of the stuck code, which the hook's own frame would not give.
    if (lua_getinfo(L, "Sl", ar) != 0 && ar->currentline > 0) {
        luaL_error(L, "%s:%d: script interrupted: %s", ar->short_src, ar->currentline, reason);
    }
    luaL_error(L, "script interrupted: %s", reason);
}

int Panic(lua_State* L) {
    // Testing the type first avoids lua_tostring on a number, which converts it in place and may
    // allocate while the state is already failing.
    const char* message = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "(no message)";
    Platform::Debug::LogError(fmt::format("[ZLua] unprotected error in the script VM: {}", message));
    return 0;  // Lua aborts after this
}

void Warn(void* userData, const char* piece, int toBeContinued) {
    static_cast<LuaDomain*>(userData)->OnWarning(piece != nullptr ? piece : "", toBeContinued != 0);
}

// The host side of __zlua_load_module: the module's source, or nothing, or the refusal text. Keeps all host
// objects out of the calling C function's frame, which a Lua error would skip.
LoadOutcome RunLoader(const LuaModuleLoader& loader, std::string_view name, std::string& out) noexcept {
    // No exception may leave: the caller is a C function called by Lua. `out` holds the source
    // after Found and the error text after Failed; otherwise its content has no meaning.
    try {
        if (!loader) {
            return LoadOutcome::NotFound;
        }
        const LuaModuleSource source = loader(std::string(name));
        if (source.IsNull()) {
            return LoadOutcome::NotFound;
        }
        if (!source.IsSource()) {
            out = "Lua module loader must return string or byte[], got " + source.TypeFullName();
            return LoadOutcome::Failed;
        }
        out.assign(source.Bytes());
        return LoadOutcome::Found;
    } catch (const std::exception& e) {
        // Composing the message allocates too, so it can fail in turn; the fallback outcome needs
        // no text.
        try {
            out = fmt::format("Lua module loader failed for '{}': {}", name, e.what());
            return LoadOutcome::Failed;
        } catch (...) {
            return LoadOutcome::OutOfMemory;
        }
    } catch (...) {
        return LoadOutcome::OutOfMemory;
    }
}

// Lives outside LoadModuleGlobal's frame, so a Lua error raised while its text is pushed skips no
// destructor. Lua copies the text before the module runs, so a nested `require` may reuse the
// buffer.
thread_local std::string t_loadBuffer;

int LoadModuleGlobal(lua_State* L) {
    size_t length = 0;
    const char* name = luaL_checklstring(L, 1, &length);
    LuaDomain* domain = LuaDomain::FromState(L);
    const LoadOutcome outcome = RunLoader(domain->Loader(), std::string_view(name, length), t_loadBuffer);
    switch (outcome) {
        case LoadOutcome::NotFound:
            lua_pushnil(L);
            return 1;
        case LoadOutcome::OutOfMemory:
            return luaL_error(L, "not enough memory");
        case LoadOutcome::Failed:
            PushLString(L, t_loadBuffer);
            return lua_error(L);
        case LoadOutcome::Found:
            break;
    }
    PushLString(L, t_loadBuffer);
    t_loadBuffer.clear();
    return 1;
}

}  // namespace

void LuaDomain::StateCloser::operator()(lua_State* L) const {
    lua_close(L);
}

// Notes the stack height before anything is pushed; the destructor returns to it on every way out,
// exceptions included, so code inside a scope need not pop what it leaves.
LuaDomain::CallScope::CallScope(LuaDomain& domain) : domain_(domain), base_(lua_gettop(domain.state_.get())) {
    ++domain_.callDepth_;
}

LuaDomain::CallScope::~CallScope() {
    lua_settop(domain_.state_.get(), base_);
    --domain_.callDepth_;
}

LuaDomain::LuaDomain(intptr_t id, LuaModuleLoader loader) : id_(id), loader_(std::move(loader)) {
    state_.reset(luaL_newstate());
    if (!state_) {
        throw ZLuaException("ZLua: cannot create the Lua state (out of memory).");
    }
    *static_cast<LuaDomain**>(lua_getextraspace(state_.get())) = this;
    // The state now holds this object's address, in its extra space and soon as the warning
    // callback's data, so the domain must stay at one address for as long as the state is open.
    lua_atpanic(state_.get(), &Panic);
    lua_setwarnf(state_.get(), &Warn, this);
    lua_sethook(state_.get(), &InterruptHook, LUA_MASKCOUNT, INTERRUPT_CHECK_INSTRUCTIONS);
    Build();
}

LuaDomain::~LuaDomain() {
    // Finalizers of script objects run while the state closes and may warn: every member must still live.
    state_.reset();
}

// Works from inside a coroutine as well, because Lua copies the main thread's extra space into
// each new thread.
LuaDomain* LuaDomain::FromState(lua_State* L) {
    return *static_cast<LuaDomain**>(lua_getextraspace(L));
}

void LuaDomain::Build() {
    lua_State* L = state_.get();
    // Pushing a C function without upvalues and a light userdata allocates nothing, so these two
    // lines cannot raise outside the protected call. The other host entry points rely on the same.
    lua_pushcfunction(L, &BuildTrampoline);
    lua_pushlightuserdata(L, &handlerKeyRef_);
    if (lua_pcall(L, 1, 0, 0) != LUA_OK) {
        const std::string message = ErrorMessageAtTop();
        lua_settop(L, 0);
        throw ZLuaException("ZLua: building the Lua domain failed: " + message);
    }
}

void LuaDomain::ReserveStack(int slots) {
    if (lua_checkstack(state_.get(), slots) == 0) {
        throw ZLuaException(BindingMessages::StackCannotGrow);
    }
}

// Reads the top value without popping it. Other types are described, not converted, since
// conversion could raise here: an error thrown with a table gives "(error object is a table
// value)".
std::string LuaDomain::ErrorMessageAtTop() const {
    lua_State* L = state_.get();
    if (lua_type(L, -1) == LUA_TSTRING) {
        size_t length = 0;
        const char* text = lua_tolstring(L, -1, &length);
        return std::string(text, length);
    }
    return fmt::format("(error object is a {} value)", luaL_typename(L, -1));
}

// Returns a registry index that stays taken until it is passed to ReleaseReferences. LUA_NOREF
// means either that there is no such function or that the lookup raised; only the latter is
// logged.
int LuaDomain::ReferenceFunction(const std::string& luaModule, const std::string& luaMethodName) {
    CallScope scope(*this);
    ReserveStack(4);
    Lookup lookup{&luaModule, &luaMethodName};
    lua_State* L = state_.get();
    lua_pushcfunction(L, &LookupTrampoline);
    lua_pushlightuserdata(L, &lookup);
    if (lua_pcall(L, 1, 0, 0) != LUA_OK) {
        Platform::Debug::LogError(fmt::format("[ZLua] looking up '{}.{}' failed: {}", luaModule,
                                              luaMethodName, ErrorMessageAtTop()));
        return LUA_NOREF;
    }
    if (lookup.ref >= 0) {
        ++liveReferences_;
    }
    return lookup.ref;
}

void LuaDomain::ReleaseReferences(const std::vector<LuaPendingRef>& refs) {
    if (refs.empty()) {
        return;
    }
    CallScope scope(*this);
    ReserveStack(4);
    Release release{id_, &refs};
    lua_State* L = state_.get();
    lua_pushcfunction(L, &ReleaseTrampoline);
    lua_pushlightuserdata(L, &release);
    if (lua_pcall(L, 1, 0, 0) != LUA_OK) {
        Platform::Debug::LogError("[ZLua] releasing script references failed: " + ErrorMessageAtTop());
    }
    // Subtracts what was really freed, also after a failure. In domain 2, pending references of
    // domains 2, 1 and 2 with valid indices lower the count by two.
    liveReferences_ -= release.released;
}

// Leaves the handler below the function, ready for arguments and a protected call. The caller must
// have two free stack slots; when this throws, the stack is as it was.
void LuaDomain::PushHandlerAndFunction(int refIndex) {
    lua_State* L = state_.get();
    if (!PushHandlerRaw(L, handlerKeyRef_)) {
        throw System::InvalidOperationException(BindingMessages::HandlerMissing);
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, refIndex);
}

int LuaDomain::CallPacked(int refIndex, ArgsPusher pusher, const void* packed, int argCount,
                          int resultCount) {
    PackedCall call{handlerKeyRef_, refIndex, pusher, packed, argCount, resultCount};
    lua_State* L = state_.get();
    lua_pushcfunction(L, &PackedTrampoline);
    lua_pushlightuserdata(L, &call);
    const int status = lua_pcall(L, 1, resultCount, 0);
    // Must come before the status is used, because a missing handler looks like a successful call
    // whose results are all nil.
    if (call.handlerMissing) {
        throw System::InvalidOperationException(BindingMessages::HandlerMissing);
    }
    return status;
}

void LuaDomain::ThrowCallError(int base) {
    // Copied before the stack is cut, since the text belongs to the Lua string that lua_settop
    // drops.
    std::string message = ErrorMessageAtTop();
    lua_settop(state_.get(), base);
    throw LuaScriptException(message);
}

void LuaDomain::ThrowResultMismatch(std::string_view expected, lua_State* L) {
    throw System::InvalidCastException(
        fmt::format("zlua: result mismatch: expected {}, got {}", expected, luaL_typename(L, -1)));
}

// Build does not do this: until it has run, `require "cjson"` finds no preload entry and asks the
// module loader instead. A failure is logged and returned, not thrown.
bool LuaDomain::RegisterNativeModules() {
    CallScope scope(*this);
    ReserveStack(4);
    lua_State* L = state_.get();
    lua_pushcfunction(L, &RegisterModulesTrampoline);
    if (lua_pcall(L, 0, 0, 0) != LUA_OK) {
        Platform::Debug::LogError("[ZLua] registering the native modules failed: " + ErrorMessageAtTop());
        return false;
    }
    return true;
}

LuaDomainStats LuaDomain::Stats() const {
    lua_State* L = state_.get();
    LuaDomainStats stats;
    stats.liveReferences = liveReferences_;
    // Released slots stay in the registry for luaL_ref to reuse, so this length does not fall with
    // the live count.
    stats.registryLength = static_cast<size_t>(lua_rawlen(L, LUA_REGISTRYINDEX));
    // Lua reports whole kilobytes and the remaining bytes separately: 300 and 512 make 307,712
    // bytes.
    stats.memoryBytes = static_cast<size_t>(lua_gc(L, LUA_GCCOUNT, 0)) * 1024 +
                        static_cast<size_t>(lua_gc(L, LUA_GCCOUNTB, 0));
    return stats;
}

void LuaDomain::OnWarning(std::string_view piece, bool toBeContinued) {
    try {
        // Only a warning that arrives as one piece can be a control message; unknown ones are
        // dropped.
        if (!toBeContinued && warning_.empty() && !piece.empty() && piece.front() == '@') {
            if (piece == "@on") {
                warningsOn_ = true;
            } else if (piece == "@off") {
                warningsOn_ = false;
            }
            return;
        }
        // `warn("a", "b")` arrives as "a", to be continued, then "b", and is logged once as "ab".
        // Pieces are gathered even while warnings are off, then discarded at the end of the
        // message.
        warning_.append(piece);
        if (toBeContinued) {
            return;
        }
        if (warningsOn_) {
            Platform::Debug::LogWarning("Lua warning: " + warning_);
        }
        warning_.clear();
    } catch (...) {
        warning_.clear();  // a warning is not worth failing the script for
    }
}

}  // namespace ZLua
