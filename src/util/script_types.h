// Helpers for describing shell classes to scripts where the C++ signature says less than scripts see:
// results and arguments that may be nothing (std::optional, a null list) cross as the declared type or nil.
// A described member is built with a Platform::Value accessor and then given its declared type here.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/engine/type_builder.h"

namespace Framework {

class ScriptTypes {
  public:
    ScriptTypes() = delete;

    // nil for nothing, otherwise the value as its type crosses.
    template <typename X>
    static Platform::Value Nullable(const std::optional<X>& value) {
        if (!value) {
            return std::monostate{};
        }
        return Platform::ValueTraits<X>::To(*value);
    }

    // Nothing for nil, otherwise the value converted to X.
    template <typename X>
    static std::optional<X> FromNullable(const Platform::Value& value) {
        if (std::holds_alternative<std::monostate>(value)) {
            return std::nullopt;
        }
        return Platform::ValueTraits<X>::From(value);
    }

    template <typename X>
    static Platform::FieldType TypeOf() {
        return Platform::ValueTraits<X>::Type();
    }

    // The declared type of the static member `name`.
    static void DeclareStaticMember(Platform::TypeInfo& type, std::string_view name,
                                    Platform::FieldType declared) {
        for (Platform::MemberInfo& member : type.staticMembers) {
            if (member.name == name) {
                member.type = std::move(declared);
                return;
            }
        }
        throw System::ArgumentException("no static member " + std::string(name) + " on " + type.fullName);
    }

    // The declared result of every overload called `name`.
    static void DeclareResult(Platform::TypeInfo& type, std::string_view name,
                              const Platform::FieldType& declared) {
        bool found = false;
        for (Platform::MethodInfo& method : type.methods) {
            if (method.name == name) {
                method.result = declared;
                found = true;
            }
        }
        if (!found) {
            throw System::ArgumentException("no method " + std::string(name) + " on " + type.fullName);
        }
    }

    // The declared type of parameter `index` of the last overload called `name` (described last).
    static void DeclareParam(Platform::TypeInfo& type, std::string_view name, size_t index,
                             Platform::FieldType declared) {
        for (auto it = type.methods.rbegin(); it != type.methods.rend(); ++it) {
            if (it->name == name) {
                it->params.at(index).type = std::move(declared);
                return;
            }
        }
        throw System::ArgumentException("no method " + std::string(name) + " on " + type.fullName);
    }
};

}  // namespace Framework
