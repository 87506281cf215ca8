#include "lua_bridge/devtools/lua_value_formatter.h"

#include <cstdio>
#include <cstring>

namespace ZLua {
namespace {

// Every function here keeps only plain values in its frame: a Lua error unwinds it with longjmp.

void PushQuoted(lua_State* L, int index) {
    size_t length = 0;
    const char* text = lua_tolstring(L, index, &length);
    luaL_Buffer buffer;
    luaL_buffinit(L, &buffer);
    luaL_addchar(&buffer, '"');
    for (size_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        switch (c) {
            case '"':
                luaL_addstring(&buffer, "\\\"");
                break;
            case '\\':
                luaL_addstring(&buffer, "\\\\");
                break;
            case '\n':
                luaL_addstring(&buffer, "\\n");
                break;
            case '\r':
                luaL_addstring(&buffer, "\\r");
                break;
            case '\t':
                luaL_addstring(&buffer, "\\t");
                break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof(escaped), "\\u%04x", c);
                    luaL_addstring(&buffer, escaped);
                } else {
                    luaL_addchar(&buffer, static_cast<char>(c));
                }
        }
    }
    luaL_addchar(&buffer, '"');
    luaL_pushresult(&buffer);
}

// Functions, userdata and threads, which JSON cannot hold: their tostring in angle brackets.
void PushOpaque(lua_State* L, int index) {
    luaL_tolstring(L, index, nullptr);
    lua_pushliteral(L, "<");
    lua_insert(L, -2);
    lua_pushliteral(L, ">");
    lua_concat(L, 3);
}

// Keys become JSON strings, as Lua CJSON makes them: numbers by their text, anything else by its tostring.
void PushKeyText(lua_State* L, int index) {
    if (lua_type(L, index) == LUA_TSTRING) {
        PushQuoted(L, index);
        return;
    }
    if (lua_type(L, index) == LUA_TNUMBER) {
        lua_pushvalue(L, index);
        lua_tolstring(L, -1, nullptr);
    } else {
        PushOpaque(L, index);
    }
    PushQuoted(L, -1);
    lua_remove(L, -2);
}

int KeyRank(lua_State* L, int index) {
    switch (lua_type(L, index)) {
        case LUA_TNUMBER:
            return 0;
        case LUA_TSTRING:
            return 1;
        default:
            return 2;
    }
}

// Numbers by value, then strings by their bytes, then the rest in the order found.
bool KeyLess(lua_State* L, int a, int b) {
    const int rankA = KeyRank(L, a);
    const int rankB = KeyRank(L, b);
    if (rankA != rankB) {
        return rankA < rankB;
    }
    if (rankA == 0) {
        return lua_compare(L, a, b, LUA_OPLT) != 0;
    }
    if (rankA == 2) {
        return false;
    }
    size_t lengthA = 0;
    size_t lengthB = 0;
    const char* textA = lua_tolstring(L, a, &lengthA);
    const char* textB = lua_tolstring(L, b, &lengthB);
    const int order = std::memcmp(textA, textB, lengthA < lengthB ? lengthA : lengthB);
    return order < 0 || (order == 0 && lengthA < lengthB);
}

// Pushes an array of the table's keys, sorted when there are few enough to sort; returns their count.
lua_Integer PushKeys(lua_State* L, int table, lua_Integer count) {
    lua_createtable(L, static_cast<int>(count < LuaValueFormatter::MAX_ENTRIES ? count : 0), 0);
    const int keys = lua_gettop(L);
    lua_Integer n = 0;
    lua_pushnil(L);
    while (lua_next(L, table) != 0) {
        lua_pop(L, 1);
        lua_pushvalue(L, -1);
        lua_rawseti(L, keys, ++n);
    }
    if (n > 10 * LuaValueFormatter::MAX_ENTRIES) {
        return n;
    }
    for (lua_Integer i = 2; i <= n; ++i) {
        for (lua_Integer j = i; j > 1; --j) {
            lua_rawgeti(L, keys, j);
            lua_rawgeti(L, keys, j - 1);
            if (!KeyLess(L, -2, -1)) {
                lua_pop(L, 2);
                break;
            }
            lua_rawseti(L, keys, j);
            lua_rawseti(L, keys, j - 1);
        }
    }
    return n;
}

lua_Integer CountEntries(lua_State* L, int table) {
    lua_Integer count = 0;
    lua_pushnil(L);
    while (lua_next(L, table) != 0) {
        lua_pop(L, 1);
        ++count;
    }
    return count;
}

