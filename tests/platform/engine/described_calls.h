// Calls into type descriptions by dynamic values, the way a script binding would, for tests of the
// descriptions themselves: overloads are picked by argument count and kind, defaults filled in, and an
// instance member of a base type gets the object as a pointer to that base.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "platform/engine/type_builder.h"
#include "platform/engine/type_info.h"
#include "platform/engine/value.h"

namespace EngineTests {

// The first overload of `name` (instance or static) that takes these arguments; fails the test when none.
Platform::Value CallStatic(const Platform::TypeInfo& type, std::string_view name,
                           std::vector<Platform::Value> args);
// `self` points to `type`.
Platform::Value CallMethod(const Platform::TypeInfo& type, void* self, std::string_view name,
                           std::vector<Platform::Value> args);
// A host value (structure copy or host object) as its own type.
Platform::Value CallMethod(const Platform::Value& self, std::string_view name,
                           std::vector<Platform::Value> args);
Platform::Value Construct(const Platform::TypeInfo& type, std::vector<Platform::Value> args);

Platform::Value GetStatic(const Platform::TypeInfo& type, std::string_view name);
void SetStatic(const Platform::TypeInfo& type, std::string_view name, const Platform::Value& value);
Platform::Value GetMember(const Platform::Value& self, std::string_view name);
void SetMember(const Platform::Value& self, std::string_view name, const Platform::Value& value);
// Engine objects: through the object's own described type.
Platform::Value GetMember(Platform::Object& self, std::string_view name);
Platform::Value CallMethod(Platform::Object& self, std::string_view name, std::vector<Platform::Value> args);

Platform::Value GetIndex(const Platform::Value& self, const Platform::Value& index);
void SetIndex(const Platform::Value& self, const Platform::Value& index, const Platform::Value& value);

template <typename T>
Platform::Value Box(const T& value) {
    return Platform::ValueTraits<T>::To(value);
}

template <typename T>
T Unbox(const Platform::Value& value) {
    return Platform::ValueTraits<T>::From(value);
}

}  // namespace EngineTests
