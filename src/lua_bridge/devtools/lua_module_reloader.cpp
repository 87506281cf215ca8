#include "lua_bridge/devtools/lua_module_reloader.h"

#include "lua_bridge/lua_api.h"

namespace ZLua {
namespace {

// Stack slots of the reload trampoline.
constexpr int LOADED = 1;
constexpr int OLD = 2;
constexpr int HANDLER = 3;
constexpr int FRESH = 4;

// What the trampoline hands back; plain values only, since a Lua error unwinds its frame with longjmp.
struct ReloadCall {
    const std::string* name;
    const char* source;
    size_t sourceLength;
    const char* chunkName;
    ModuleReloadOutcome outcome = ModuleReloadOutcome::Reloaded;
    bool onReloadFailed = false;
};

int Traceback(lua_State* L) {
    const char* message = lua_tostring(L, 1);
    luaL_traceback(L, L, message != nullptr ? message : luaL_typename(L, 1), 1);
    return 1;
}

// Functions of the new source that captured their module's table (local M = {} ... return M) hold it in an
// upvalue their chunk's closures share; pointing one closure's upvalue at the kept table repoints them all.
void RebindUpvalues(lua_State* L) {
    lua_pushnil(L);
    while (lua_next(L, FRESH) != 0) {
        if (lua_type(L, -1) == LUA_TFUNCTION && !lua_iscfunction(L, -1)) {
            for (int i = 1; lua_getupvalue(L, -1, i) != nullptr; ++i) {
                const bool isFresh = lua_rawequal(L, -1, FRESH) != 0;
                lua_pop(L, 1);
                if (isFresh) {
                    lua_pushvalue(L, OLD);
                    lua_setupvalue(L, -2, i);
                }
            }
        }
        lua_pop(L, 1);
    }
}

// The kept table takes the new table's fields and metatable, and nothing of its old state.
void ReplaceContent(lua_State* L) {
    lua_pushnil(L);
    while (lua_next(L, OLD) != 0) {
        lua_pop(L, 1);
        lua_pushvalue(L, -1);
        lua_pushnil(L);
        lua_rawset(L, OLD);
    }
    lua_pushnil(L);
    while (lua_next(L, FRESH) != 0) {
        lua_pushvalue(L, -2);
        lua_insert(L, -2);
        lua_rawset(L, OLD);
    }
    if (lua_getmetatable(L, FRESH) == 0) {
        lua_pushnil(L);
    }
    lua_setmetatable(L, OLD);
}

// A source that also sets a global to its table (GameMain = {...}) names the kept table there instead.
void ReplaceGlobals(lua_State* L) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    const int globals = lua_gettop(L);
    lua_pushnil(L);
    while (lua_next(L, globals) != 0) {
        const bool isFresh = lua_rawequal(L, -1, FRESH) != 0;
        lua_pop(L, 1);
        if (isFresh) {
            lua_pushvalue(L, -1);
            lua_pushvalue(L, OLD);
            lua_rawset(L, globals);
        }
    }
    lua_pop(L, 1);
}

// Leaves the message on the stack (returns 1) or nothing (returns 0).
int ReloadTrampoline(lua_State* L) {
    auto* call = static_cast<ReloadCall*>(lua_touserdata(L, 1));
    lua_settop(L, 0);
    luaL_getsubtable(L, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);
    lua_pushlstring(L, call->name->data(), call->name->size());
    lua_rawget(L, LOADED);
    if (lua_isnil(L, OLD)) {
        call->outcome = ModuleReloadOutcome::NotLoaded;
        return 0;
    }
    if (!lua_istable(L, OLD)) {
        call->outcome = ModuleReloadOutcome::NotReloadable;
        lua_pushfstring(L, "the module '%s' is a %s, not a table", call->name->c_str(),
                        luaL_typename(L, OLD));
        return 1;
    }
    lua_pushcfunction(L, &Traceback);
    if (luaL_loadbufferx(L, call->source, call->sourceLength, call->chunkName, "t") != LUA_OK) {
        call->outcome = ModuleReloadOutcome::CompileError;
        return 1;
    }
    // As require runs a module: its name, and where it was found.
    lua_pushlstring(L, call->name->data(), call->name->size());
    lua_pushstring(L, call->chunkName[0] == '@' ? call->chunkName + 1 : call->chunkName);
    if (lua_pcall(L, 2, 1, HANDLER) != LUA_OK) {
        call->outcome = ModuleReloadOutcome::RunError;
        return 1;
    }
    if (lua_isnil(L, FRESH)) {
        // A source may store itself in package.loaded instead of returning.
        lua_pop(L, 1);
        lua_pushlstring(L, call->name->data(), call->name->size());
        lua_rawget(L, LOADED);
        if (lua_rawequal(L, FRESH, OLD) != 0) {
            call->outcome = ModuleReloadOutcome::NotReloadable;
            lua_pushfstring(L, "the new source of '%s' returns nothing", call->name->c_str());
            return 1;
        }
    }
    if (lua_rawequal(L, FRESH, OLD) != 0) {
        return 0;  // the source updated the kept table itself
    }
    if (!lua_istable(L, FRESH)) {
        call->outcome = ModuleReloadOutcome::NotReloadable;
        lua_pushfstring(L, "the new source of '%s' returns a %s, not a table", call->name->c_str(),
                        luaL_typename(L, FRESH));
        return 1;
    }
    RebindUpvalues(L);
    ReplaceContent(L);
    lua_pushlstring(L, call->name->data(), call->name->size());
    lua_pushvalue(L, OLD);
    lua_rawset(L, LOADED);
    ReplaceGlobals(L);
    lua_settop(L, FRESH);
    lua_getfield(L, OLD, "on_reload");
    if (!lua_isfunction(L, -1)) {
        return 0;
    }
    lua_pushvalue(L, OLD);
    if (lua_pcall(L, 1, 0, HANDLER) != LUA_OK) {
        call->onReloadFailed = true;
        return 1;
    }
    return 0;
}

}  // namespace

ModuleReloadResult LuaModuleReloader::Reload(LuaDomain& domain, const std::string& moduleName,
                                             std::string_view source, const std::string& chunkName) {
    ModuleReloadResult result;
    if (domain.InCall()) {
        result.outcome = ModuleReloadOutcome::Busy;
        result.message = "a script call is running";
        return result;
    }
    const LuaDomain::CallDepthGuard guard(domain);
    lua_State* L = domain.RawState();
    const int top = lua_gettop(L);
    if (lua_checkstack(L, 8) == 0) {
        result.outcome = ModuleReloadOutcome::Busy;
        result.message = "the Lua stack cannot grow";
        return result;
    }
    ReloadCall call{&moduleName, source.data(), source.size(), chunkName.c_str()};
    lua_pushcfunction(L, &ReloadTrampoline);
    lua_pushlightuserdata(L, &call);
    const int status = lua_pcall(L, 1, 1, 0);
    if (lua_type(L, -1) == LUA_TSTRING) {
        size_t length = 0;
        const char* text = lua_tolstring(L, -1, &length);
        result.message.assign(text, length);
    }
    lua_settop(L, top);
    result.outcome = status == LUA_OK ? call.outcome : ModuleReloadOutcome::RunError;
    result.onReloadFailed = call.onReloadFailed;
    return result;
}

}  // namespace ZLua