void PushValue(lua_State* L, int index, int depth, int seen);

// Appends the count of entries left out to the text on top.
void PushMore(lua_State* L, lua_Integer hidden) {
    if (hidden > 0) {
        lua_pushfstring(L, ", ... (%I more)", hidden);
        lua_concat(L, 2);
    }
}

void PushArray(lua_State* L, int table, lua_Integer length, int depth, int seen) {
    lua_pushliteral(L, "[");
    const lua_Integer shown =
        length < LuaValueFormatter::MAX_ENTRIES ? length : LuaValueFormatter::MAX_ENTRIES;
    for (lua_Integer i = 1; i <= shown; ++i) {
        if (i > 1) {
            lua_pushliteral(L, ", ");
            lua_concat(L, 2);
        }
        lua_rawgeti(L, table, i);
        PushValue(L, -1, depth + 1, seen);
        lua_remove(L, -2);
        lua_concat(L, 2);
    }
    PushMore(L, length - shown);
    lua_pushliteral(L, "]");
    lua_concat(L, 2);
}

void PushObject(lua_State* L, int table, lua_Integer count, int depth, int seen) {
    const lua_Integer total = PushKeys(L, table, count);
    const int keys = lua_gettop(L);
    lua_pushliteral(L, "{");
    const lua_Integer shown = total < LuaValueFormatter::MAX_ENTRIES ? total : LuaValueFormatter::MAX_ENTRIES;
    for (lua_Integer i = 1; i <= shown; ++i) {
        if (i > 1) {
            lua_pushliteral(L, ", ");
            lua_concat(L, 2);
        }
        lua_rawgeti(L, keys, i);
        PushKeyText(L, -1);
        lua_pushliteral(L, ": ");
        lua_rawgeti(L, keys, i);
        lua_rawget(L, table);
        PushValue(L, -1, depth + 1, seen);
        lua_remove(L, -2);
        lua_concat(L, 3);   // key text, ": ", value text
        lua_remove(L, -2);  // the key itself
        lua_concat(L, 2);
    }
    PushMore(L, total - shown);
    lua_pushliteral(L, "}");
    lua_concat(L, 2);
    lua_remove(L, keys);
}

void PushTable(lua_State* L, int table, int depth, int seen) {
    if (depth >= LuaValueFormatter::MAX_DEPTH) {
        lua_pushliteral(L, "{...}");
        return;
    }
    lua_pushvalue(L, table);
    if (lua_rawget(L, seen) != LUA_TNIL) {
        lua_pop(L, 1);
        lua_pushliteral(L, "<cycle>");
        return;
    }
    lua_pop(L, 1);
    lua_pushvalue(L, table);
    lua_pushboolean(L, 1);
    lua_rawset(L, seen);
    const lua_Integer count = CountEntries(L, table);
    const lua_Integer length = static_cast<lua_Integer>(lua_rawlen(L, table));
    if (count == 0) {
        lua_pushliteral(L, "{}");
    } else if (length == count) {
        PushArray(L, table, length, depth, seen);
    } else {
        PushObject(L, table, count, depth, seen);
    }
    // Only the tables on the path count as cycles; one table reached twice is shown twice.
    lua_pushvalue(L, table);
    lua_pushnil(L);
    lua_rawset(L, seen);
}

void PushValue(lua_State* L, int index, int depth, int seen) {
    index = lua_absindex(L, index);
    luaL_checkstack(L, 12, "the value is nested too deeply to show");
    switch (lua_type(L, index)) {
        case LUA_TNIL:
            lua_pushliteral(L, "nil");
            return;
        case LUA_TBOOLEAN:
            lua_pushstring(L, lua_toboolean(L, index) != 0 ? "true" : "false");
            return;
        case LUA_TNUMBER:
            lua_pushvalue(L, index);
            lua_tolstring(L, -1, nullptr);
            return;
        case LUA_TSTRING:
            PushQuoted(L, index);
            return;
        case LUA_TTABLE:
            PushTable(L, index, depth, seen);
            return;
        default:
            PushOpaque(L, index);
    }
}

}  // namespace

void LuaValueFormatter::Push(lua_State* L, int index) {
    index = lua_absindex(L, index);
    lua_newtable(L);
    const int seen = lua_gettop(L);
    PushValue(L, index, 0, seen);
    lua_remove(L, seen);
}

}  // namespace ZLua
