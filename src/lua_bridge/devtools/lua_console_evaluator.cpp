#include "lua_bridge/devtools/lua_console_evaluator.h"

#include <cstring>

#include "lua_bridge/devtools/lua_value_formatter.h"
#include "lua_bridge/lua_api.h"
#include "platform/engine/script_interrupt.h"

namespace ZLua {
namespace {

// Slots of the evaluation trampoline.
constexpr int HANDLER = 1;
constexpr int PRINTED = 2;  // the lines print wrote, an array of strings
constexpr int SAVED_PRINT = 3;
constexpr int CAPTURE = 4;
constexpr int CHUNK = 5;

struct EvalCall {
    const char* source;
    size_t length;
    ConsoleOutcome outcome = ConsoleOutcome::Values;
};

int Traceback(lua_State* L) {
    const char* message = lua_tostring(L, 1);
    luaL_traceback(L, L, message != nullptr ? message : luaL_typename(L, 1), 1);
    return 1;
}

// print, as the standard one writes it, into the array of its upvalue.
int CapturePrint(lua_State* L) {
    const int count = lua_gettop(L);
    luaL_Buffer buffer;
    luaL_buffinit(L, &buffer);
    for (int i = 1; i <= count; ++i) {
        if (i > 1) {
            luaL_addchar(&buffer, '\t');
        }
        luaL_tolstring(L, i, nullptr);
        luaL_addvalue(&buffer);
    }
    luaL_addchar(&buffer, '\n');
    luaL_pushresult(&buffer);
    const int lines = lua_upvalueindex(1);
    lua_rawseti(L, lines, static_cast<lua_Integer>(lua_rawlen(L, lines)) + 1);
    return 0;
}

// Lua says that a chunk ends too early only in its message, marked with "<eof>" at its end; the
// standalone interpreter tells a continued line the same way.
bool EndsEarly(lua_State* L) {
    size_t length = 0;
    const char* message = lua_tolstring(L, -1, &length);
    constexpr char MARK[] = "<eof>";
    constexpr size_t MARK_LENGTH = sizeof(MARK) - 1;
    return message != nullptr && length >= MARK_LENGTH &&
           std::memcmp(message + length - MARK_LENGTH, MARK, MARK_LENGTH) == 0;
}

// Compiles the chunk into slot CHUNK, as an expression when it is one; leaves the message there otherwise.
bool Compile(lua_State* L, EvalCall& call) {
    lua_pushliteral(L, "return ");
    lua_pushlstring(L, call.source, call.length);
    lua_concat(L, 2);
    size_t length = 0;
    const char* expression = lua_tolstring(L, -1, &length);
    const bool isExpression =
        luaL_loadbufferx(L, expression, length, LuaConsoleEvaluator::CHUNK_NAME, "t") == LUA_OK;
    lua_remove(L, -2);
    if (isExpression) {
        return true;
    }
    lua_pop(L, 1);
    if (luaL_loadbufferx(L, call.source, call.length, LuaConsoleEvaluator::CHUNK_NAME, "t") == LUA_OK) {
        return true;
    }
    call.outcome = EndsEarly(L) ? ConsoleOutcome::Incomplete : ConsoleOutcome::CompileError;
    return false;
}

// Puts the standard print back unless the chunk set one of its own.
void RestorePrint(lua_State* L) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushliteral(L, "print");
    lua_rawget(L, -2);
    const bool ours = lua_rawequal(L, -1, CAPTURE) != 0;
    lua_pop(L, 1);
    if (ours) {
        lua_pushliteral(L, "print");
        lua_pushvalue(L, SAVED_PRINT);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
}

void InstallCapture(lua_State* L) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushliteral(L, "print");
    lua_rawget(L, -2);
    lua_replace(L, SAVED_PRINT);
    lua_pushvalue(L, PRINTED);
    lua_pushcclosure(L, &CapturePrint, 1);
    lua_pushvalue(L, -1);
    lua_replace(L, CAPTURE);
    lua_pushliteral(L, "print");
    lua_insert(L, -2);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

// Joins the strings of the array at `lines` into one.
void PushJoined(lua_State* L, int lines, const char* separator) {
    luaL_Buffer buffer;
    luaL_buffinit(L, &buffer);
    const lua_Integer count = static_cast<lua_Integer>(lua_rawlen(L, lines));
    for (lua_Integer i = 1; i <= count; ++i) {
        if (i > 1) {
            luaL_addstring(&buffer, separator);
        }
        lua_rawgeti(L, lines, i);
        luaL_addvalue(&buffer);
    }
    luaL_pushresult(&buffer);
}

// Returns the text and the printed lines.
int EvalTrampoline(lua_State* L) {
    auto* call = static_cast<EvalCall*>(lua_touserdata(L, 1));
    lua_settop(L, 0);
    lua_pushcfunction(L, &Traceback);
    lua_newtable(L);
    lua_pushnil(L);
    lua_pushnil(L);
    if (!Compile(L, *call)) {
        lua_pushliteral(L, "");
        return 2;
    }
    InstallCapture(L);
    const int status = lua_pcall(L, 0, LUA_MULTRET, HANDLER);
    RestorePrint(L);
    if (status != LUA_OK) {
        call->outcome = ConsoleOutcome::RunError;
        PushJoined(L, PRINTED, "");
        return 2;
    }
    // The results, from slot CHUNK on, each replaced by its text.
    const int results = lua_gettop(L);
    lua_createtable(L, results - CHUNK + 1, 0);
    const int texts = lua_gettop(L);
    for (int i = CHUNK; i < texts; ++i) {
        LuaValueFormatter::Push(L, i);
        lua_rawseti(L, texts, i - CHUNK + 1);
    }
    PushJoined(L, texts, "\t");
    PushJoined(L, PRINTED, "");
    return 2;
}

std::string StringAt(lua_State* L, int index) {
    size_t length = 0;
    const char* text = lua_type(L, index) == LUA_TSTRING ? lua_tolstring(L, index, &length) : nullptr;
    return text != nullptr ? std::string(text, length) : std::string();
}

}  // namespace

ConsoleResult LuaConsoleEvaluator::Evaluate(LuaDomain& domain, std::string_view chunk) {
    ConsoleResult result;
    if (domain.InCall()) {
        result.outcome = ConsoleOutcome::Busy;
        result.text = "the game is inside a script call";
        return result;
    }
    const LuaDomain::CallDepthGuard guard(domain);
    lua_State* L = domain.RawState();
    const int top = lua_gettop(L);
    if (lua_checkstack(L, 8) == 0) {
        result.outcome = ConsoleOutcome::Busy;
        result.text = "the Lua stack cannot grow";
        return result;
    }
    EvalCall call{chunk.data(), chunk.size()};
    lua_pushcfunction(L, &EvalTrampoline);
    lua_pushlightuserdata(L, &call);
    const int status = lua_pcall(L, 1, 2, 0);
    if (status != LUA_OK) {
        result.outcome = ConsoleOutcome::RunError;
        result.text = StringAt(L, -1);
    } else {
        result.outcome = call.outcome;
        result.text = StringAt(L, -2);
        result.printed = StringAt(L, -1);
    }
    lua_settop(L, top);
    if (result.outcome == ConsoleOutcome::RunError && Platform::ScriptInterrupt::Requested()) {
        result.outcome = ConsoleOutcome::Interrupted;
    }
    return result;
}

}  // namespace ZLua
