// Builds a TypeInfo for a C++ class from member pointers and accessor functions, converting between the
// members' C++ types and Value. Used once per type, beside the class it describes.
#pragma once

#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "platform/engine/ref.h"
#include "platform/engine/type_info.h"
#include "util/exceptions.h"

namespace Platform {

template <typename M, typename Enable = void>
struct ValueTraits;

[[noreturn]] inline void ThrowValueMismatch(const char* expected, const Value& got) {
    throw System::InvalidCastException(fmt::format("expected {}, got {}", expected, ValueKindName(got)));
}

template <>
struct ValueTraits<bool> {
    static FieldType Type() { return {FieldKind::Bool}; }
    static Value To(bool v) { return v; }
    static bool From(const Value& v) {
        if (const auto* b = std::get_if<bool>(&v)) {
            return *b;
        }
        ThrowValueMismatch("a bool", v);
    }
};

template <typename M>
struct ValueTraits<M, std::enable_if_t<std::is_integral_v<M> && !std::is_same_v<M, bool>>> {
    static FieldType Type() { return {FieldKind::Int}; }
    static Value To(M v) { return static_cast<int64_t>(v); }
    static M From(const Value& v) {
        int64_t n = 0;
        if (const auto* i = std::get_if<int64_t>(&v)) {
            n = *i;
        } else if (const auto* d = std::get_if<double>(&v);
                   d && std::trunc(*d) == *d && std::abs(*d) < 9.2e18) {
            n = static_cast<int64_t>(*d);
        } else {
            ThrowValueMismatch("an integer", v);
        }
        if (n < static_cast<int64_t>(std::numeric_limits<M>::min()) ||
            (n > 0 && static_cast<uint64_t>(n) > static_cast<uint64_t>(std::numeric_limits<M>::max()))) {
            throw System::InvalidCastException(fmt::format("integer {} is out of range", n));
        }
        return static_cast<M>(n);
    }
};

template <typename M>
struct ValueTraits<M, std::enable_if_t<std::is_floating_point_v<M>>> {
    static FieldType Type() { return {std::is_same_v<M, float> ? FieldKind::Float : FieldKind::Double}; }
    static Value To(M v) { return static_cast<double>(v); }
    static M From(const Value& v) {
        if (const auto* d = std::get_if<double>(&v)) {
            return static_cast<M>(*d);
        }
        if (const auto* i = std::get_if<int64_t>(&v)) {
            return static_cast<M>(*i);
        }
        ThrowValueMismatch("a number", v);
    }
};

template <>
struct ValueTraits<std::string> {
    static FieldType Type() { return {FieldKind::String}; }
    static Value To(const std::string& v) { return v; }
    static std::string From(const Value& v) {
        if (const auto* s = std::get_if<std::string>(&v)) {
            return *s;
        }
        if (std::holds_alternative<std::monostate>(v)) {
            return {};
        }
        ThrowValueMismatch("a text", v);
    }
};

template <DescribedEnum E>
struct ValueTraits<E> {
    static const TypeInfo& Info() { return DescribeType(std::type_identity<E>{}); }
    static FieldType Type() {
        return {FieldKind::Enum, [] { return &Info(); }};
    }
    static Value To(E v) { return static_cast<int64_t>(v); }
    static E From(const Value& v) {
        const EnumEntry* entry = nullptr;
        if (const auto* i = std::get_if<int64_t>(&v)) {
            entry = Info().FindEnum(*i);
        } else if (const auto* s = std::get_if<std::string>(&v)) {
            entry = Info().FindEnum(*s);
        } else {
            ThrowValueMismatch("an enumeration value", v);
        }
        if (entry == nullptr) {
            throw System::InvalidCastException(fmt::format("not a value of {}", Info().fullName));
        }
        return static_cast<E>(entry->value);
    }
};

template <typename T>
struct ValueTraits<Ref<T>> {
    static FieldType Type() {
        return {FieldKind::Object, [] { return &T::StaticType(); }};
    }
    static Value To(const Ref<T>& v) {
        if (!v) {
            return std::monostate{};
        }
        return v.Weak();
    }
    static Ref<T> From(const Value& v) {
        if (std::holds_alternative<std::monostate>(v)) {
            return {};
        }
        const auto* weak = std::get_if<std::weak_ptr<Object>>(&v);
        if (weak == nullptr) {
            ThrowValueMismatch("an object reference", v);
        }
        const std::shared_ptr<Object> target = weak->lock();
        if (!target) {
            return {};
        }
        T* typed = dynamic_cast<T*>(target.get());
        if (typed == nullptr) {
            throw System::InvalidCastException(
                fmt::format("{} is not a {}", target->GetTypeInfo().fullName, T::StaticType().fullName));
        }
        return Ref<T>(typed);
    }
};

template <typename X>
struct ValueTraits<std::vector<X>> {
    static FieldType Type() {
        return {FieldKind::List, nullptr, std::make_shared<const FieldType>(ValueTraits<X>::Type())};
    }
    static Value To(const std::vector<X>& v) {
        auto list = std::make_shared<ValueList>();
        list->items.reserve(v.size());
        for (const X& x : v) {
            list->items.push_back(ValueTraits<X>::To(x));
        }
        return list;
    }
    static std::vector<X> From(const Value& v) {
        const auto* list = std::get_if<std::shared_ptr<ValueList>>(&v);
        if (list == nullptr || !*list) {
            ThrowValueMismatch("a list", v);
        }
        std::vector<X> out;
        out.reserve((*list)->items.size());
        for (const Value& item : (*list)->items) {
            out.push_back(ValueTraits<X>::From(item));
        }
        return out;
    }
};

template <typename T>
class TypeBuilder {
  public:
    explicit TypeBuilder(std::string fullName) {
        info_.fullName = std::move(fullName);
        if constexpr (std::is_base_of_v<Object, T>) {
            info_.fromObject = [](Object* o) -> void* { return dynamic_cast<T*>(o); };
        }
    }

