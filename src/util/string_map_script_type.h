// How a map from text to text crosses to scripts: as a host object of the language's dictionary type
// "System.Collections.Generic.Dictionary`2[System.String,System.String]", which scripts index, count, test
// and fill, and construct to pass one in. Values are copied at every crossing, both ways.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <variant>

#include "platform/engine/type_builder.h"
#include "util/ordered_string_map.h"

namespace Framework {

// In the order the script filled it, as its dictionary enumerates.
using StringMap = OrderedStringMap;

const Platform::TypeInfo& StringMapScriptType();

}  // namespace Framework

namespace Platform {

template <>
struct ValueTraits<Framework::StringMap> {
    static FieldType Type() {
        return {FieldKind::Object, [] { return &Framework::StringMapScriptType(); }};
    }
    static Value To(const Framework::StringMap& map) {
        return HostRef{&Framework::StringMapScriptType(), std::make_shared<Framework::StringMap>(map)};
    }
    // nil is an empty map, as the callers of a dictionary parameter treat a missing one.
    static Framework::StringMap From(const Value& value) {
        if (std::holds_alternative<std::monostate>(value)) {
            return {};
        }
        const auto* ref = std::get_if<HostRef>(&value);
        if (ref == nullptr || ref->type != &Framework::StringMapScriptType() || !ref->object) {
            ThrowValueMismatch(Framework::StringMapScriptType().fullName.c_str(), value);
        }
        return *static_cast<const Framework::StringMap*>(ref->object.get());
    }
};

// Host maps that keep their keys sorted cross as the same dictionary type, in key order.
template <>
struct ValueTraits<std::map<std::string, std::string>> {
    static FieldType Type() { return ValueTraits<Framework::StringMap>::Type(); }
    static Value To(const std::map<std::string, std::string>& map) {
        return ValueTraits<Framework::StringMap>::To(Framework::StringMap(map));
    }
    static std::map<std::string, std::string> From(const Value& value) {
        return ValueTraits<Framework::StringMap>::From(value).Sorted();
    }
};

}  // namespace Platform
