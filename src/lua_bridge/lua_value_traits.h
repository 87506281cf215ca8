// How one host value crosses into and out of the script VM, for the types that callables of script
// functions take and return: bool, integers, float and double, text, and byte arrays (which cross as Lua
// strings of the same bytes). TypeName is the name under which scripts and messages know the type.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "lua_bridge/lua_api.h"

namespace ZLua {

template <typename T, typename Enable = void>
struct LuaValueTraits;

// Push may raise a Lua memory error only where PushAllocates says so; From never raises and reports a
// value of the wrong kind by returning false.
template <>
struct LuaValueTraits<bool> {
    static constexpr bool PushAllocates = false;
    static std::string_view TypeName() { return "System.Boolean"; }
    static void Push(lua_State* L, bool value) { lua_pushboolean(L, value ? 1 : 0); }
    static bool From(lua_State* L, int index, bool& out) {
        if (lua_type(L, index) != LUA_TBOOLEAN) {
            return false;
        }
        out = lua_toboolean(L, index) != 0;
        return true;
    }
};

template <typename T>
constexpr std::string_view IntegerTypeName() {
    if constexpr (std::is_same_v<T, int8_t>) {
        return "System.SByte";
    } else if constexpr (std::is_same_v<T, uint8_t>) {
        return "System.Byte";
    } else if constexpr (std::is_same_v<T, int16_t>) {
        return "System.Int16";
    } else if constexpr (std::is_same_v<T, uint16_t>) {
        return "System.UInt16";
    } else if constexpr (std::is_same_v<T, int32_t>) {
        return "System.Int32";
    } else if constexpr (std::is_same_v<T, uint32_t>) {
        return "System.UInt32";
    } else if constexpr (std::is_signed_v<T>) {
        return "System.Int64";
    } else {
        return "System.UInt64";
    }
}

template <typename T>
struct LuaValueTraits<
    T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>>> {
    static constexpr bool PushAllocates = false;
    static std::string_view TypeName() { return IntegerTypeName<T>(); }
    // Unsigned 64-bit values above the Lua integer range keep their bits, as Lua's own integer math does.
    static void Push(lua_State* L, T value) { lua_pushinteger(L, static_cast<lua_Integer>(value)); }
    static bool From(lua_State* L, int index, T& out) {
        if (lua_type(L, index) != LUA_TNUMBER) {
            return false;
        }
        int isInteger = 0;
        const lua_Integer n = lua_tointegerx(L, index, &isInteger);
        if (isInteger == 0 || !InRange(n)) {
            return false;
        }
        out = static_cast<T>(n);
        return true;
    }
    static bool InRange(lua_Integer n) {
        if constexpr (sizeof(T) >= sizeof(lua_Integer)) {
            return std::is_signed_v<T> || n >= 0;
        } else {
            return n >= static_cast<lua_Integer>(std::numeric_limits<T>::min()) &&
                   n <= static_cast<lua_Integer>(std::numeric_limits<T>::max());
        }
    }
};

template <typename T>
struct LuaValueTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static constexpr bool PushAllocates = false;
    static std::string_view TypeName() {
        return std::is_same_v<T, float> ? "System.Single" : "System.Double";
    }
    static void Push(lua_State* L, T value) { lua_pushnumber(L, static_cast<lua_Number>(value)); }
    static bool From(lua_State* L, int index, T& out) {
        if (lua_type(L, index) != LUA_TNUMBER) {
            return false;
        }
        out = static_cast<T>(lua_tonumberx(L, index, nullptr));
        return true;
    }
};

// Texts and byte arrays: a nil result reads as empty, the host's "no text".
template <>
struct LuaValueTraits<std::string> {
    static constexpr bool PushAllocates = true;
    static std::string_view TypeName() { return "System.String"; }
    static void Push(lua_State* L, const std::string& value) {
        lua_pushlstring(L, value.data(), value.size());
    }
    static bool From(lua_State* L, int index, std::string& out) {
        if (lua_isnil(L, index)) {
            out.clear();
            return true;
        }
        if (lua_type(L, index) != LUA_TSTRING) {
            return false;
        }
        size_t length = 0;
        const char* data = lua_tolstring(L, index, &length);
        out.assign(data, length);
        return true;
    }
};

template <>
struct LuaValueTraits<std::vector<uint8_t>> {
    static constexpr bool PushAllocates = true;
    static std::string_view TypeName() { return "System.Byte[]"; }
    static void Push(lua_State* L, const std::vector<uint8_t>& value) {
        lua_pushlstring(L, reinterpret_cast<const char*>(value.data()), value.size());
    }
    static bool From(lua_State* L, int index, std::vector<uint8_t>& out) {
        if (lua_isnil(L, index)) {
            out.clear();
            return true;
        }
        if (lua_type(L, index) != LUA_TSTRING) {
            return false;
        }
        size_t length = 0;
        const auto* data = reinterpret_cast<const uint8_t*>(lua_tolstring(L, index, &length));
        out.assign(data, data + length);
        return true;
    }
};

template <typename T>
concept LuaMarshallable = requires {
    LuaValueTraits<std::remove_cvref_t<T>>::TypeName();
};

}  // namespace ZLua
