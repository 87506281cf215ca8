/*
 * Test helpers that reach a described type by name: they look up a method, constructor or member,
 * match dynamic arguments against the described parameters, and run the stored function. Methods
 * and instance members are searched from the given type up through its bases, and the object
 * pointer is converted along the way so that the stored function receives a pointer to the
 * declaring type. A failed lookup is recorded as a test failure, while a value that holds no host
 * object throws. Exceptions from the stored functions pass through to the test, which is how the
 * tests check refusals.
 */
#include "described_calls.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "platform/engine/object.h"

using Platform::FieldKind;
using Platform::FieldType;
using Platform::HostRef;
using Platform::MemberInfo;
using Platform::MethodInfo;
using Platform::ParamInfo;
using Platform::TypeInfo;
using Platform::Value;

namespace EngineTests {
namespace {

// Judges the kind of value, not its range: 256 fits an Int parameter whatever its real width, so
// range errors must come from the function that is invoked.
bool Fits(const Value& value, const FieldType& type) {
    switch (type.kind) {
        case FieldKind::Bool:
            return std::holds_alternative<bool>(value);
        case FieldKind::Int:
        case FieldKind::Enum:
            return std::holds_alternative<int64_t>(value);
        case FieldKind::Float:
        case FieldKind::Double:
            // Whole numbers widen to floating point, but 2.0 does not fit an Int. With overloads
            // for both, an integer goes to whichever is declared first.
            return std::holds_alternative<double>(value) || std::holds_alternative<int64_t>(value);
        case FieldKind::String:
        case FieldKind::Bytes:
            return std::holds_alternative<std::string>(value) ||
                   std::holds_alternative<std::monostate>(value);
        case FieldKind::Struct: {
            const auto* ref = std::get_if<HostRef>(&value);
            // Structs need the exact type, since a subclass check would have no meaning for them,
            // and null does not fit.
            return ref != nullptr && ref->type == type.Type();
        }
        case FieldKind::Object: {
            // Null and weak references pass without a look at the type of the object; host
            // references below must be of the parameter's type or a subclass.
            if (std::holds_alternative<std::monostate>(value) ||
                std::holds_alternative<std::weak_ptr<Platform::Object>>(value)) {
                return true;
            }
            const auto* ref = std::get_if<HostRef>(&value);
            return ref != nullptr && ref->type != nullptr && ref->type->IsSameOrSubclassOf(*type.Type());
        }
        case FieldKind::List:
            return std::holds_alternative<std::shared_ptr<Platform::ValueList>>(value);
        case FieldKind::Callable:
            return std::holds_alternative<std::shared_ptr<Platform::Callable>>(value);
        case FieldKind::Any:
            return true;
        case FieldKind::Void:
            return false;
    }
    return false;
}

// The arguments with the defaults of the trailing parameters; false when they do not fit.
bool Bind(const std::vector<ParamInfo>& params, std::vector<Value> args, std::vector<Value>& bound) {
    if (args.size() > params.size()) {
        return false;
    }
    for (size_t i = 0; i < params.size(); ++i) {
        if (i < args.size()) {
            if (!Fits(args[i], params[i].type)) {
                return false;
            }
            continue;
        }
        if (!params[i].defaultValue) {
            return false;
        }
        // Each default appended makes the size i + 1, so the next round finds i equal to the size
        // and looks for a default again. Two arguments for three parameters take one default, at i
        // = 2.
        args.push_back(*params[i].defaultValue);
    }
    bound = std::move(args);
    return true;
}

// The first fitting overload wins, with derived types before bases. A derived method of the same
// name whose parameters do not fit does not hide one in a base.
Value Call(const TypeInfo& type, void* self, std::string_view name, std::vector<Value> args, bool isStatic) {
    void* at = self;
    for (const TypeInfo* t = &type; t != nullptr; t = t->base) {
        for (const MethodInfo& m : t->methods) {
            std::vector<Value> bound;
            if (m.isStatic == isStatic && m.name == name && Bind(m.params, args, bound)) {
                return m.invoke(at, bound);
            }
        }
        // Static calls pass null, which must not go through the pointer conversion.
        if (at != nullptr && t->toBase != nullptr) {
            at = t->toBase(at);
        }
    }
    ADD_FAILURE() << "no overload of " << type.fullName << "." << name << " takes " << args.size()
                  << " such argument(s)";
    return {};
}

// The member and the object as a pointer to the type that declares it.
std::pair<const MemberInfo*, void*> FindMember(const TypeInfo& type, void* self, std::string_view name) {
    for (const TypeInfo* t = &type; t != nullptr; t = t->base) {
        for (const MemberInfo& m : t->members) {
            if (m.name == name) {
                return {&m, self};
            }
        }
        if (self != nullptr && t->toBase != nullptr) {
            self = t->toBase(self);
        }
    }
    ADD_FAILURE() << "no member " << type.fullName << "." << name;
    return {nullptr, nullptr};
}

// The reference points into the given value, so it must not outlive it.
const HostRef& Host(const Value& value) {
    const auto* ref = std::get_if<HostRef>(&value);
    if (ref == nullptr || ref->type == nullptr || !ref->object) {
        throw std::logic_error(fmt::format("not a host value: {}", Platform::ValueKindName(value)));
    }
    return *ref;
}

void* ObjectSelf(Platform::Object& object) {
    return object.GetTypeInfo().fromObject(&object);
}

}  // namespace

Value CallStatic(const TypeInfo& type, std::string_view name, std::vector<Value> args) {
    return Call(type, nullptr, name, std::move(args), true);
}

Value CallMethod(const TypeInfo& type, void* self, std::string_view name, std::vector<Value> args) {
    return Call(type, self, name, std::move(args), false);
}

Value CallMethod(const Value& self, std::string_view name, std::vector<Value> args) {
    const HostRef& ref = Host(self);
    return Call(*ref.type, ref.object.get(), name, std::move(args), false);
}

Value CallMethod(Platform::Object& self, std::string_view name, std::vector<Value> args) {
    return Call(self.GetTypeInfo(), ObjectSelf(self), name, std::move(args), false);
}

// Tries the constructors in declared order and does not search the bases.
Value Construct(const TypeInfo& type, std::vector<Value> args) {
    for (const Platform::ConstructorInfo& c : type.constructors) {
        std::vector<Value> bound;
        if (Bind(c.params, args, bound)) {
            return c.create(bound);
        }
    }
    ADD_FAILURE() << "no constructor of " << type.fullName << " takes " << args.size() << " such argument(s)";
    return {};
}

Value GetStatic(const TypeInfo& type, std::string_view name) {
    const MemberInfo* m = type.FindStaticMember(name);
    if (m == nullptr || !m->CanRead()) {
        ADD_FAILURE() << "no readable static " << type.fullName << "." << name;
        return {};
    }
    return m->get(nullptr);
}

void SetStatic(const TypeInfo& type, std::string_view name, const Value& value) {
    const MemberInfo* m = type.FindStaticMember(name);
    if (m == nullptr || !m->CanWrite()) {
        ADD_FAILURE() << "no writable static " << type.fullName << "." << name;
        return;
    }
    // The value goes to the setter without the Fits check, so refusing a bad one is up to the
    // setter.
    m->set(nullptr, value);
}

Value GetMember(const Value& self, std::string_view name) {
    const HostRef& ref = Host(self);
    const auto [m, at] = FindMember(*ref.type, ref.object.get(), name);
    // FindMember has already recorded the failure, so an empty value is enough here.
    return m != nullptr ? m->get(at) : Value{};
}

void SetMember(const Value& self, std::string_view name, const Value& value) {
    const HostRef& ref = Host(self);
    const auto [m, at] = FindMember(*ref.type, ref.object.get(), name);
    if (m == nullptr || !m->CanWrite()) {
        ADD_FAILURE() << "member not writable: " << name;
        return;
    }
    m->set(at, value);
}

Value GetMember(Platform::Object& self, std::string_view name) {
    const auto [m, at] = FindMember(self.GetTypeInfo(), ObjectSelf(self), name);
    return m != nullptr ? m->get(at) : Value{};
}

Value GetIndex(const Value& self, const Value& index) {
    const HostRef& ref = Host(self);
    const Value at[] = {index};
    return ref.type->indexer.value().get(ref.object.get(), at);
}

void SetIndex(const Value& self, const Value& index, const Value& value) {
    const HostRef& ref = Host(self);
    const Value at[] = {index};
    ref.type->indexer.value().set(ref.object.get(), at, value);
}

}  // namespace EngineTests
