// How booleans and numbers cross between Lua and the host: the one reading and the one push of each kind,
// shared by the full path (host Values, with the exact refusals when a reading fails) and the straight paths
// of calls and members (ScalarValue, which fall back to the full path when a reading fails). A value is read
// only when it fits exactly as the full path takes it: an integer within its type's range, any number, a
// boolean. Nothing here raises: a C function always has room for its result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

#include "lua_bridge/lua_api.h"
#include "platform/engine/type_info.h"
#include "platform/engine/value.h"

namespace ZLua {

class ScalarConversion {
  public:
    ScalarConversion() = delete;

    struct IntRange {
        int64_t min;
        int64_t max;
    };

    // The values of an integer type; UInt64 takes what a script integer can hold without its sign bit.
    static IntRange RangeOf(Platform::IntType type) noexcept { return Ranges[static_cast<size_t>(type)]; }

    static bool ReadInteger(lua_State* L, int index, Platform::IntType type, int64_t& out) noexcept {
        if (lua_isinteger(L, index) == 0) {
            return false;
        }
        const lua_Integer n = lua_tointeger(L, index);
        const IntRange range = RangeOf(type);
        if (n < range.min || n > range.max) {
            return false;
        }
        out = n;
        return true;
    }

    static bool ReadNumber(lua_State* L, int index, double& out) noexcept {
        if (lua_type(L, index) != LUA_TNUMBER) {
            return false;
        }
        out = static_cast<double>(lua_tonumber(L, index));
        return true;
    }

    static bool ReadBool(lua_State* L, int index, bool& out) noexcept {
        if (lua_type(L, index) != LUA_TBOOLEAN) {
            return false;
        }
        out = lua_toboolean(L, index) != 0;
        return true;
    }

    static void PushInteger(lua_State* L, int64_t value) noexcept {
        lua_pushinteger(L, static_cast<lua_Integer>(value));
    }
    static void PushNumber(lua_State* L, double value) noexcept {
        lua_pushnumber(L, static_cast<lua_Number>(value));
    }
    static void PushBool(lua_State* L, bool value) noexcept { lua_pushboolean(L, value ? 1 : 0); }

    // A host boolean or number pushed as such; false (nothing pushed) for any other value.
    static bool Push(lua_State* L, const Platform::Value& value) noexcept {
        if (const auto* b = std::get_if<bool>(&value)) {
            PushBool(L, *b);
        } else if (const auto* i = std::get_if<int64_t>(&value)) {
            PushInteger(L, *i);
        } else if (const auto* d = std::get_if<double>(&value)) {
            PushNumber(L, *d);
        } else {
            return false;
        }
        return true;
    }

  private:
    // By IntType.
    static constexpr IntRange Ranges[] = {
        {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()},  // Int32
        {std::numeric_limits<int8_t>::min(), std::numeric_limits<int8_t>::max()},    // SByte
        {0, std::numeric_limits<uint8_t>::max()},                                    // Byte
        {std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()},  // Int16
        {0, std::numeric_limits<uint16_t>::max()},                                   // UInt16
        {0, std::numeric_limits<uint32_t>::max()},                                   // UInt32
        {std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()},  // Int64
        {0, std::numeric_limits<int64_t>::max()},                                    // UInt64
        {0, std::numeric_limits<uint16_t>::max()},                                   // Char
    };
};

}  // namespace ZLua
