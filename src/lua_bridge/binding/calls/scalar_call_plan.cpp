#include "lua_bridge/binding/calls/scalar_call_plan.h"

namespace ZLua {

using Platform::FieldKind;
using Platform::FieldType;

std::optional<ScalarArgKind> ScalarCallPlan::ArgKindOf(const FieldType& type) {
    if (type.marshalAs != 0) {
        return std::nullopt;
    }
    switch (type.kind) {
        case FieldKind::Bool:
            return ScalarArgKind::Bool;
        case FieldKind::Float:
        case FieldKind::Double:
            return ScalarArgKind::Number;
        case FieldKind::Int:
            if (type.intType == Platform::IntType::Int32) {
                return ScalarArgKind::Int32;
            }
            if (type.intType == Platform::IntType::Int64) {
                return ScalarArgKind::Int64;
            }
            return std::nullopt;
        default:
            return std::nullopt;  // enumerations are checked against their entries on the full path
    }
}

std::optional<ScalarResultKind> ScalarCallPlan::ResultKindOf(const FieldType& type) {
    if (type.marshalAs != 0) {
        return std::nullopt;
    }
    switch (type.kind) {
        case FieldKind::Void:
            return ScalarResultKind::None;
        case FieldKind::Bool:
            return ScalarResultKind::Bool;
        case FieldKind::Float:
        case FieldKind::Double:
            return ScalarResultKind::Number;
        case FieldKind::Int:
        case FieldKind::Enum:
            return ScalarResultKind::Integer;
        default:
            return std::nullopt;
    }
}

std::optional<ScalarCallPlan> ScalarCallPlan::For(const Platform::MethodInfo& method) {
    if (method.scalarCall == nullptr || method.params.size() > MaxArgs) {
        return std::nullopt;
    }
    ScalarCallPlan plan;
    plan.call = method.scalarCall;
    plan.function = method.scalarFunction.get();
    plan.count = method.params.size();
    for (size_t i = 0; i < plan.count; ++i) {
        const std::optional<ScalarArgKind> kind = ArgKindOf(method.params[i].type);
        if (!kind || method.params[i].defaultValue) {
            return std::nullopt;
        }
        plan.args[i] = *kind;
    }
    const std::optional<ScalarResultKind> result = ResultKindOf(method.result);
    if (!result) {
        return std::nullopt;
    }
    plan.result = *result;
    return plan;
}

}  // namespace ZLua
