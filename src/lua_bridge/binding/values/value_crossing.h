// How values cross between Lua and the host by their declared type: the checks with their exact refusals,
// the fit scores that overload resolution compares, and the pushes (userdata of host objects, payloads of
// structures, callables). Check and Score never raise; the pushes raise (memory, payload refusals) and so
// keep no host object alive in their frames.
#pragma once

#include <cstdint>
#include <memory>

#include "lua_bridge/binding/binding_domain.h"
#include "lua_bridge/binding/values/scalar_conversion.h"
#include "lua_bridge/lua_api.h"
#include "platform/engine/type_info.h"
#include "platform/engine/value.h"

namespace ZLua {

struct ByValUserdata;

class ValueCrossing {
  public:
    ValueCrossing() = delete;

    // Score values: how well a Lua value fits a declared type.
    static constexpr int NoFit = -1;
    static constexpr int AnyFit = 1;

    // The Lua value at `index` as a host value of `type`; false with the refusal recorded in the domain.
    // Values with a marshal annotation of their own (or their type's) cross by it (MarshalCrossing).
    static bool Check(BindingDomain& domain, lua_State* L, int index, const Platform::FieldType& type,
                      int position, Platform::Value& out) noexcept;
    static int Score(lua_State* L, int index, const Platform::FieldType& type) noexcept;
    // As Check, Score and Push, by the declared type's rule alone (Bytes and OpaqueValue included).
    static bool CheckByRule(lua_State* L, int index, const Platform::FieldType& type, int position,
                            Platform::Value& out) noexcept;
    static int ScoreByRule(lua_State* L, int index, const Platform::FieldType& type) noexcept;
    static void PushByRule(BindingDomain& domain, lua_State* L, const Platform::Value& value,
                           const Platform::FieldType& type);
    // Check, with booleans and numbers (the common cases of the call path) read inline.
    static bool CheckFast(BindingDomain& domain, lua_State* L, int index, const Platform::FieldType& type,
                          int position, Platform::Value& out) noexcept {
        if (type.marshalAs == 0 && !type.nullable) {
            switch (type.kind) {
                case Platform::FieldKind::Int: {
                    int64_t n = 0;
                    if (ScalarConversion::ReadInteger(L, index, type.intType, n)) {
                        out.emplace<int64_t>(n);
                        return true;
                    }
                    break;
                }
                case Platform::FieldKind::Float:
                case Platform::FieldKind::Double: {
                    double d = 0;
                    if (ScalarConversion::ReadNumber(L, index, d)) {
                        out.emplace<double>(d);
                        return true;
                    }
                    break;
                }
                case Platform::FieldKind::Bool: {
                    bool b = false;
                    if (ScalarConversion::ReadBool(L, index, b)) {
                        out.emplace<bool>(b);
                        return true;
                    }
                    break;
                }
                default:
                    break;
            }
        }
        return Check(domain, L, index, type, position, out);
    }

    // Pushes a boolean or a number declared as such (or as any value) at once and returns true; false for
    // every other value.
    static bool PushScalar(lua_State* L, const Platform::FieldType& type,
                           const Platform::Value& value) noexcept {
        if (type.marshalAs != 0 || type.nullable) {
            return false;
        }
        switch (type.kind) {
            case Platform::FieldKind::Bool:
            case Platform::FieldKind::Int:
            case Platform::FieldKind::Float:
            case Platform::FieldKind::Double:
            case Platform::FieldKind::Enum:
            case Platform::FieldKind::Any:
                return ScalarConversion::Push(L, value);
            default:
                return false;
        }
    }

    static void Push(BindingDomain& domain, lua_State* L, const Platform::Value& value,
                     const Platform::FieldType& type);
    // A value whose type is given by the value itself (objects by their run-time type), as for Any.
    static void PushHostValue(BindingDomain& domain, lua_State* L, const Platform::Value& value,
                              const Platform::TypeInfo* declared);
    // The "byobj" userdata that shares the host value (a host object, or a structure's host copy).
    static void PushSharedObject(BindingDomain& domain, lua_State* L, const Platform::HostRef& ref);
    // A copy of the structure at `value` in a new "byval" userdata.
    static void PushStruct(BindingDomain& domain, lua_State* L, const Platform::TypeInfo& type,
                           const void* value);
    // A new "byval" userdata of the structure of `record` whose payload is reserved but holds no value yet:
    // the caller constructs one in slot.storage, or gives the slot back (ByValPages::Abandon). Raises the
    // payload refusals.
    static ByValUserdata* PushEmptyStruct(BindingDomain& domain, lua_State* L, TypeRecord& record);
    static void PushCallable(BindingDomain& domain, lua_State* L,
                             const std::shared_ptr<Platform::Callable>& callable,
                             const std::shared_ptr<const Platform::CallableSignature>& signature);
};

}  // namespace ZLua
