// How to call a method whose parameters and result are booleans, numbers and structures straight from the
// Lua stack: the reading of each argument and the push of the result, with no Values built, no overload
// scoring and no host heap allocation (a structure argument is passed by the address of its payload, a
// structure result is constructed in a payload reserved before the call). Fields and properties of such
// types use the same readings and pushes. Anything an argument reading does not take at once goes the full
// call path, which also raises the exact refusal of an argument that does not fit.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "lua_bridge/binding/values/binding_userdata.h"
#include "lua_bridge/binding/values/scalar_conversion.h"
#include "lua_bridge/lua_api.h"
#include "platform/engine/type_info.h"

namespace ZLua {

// Int32, the usual integer, is read against constant bounds; Integer against its type's.
enum class ScalarArgKind : uint8_t { Int32, Integer, Number, Bool, Struct };
enum class ScalarResultKind : uint8_t { None, Integer, Number, Bool, Struct };

struct ScalarArg {
    ScalarArgKind kind = ScalarArgKind::Integer;
    Platform::IntType intType = Platform::IntType::Int32;  // Integer
    const Platform::TypeInfo* structType = nullptr;        // Struct
};

struct ScalarResult {
    ScalarResultKind kind = ScalarResultKind::None;
    const Platform::TypeInfo* structType = nullptr;  // Struct
};

struct ScalarCallPlan {
    static constexpr size_t MaxArgs = 8;

    Platform::ScalarCall call = nullptr;
    void* function = nullptr;
    size_t count = 0;
    // The arguments' forms, by kind first: a call reads one byte per argument to know its kind.
    std::array<ScalarArgKind, MaxArgs> kinds{};
    std::array<Platform::IntType, MaxArgs> intTypes{};
    std::array<const Platform::TypeInfo*, MaxArgs> structTypes{};
    ScalarResult result;

    // The plan for `method` when every parameter and the result have a planned form and no parameter
    // has a default; otherwise nothing.
    static std::optional<ScalarCallPlan> For(const Platform::MethodInfo& method);
    // The planned forms of a value of `type` taken from and given to scripts; nothing when it has none.
    static std::optional<ScalarArg> ArgOf(const Platform::FieldType& type);
    static std::optional<ScalarResult> ResultOf(const Platform::FieldType& type);

    // The value at `index` when it fits `arg` exactly as the full path would take it (integers within
    // range, numbers, booleans, a live "byval" payload of the structure); false otherwise, with nothing
    // raised.
    [[gnu::always_inline]] static bool Read(lua_State* L, int index, const ScalarArg& arg,
                                            Platform::ScalarValue& out) noexcept {
        // Tested in the order of how common the kinds are, without a jump table: the usual call takes one
        // branch per argument.
        if (arg.kind == ScalarArgKind::Int32) {
            return ScalarConversion::ReadInteger(L, index, Platform::IntType::Int32, out.i);
        }
        if (arg.kind == ScalarArgKind::Number) {
            return ScalarConversion::ReadNumber(L, index, out.d);
        }
        if (arg.kind == ScalarArgKind::Bool) {
            return ScalarConversion::ReadBool(L, index, out.b);
        }
        if (arg.kind == ScalarArgKind::Integer) {
            return ScalarConversion::ReadInteger(L, index, arg.intType, out.i);
        }
        return ReadStruct(L, index, *arg.structType, out);
    }

    // As Read, for argument `i` of the plan.
    [[gnu::always_inline]] bool ReadArg(lua_State* L, int index, size_t i,
                                        Platform::ScalarValue& out) const noexcept {
        const ScalarArgKind kind = kinds[i];
        if (kind == ScalarArgKind::Int32) {
            return ScalarConversion::ReadInteger(L, index, Platform::IntType::Int32, out.i);
        }
        if (kind == ScalarArgKind::Number) {
            return ScalarConversion::ReadNumber(L, index, out.d);
        }
        if (kind == ScalarArgKind::Bool) {
            return ScalarConversion::ReadBool(L, index, out.b);
        }
        if (kind == ScalarArgKind::Integer) {
            return ScalarConversion::ReadInteger(L, index, intTypes[i], out.i);
        }
        return ReadStruct(L, index, *structTypes[i], out);
    }

    // Pushes a result of booleans and numbers and returns how many values that is (0 for None). A
    // structure result is already on the stack (its payload was reserved there before the call).
    static int Push(lua_State* L, ScalarResultKind kind, const Platform::ScalarValue& value) noexcept {
        switch (kind) {
            case ScalarResultKind::None:
                return 0;
            case ScalarResultKind::Integer:
                ScalarConversion::PushInteger(L, value.i);
                return 1;
            case ScalarResultKind::Number:
                ScalarConversion::PushNumber(L, value.d);
                return 1;
            case ScalarResultKind::Bool:
                ScalarConversion::PushBool(L, value.b);
                return 1;
            case ScalarResultKind::Struct:
                return 1;
        }
        return 0;
    }

  private:
    static bool ReadStruct(lua_State* L, int index, const Platform::TypeInfo& type,
                           Platform::ScalarValue& out) noexcept {
        out.p = BindingUserdata::PayloadOf(L, index, type);
        return out.p != nullptr;
    }
};

}  // namespace ZLua
