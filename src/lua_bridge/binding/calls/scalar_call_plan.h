// How to call a method that takes and returns only booleans and numbers straight from the Lua stack: the
// check to make on each argument and how to push the result, with no Values built and no overload
// scoring. Fields and properties of such types use the same reads and pushes. Only the common forms are
// planned (Int32, Int64, floating-point numbers, booleans); anything else takes the full call path, which
// also raises the exact refusal of an argument that does not fit.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "lua_bridge/lua_api.h"
#include "platform/engine/type_info.h"

namespace ZLua {

enum class ScalarArgKind : uint8_t { Int32, Int64, Number, Bool };
enum class ScalarResultKind : uint8_t { None, Integer, Number, Bool };

struct ScalarCallPlan {
    static constexpr size_t MaxArgs = 8;

    Platform::ScalarCall call = nullptr;
    void* function = nullptr;
    size_t count = 0;
    std::array<ScalarArgKind, MaxArgs> args{};
    ScalarResultKind result = ScalarResultKind::None;

    // The plan for `method` when every parameter and the result have a planned form and no parameter
    // has a default; otherwise nothing.
    static std::optional<ScalarCallPlan> For(const Platform::MethodInfo& method);
    // The planned forms of a value of `type` taken from and given to scripts; nothing when it has none.
    static std::optional<ScalarArgKind> ArgKindOf(const Platform::FieldType& type);
    static std::optional<ScalarResultKind> ResultKindOf(const Platform::FieldType& type);

    // The value at `index` when it fits `kind` exactly as the full path would take it (integers within
    // range, numbers, booleans); false otherwise, with nothing raised.
    static bool Read(lua_State* L, int index, ScalarArgKind kind, Platform::ScalarValue& out) noexcept {
        switch (kind) {
            case ScalarArgKind::Int32:
            case ScalarArgKind::Int64: {
                if (lua_isinteger(L, index) == 0) {
                    return false;
                }
                const lua_Integer n = lua_tointeger(L, index);
                if (kind == ScalarArgKind::Int32 && (n < INT32_MIN || n > INT32_MAX)) {
                    return false;
                }
                out.i = n;
                return true;
            }
            case ScalarArgKind::Number:
                if (lua_type(L, index) != LUA_TNUMBER) {
                    return false;
                }
                out.d = lua_tonumber(L, index);
                return true;
            case ScalarArgKind::Bool:
                if (lua_type(L, index) != LUA_TBOOLEAN) {
                    return false;
                }
                out.b = lua_toboolean(L, index) != 0;
                return true;
        }
        return false;
    }

    // Pushes the value as `kind` and returns how many values that is (0 for None). Never raises: a C
    // function always has room for its result.
    static int Push(lua_State* L, ScalarResultKind kind, const Platform::ScalarValue& value) noexcept {
        switch (kind) {
            case ScalarResultKind::None:
                return 0;
            case ScalarResultKind::Integer:
                lua_pushinteger(L, static_cast<lua_Integer>(value.i));
                return 1;
            case ScalarResultKind::Number:
                lua_pushnumber(L, static_cast<lua_Number>(value.d));
                return 1;
            case ScalarResultKind::Bool:
                lua_pushboolean(L, value.b ? 1 : 0);
                return 1;
        }
        return 0;
    }
};

}  // namespace ZLua