    template <typename B>
    TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>);
        info_.base = &B::StaticType();
        info_.toBase = [](void* self) -> void* { return static_cast<B*>(static_cast<T*>(self)); };
        return *this;
    }

    // Components get a factory so that scene files can create them by name.
    TypeBuilder& Creatable() {
        info_.createComponent = [] { return std::make_shared<T>(); };
        return *this;
    }

    // A serialized field: stored in scenes and templates, readable and writable by scripts.
    template <typename M>
    TypeBuilder& Field(std::string name, M T::*member) {
        MemberInfo m;
        m.name = std::move(name);
        m.type = ValueTraits<M>::Type();
        m.serialized = true;
        m.get = [member](const void* self) {
            return ValueTraits<M>::To(static_cast<const T*>(self)->*member);
        };
        m.set = [member](void* self, const Value& v) {
            static_cast<T*>(self)->*member = ValueTraits<M>::From(v);
        };
        info_.members.push_back(std::move(m));
        return *this;
    }

    // A property with a getter and an optional setter; not serialized.
    template <typename G, typename S = std::nullptr_t>
    TypeBuilder& Property(std::string name, G getter, S setter = nullptr) {
        using M = std::decay_t<std::invoke_result_t<G, const T&>>;
        MemberInfo m;
        m.name = std::move(name);
        m.type = ValueTraits<M>::Type();
        m.get = [getter](const void* self) {
            return ValueTraits<M>::To(std::invoke(getter, *static_cast<const T*>(self)));
        };
        if constexpr (!std::is_same_v<S, std::nullptr_t>) {
            m.set = [setter](void* self, const Value& v) {
                std::invoke(setter, *static_cast<T*>(self), ValueTraits<M>::From(v));
            };
        }
        info_.members.push_back(std::move(m));
        return *this;
    }

    TypeInfo Build() { return std::move(info_); }

  private:
    TypeInfo info_;
};

// Describes an enumeration from its (name, value) pairs.
template <typename E>
TypeInfo DescribeEnum(std::string fullName, std::vector<EnumEntry> entries) {
    TypeInfo info;
    info.fullName = std::move(fullName);
    info.isEnum = true;
    info.enumEntries = std::move(entries);
    return info;
}

}  // namespace Platform
