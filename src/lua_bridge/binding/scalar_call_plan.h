// How to call a method that takes and returns only booleans and numbers straight from the Lua stack: the
// check to make on each argument and how to push the result, with no Values built and no overload
// scoring. Only the common forms are planned (Int32, Int64, floating-point numbers, booleans); anything
// else takes the full call path, which also raises the exact refusal of an argument that does not fit.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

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
};

}  // namespace ZLua
