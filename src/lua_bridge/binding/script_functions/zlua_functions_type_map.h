// Between the two ways the binding names a type: a TypeInfo (what type tables carry) and a FieldType (what
// values are converted by). Also holds the descriptions that no subsystem writes: the language's built-in
// types ("System.Int32", "System.String", ...) and one type per callable signature.
#pragma once

#include <string_view>

#include "platform/engine/type_info.h"

namespace ZLua {

class ZLuaFunctionsTypeMap {
  public:
    ZLuaFunctionsTypeMap() = delete;

    // A built-in type by full name ("System.Int32"), or null.
    static const Platform::TypeInfo* FindBuiltin(std::string_view fullName);
    // The type of a callable signature, made on first use; its full name is the signature's.
    static const Platform::TypeInfo& CallableType(const Platform::CallableSignature& signature);
    // A callable type made so far, by full name, or null.
    static const Platform::TypeInfo* FindCallable(std::string_view fullName);
    // The signature behind a callable type, or null for any other type.
    static const Platform::CallableSignature* SignatureOf(const Platform::TypeInfo& type);

    // How values of `type` are converted: its FieldType, owned by the map for the life of the process.
    // Null when the type has no values (System.Void) or the map is full.
    static const Platform::FieldType* FieldTypeOf(const Platform::TypeInfo& type);
    // The FieldType that declares an object of exactly `type` (FieldKind::Object), for pushing host
    // objects the binding makes itself; null when the map is full.
    static const Platform::FieldType* ObjectFieldTypeOf(const Platform::TypeInfo& type);
    // The described type of a FieldType: the built-in, array or callable type, or the class it names.
    static const Platform::TypeInfo* TypeOf(const Platform::FieldType& type);

    // Enumerations, structures and the built-in value types.
    static bool IsValueType(const Platform::TypeInfo& type);
    static bool IsPrimitive(const Platform::TypeInfo& type);
    // True when arrays of `type` can be made: a type with values that the binding can hold.
    static bool CanBeElement(const Platform::TypeInfo& type);
    // True when a value of type `from` may be used where `to` is expected.
    static bool IsAssignable(const Platform::TypeInfo& from, const Platform::TypeInfo& to);
    // "System" and "Int32[]" of "System.Int32[]"; the namespace part ends before any bracket.
    static std::string_view NamespaceOf(const Platform::TypeInfo& type);
    static std::string_view NameOf(const Platform::TypeInfo& type);
};

}  // namespace ZLua
