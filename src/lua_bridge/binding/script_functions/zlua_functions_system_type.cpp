/*
 * Builds the description of System.Type and hands out one object per described type. Describe
 * assembles the description from Property, Flag and Method, whose wrappers turn the untyped self
 * pointer back into the TypeInfo it names before running the given function. Of makes or reuses
 * the object under a mutex and returns it in a HostRef tagged with StaticType; Named reverses
 * this, using the tag to tell type objects from other host objects.
 */
#include "lua_bridge/binding/script_functions/zlua_functions_system_type.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include <fmt/format.h>

#include "base/exceptions.h"
#include "lua_bridge/binding/arrays/zlua_arrays_registry.h"
#include "lua_bridge/binding/binding_messages.h"
#include "lua_bridge/binding/script_functions/zlua_functions_type_map.h"

namespace ZLua {
namespace {

using Platform::FieldKind;
using Platform::TypeInfo;
using Platform::Value;

// Handed over by address and not called while Describe runs, so the description can name
// System.Type in its own members before StaticType has finished initialising.
const TypeInfo* StaticTypePointer() {
    return &ZLuaFunctionsSystemType::StaticType();
}

// The cast is unchecked: self must point to a ZLuaFunctionsSystemType, which is what Of puts into
// its HostRef.
const TypeInfo& Self(const void* self) {
    return static_cast<const ZLuaFunctionsSystemType*>(self)->Type();
}

// Null becomes monostate, so BaseType of a type without a base yields no object.
Value TypeValue(const TypeInfo* type) {
    if (type == nullptr) {
        return std::monostate{};
    }
    return ZLuaFunctionsSystemType::Of(*type);
}

Value TextValue(std::string_view text) {
    return std::string(text);
}

Platform::MemberInfo Property(std::string name, Platform::FieldType type,
                              std::function<Value(const TypeInfo&)> get) {
    Platform::MemberInfo member;
    member.name = std::move(name);
    member.type = std::move(type);
    // The getter is moved into the wrapper because the description keeps it long after this call.
    member.get = [get = std::move(get)](const void* self) { return get(Self(self)); };
    return member;
}

Platform::MemberInfo Flag(std::string name, std::function<bool(const TypeInfo&)> test) {
    return Property(std::move(name), Platform::FieldType{FieldKind::Bool},
                    [test = std::move(test)](const TypeInfo& t) { return Value(test(t)); });
}

Platform::MethodInfo Method(std::string name, std::vector<Platform::FieldType> params,
                            Platform::FieldType result,
                            std::function<Value(const TypeInfo&, std::span<const Value>)> call) {
    Platform::MethodInfo method;
    method.name = std::move(name);
    for (Platform::FieldType& param : params) {
        method.params.push_back(Platform::ParamInfo{std::move(param)});
    }
    method.result = std::move(result);
    method.invoke = [call = std::move(call)](void* self, std::span<const Value> args) {
        return call(Self(self), args);
    };
    return method;
}

// Needs at least one argument; both callers declare exactly one parameter. A value that is not a
// type object, monostate included, throws.
const TypeInfo& ArgType(std::span<const Value> args) {
    const TypeInfo* type = ZLuaFunctionsSystemType::Named(args[0]);
    if (type == nullptr) {
        throw System::ArgumentNullException(BindingMessages::SystemTypeExpected);
    }
    return *type;
}

bool IsClass(const TypeInfo& t) {
    return !ZLuaFunctionsTypeMap::IsValueType(t) && !t.isStaticClass;
}

// The functions given here capture nothing and receive the described type as t, so one description
// serves every type object.
TypeInfo Describe() {
    const Platform::FieldType text{FieldKind::String};
    const Platform::FieldType typeObject{FieldKind::Object, &StaticTypePointer};
    TypeInfo info;
    info.fullName = "System.Type";
    info.members.push_back(
        Property("FullName", text, [](const TypeInfo& t) { return TextValue(t.fullName); }));
    info.members.push_back(
        Property("Name", text, [](const TypeInfo& t) { return TextValue(ZLuaFunctionsTypeMap::NameOf(t)); }));
    info.members.push_back(Property("Namespace", text, [](const TypeInfo& t) -> Value {
        const std::string_view ns = ZLuaFunctionsTypeMap::NamespaceOf(t);
        // A type outside any namespace gives monostate, not an empty string.
        return ns.empty() ? Value(std::monostate{}) : TextValue(ns);
    }));
    info.members.push_back(
        Property("BaseType", typeObject, [](const TypeInfo& t) { return TypeValue(t.base); }));
    info.members.push_back(Flag("IsEnum", [](const TypeInfo& t) { return t.isEnum; }));
    info.members.push_back(Flag("IsValueType", &ZLuaFunctionsTypeMap::IsValueType));
    info.members.push_back(Flag("IsPrimitive", &ZLuaFunctionsTypeMap::IsPrimitive));
    info.members.push_back(
        Flag("IsArray", [](const TypeInfo& t) { return ZLuaArraysRegistry::Find(t) != nullptr; }));
    info.members.push_back(Flag("IsSZArray", [](const TypeInfo& t) {
        const ZLuaArraysRegistry::Entry* array = ZLuaArraysRegistry::Find(t);
        return array != nullptr && array->szarray;
    }));
    info.members.push_back(Flag("IsClass", &IsClass));
    info.members.push_back(Flag("IsAbstract", [](const TypeInfo& t) { return t.isStaticClass; }));
    info.members.push_back(Flag("IsGenericType", [](const TypeInfo&) { return false; }));
    info.members.push_back(Flag("IsGenericTypeDefinition", [](const TypeInfo&) { return false; }));

    info.methods.push_back(
        Method("GetElementType", {}, typeObject, [](const TypeInfo& t, std::span<const Value>) {
            // A type that is not an array gives monostate. The registry keeps the element as a
            // FieldType, so TypeOf has to turn it into a TypeInfo before it can be wrapped.
            const ZLuaArraysRegistry::Entry* array = ZLuaArraysRegistry::Find(t);
            return TypeValue(array != nullptr ? ZLuaFunctionsTypeMap::TypeOf(array->element) : nullptr);
        }));
    info.methods.push_back(Method("GetArrayRank", {}, Platform::FieldType{FieldKind::Int},
                                  [](const TypeInfo& t, std::span<const Value>) {
                                      const ZLuaArraysRegistry::Entry* array = ZLuaArraysRegistry::Find(t);
                                      // Unlike GetElementType, a type that is not an array throws
                                      // here, with its name in the message.
                                      if (array == nullptr) {
                                          throw System::ArgumentException(
                                              fmt::format(BindingMessages::NotAnArrayType, t.fullName));
                                      }
                                      return Value(static_cast<int64_t>(array->rank));
                                  }));
    info.methods.push_back(Method("IsSubclassOf", {typeObject}, Platform::FieldType{FieldKind::Bool},
                                  [](const TypeInfo& t, std::span<const Value> args) {
                                      const TypeInfo& other = ArgType(args);
                                      // IsSameOrSubclassOf also accepts the type itself, which is
                                      // not its own subclass, hence the identity test.
                                      return Value(&t != &other && t.IsSameOrSubclassOf(other));
                                  }));
    info.methods.push_back(Method("IsAssignableFrom", {typeObject}, Platform::FieldType{FieldKind::Bool},
                                  [](const TypeInfo& t, std::span<const Value> args) {
                                      // The receiver is the target: the argument goes in as the
                                      // source and t as the destination. Swapping them would
                                      // reverse the answer for a base and its subclass.
                                      return Value(ZLuaFunctionsTypeMap::IsAssignable(ArgType(args), t));
                                  }));
    info.methods.push_back(Method("ToString", {}, text, [](const TypeInfo& t, std::span<const Value>) {
        return TextValue(t.fullName);
    }));
    info.toString = [](const void* self) { return Self(self).fullName; };
    return info;
}

// The mutex guards byType. Keys are TypeInfo addresses and entries are never erased, so a type
// passed to Of must stay at its address for as long as type objects are in use.
struct Objects {
    std::mutex mutex;
    std::unordered_map<const TypeInfo*, std::shared_ptr<ZLuaFunctionsSystemType>> byType;
};

Objects& TheObjects() {
    static Objects objects;
    return objects;
}

}  // namespace

const TypeInfo& ZLuaFunctionsSystemType::StaticType() {
    static const TypeInfo info = Describe();
    return info;
}

const Platform::FieldType& ZLuaFunctionsSystemType::FieldType() {
    static const Platform::FieldType type{FieldKind::Object, &StaticTypePointer};
    return type;
}

// The lookup inserts an empty pointer for a new type, and it is filled under the same lock, so two
// threads asking for one type get the same object. The HostRef shares ownership with the map.
Platform::HostRef ZLuaFunctionsSystemType::Of(const TypeInfo& type) {
    Objects& objects = TheObjects();
    std::lock_guard lock(objects.mutex);
    std::shared_ptr<ZLuaFunctionsSystemType>& object = objects.byType[&type];
    if (!object) {
        object = std::make_shared<ZLuaFunctionsSystemType>(type);
    }
    return Platform::HostRef{&StaticType(), object};
}

const TypeInfo* ZLuaFunctionsSystemType::Named(const Value& value) {
    const auto* ref = std::get_if<Platform::HostRef>(&value);
    // The tag must be the address of the one System.Type description; the cast below is valid only
    // then. A HostRef without an object gives null too.
    if (ref == nullptr || ref->type != &StaticType() || !ref->object) {
        return nullptr;
    }
    return &static_cast<const ZLuaFunctionsSystemType*>(ref->object.get())->Type();
}

}  // namespace ZLua
