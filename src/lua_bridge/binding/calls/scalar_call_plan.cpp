/*
 * Decides from a method's type descriptions whether it can take the short call path, and fills a
 * plan when it can. For asks ArgOf about each parameter and ResultOf about the result, and a
 * single type without a planned form drops the whole plan. Both use PayloadStruct for structures.
 * No Lua state is touched here: Read, ReadArg and Push later act on the kinds chosen.
 */
#include "lua_bridge/binding/calls/scalar_call_plan.h"

#include "lua_bridge/binding/values/byval_pages.h"
#include "lua_bridge/binding/values/marshal_crossing.h"

namespace ZLua {

using Platform::FieldKind;
using Platform::FieldType;

namespace {

// A structure that crosses by value into a payload: described with its storage, small enough for a page,
// with no marshal kind of its own or of its type.
const Platform::TypeInfo* PayloadStruct(const FieldType& type) {
    const Platform::TypeInfo* info = type.Type();
    // The null test comes first because the tests after it dereference info.
    if (info == nullptr || !info->isStruct || info->copyInto == nullptr || MarshalCrossing::Applies(type) ||
        !ByValPages::Fits(*info)) {
        return nullptr;
    }
    return info;
}

}  // namespace

std::optional<ScalarArg> ScalarCallPlan::ArgOf(const FieldType& type) {
    // Refused before the kind is looked at: no ScalarArgKind can express a marshalled form or a
    // null.
    if (type.marshalAs != 0 || type.nullable) {
        return std::nullopt;
    }
    switch (type.kind) {
        case FieldKind::Bool:
            return ScalarArg{ScalarArgKind::Bool};
        case FieldKind::Float:
        case FieldKind::Double:
            return ScalarArg{ScalarArgKind::Number};
        case FieldKind::Int:
            if (type.intType == Platform::IntType::Int32) {
                return ScalarArg{ScalarArgKind::Int32};
            }
            return ScalarArg{ScalarArgKind::Integer, type.intType};
        case FieldKind::Struct:
            if (const Platform::TypeInfo* info = PayloadStruct(type)) {
                // The integer type is a filler; reading a Struct argument uses structType alone.
                return ScalarArg{ScalarArgKind::Struct, Platform::IntType::Int32, info};
            }
            return std::nullopt;
        default:
            return std::nullopt;  // enumerations are checked against their entries on the full path
    }
}

std::optional<ScalarResult> ScalarCallPlan::ResultOf(const FieldType& type) {
    if (type.marshalAs != 0 || type.nullable) {
        return std::nullopt;
    }
    switch (type.kind) {
        case FieldKind::Void:
            return ScalarResult{ScalarResultKind::None};
        case FieldKind::Bool:
            return ScalarResult{ScalarResultKind::Bool};
        case FieldKind::Float:
        case FieldKind::Double:
            return ScalarResult{ScalarResultKind::Number};
        case FieldKind::Int:
        // An enumeration is planned as a result though not as an argument: it is pushed as its
        // plain integer, with no entries to check.
        case FieldKind::Enum:
            return ScalarResult{ScalarResultKind::Integer};
        case FieldKind::Struct:
            if (const Platform::TypeInfo* info = PayloadStruct(type)) {
                return ScalarResult{ScalarResultKind::Struct, info};
            }
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

std::optional<ScalarCallPlan> ScalarCallPlan::For(const Platform::MethodInfo& method) {
    // The plan's arrays hold MaxArgs entries, so eight parameters still fit and a ninth rules the
    // method out before any array is written.
    if (method.scalarCall == nullptr || method.params.size() > MaxArgs) {
        return std::nullopt;
    }
    ScalarCallPlan plan;
    plan.call = method.scalarCall;
    // A borrowed pointer: the plan does not keep the function alive, so its owner must outlast the
    // plan.
    plan.function = method.scalarFunction.get();
    plan.count = method.params.size();
    for (size_t i = 0; i < plan.count; ++i) {
        const std::optional<ScalarArg> arg = ArgOf(method.params[i].type);
        // A plan has one fixed count, which leaves no room for a parameter the caller may omit.
        if (!arg || method.params[i].defaultValue) {
            return std::nullopt;
        }
        // Three parallel arrays share the index i. For an Int32 followed by a structure, kinds
        // starts {Int32, Struct} and structTypes starts {nullptr, info}; entries from count on
        // keep their initial values.
        plan.kinds[i] = arg->kind;
        plan.intTypes[i] = arg->intType;
        plan.structTypes[i] = arg->structType;
    }
    const std::optional<ScalarResult> result = ResultOf(method.result);
    if (!result) {
        return std::nullopt;
    }
    plan.result = *result;
    return plan;
}

}  // namespace ZLua
