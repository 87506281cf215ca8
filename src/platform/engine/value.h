// The dynamic value that crosses type descriptions: what a scene file sets into a field and what the
// script binding reads and writes. Object references are weak, so a destroyed object reads as nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace Platform {

class Object;

struct ValueList;

using Value = std::variant<std::monostate, bool, int64_t, double, std::string, std::weak_ptr<Object>,
                           std::shared_ptr<ValueList>>;

struct ValueList {
    std::vector<Value> items;
};

// Short name of the value's alternative, for error messages ("number", "text", ...).
const char* ValueKindName(const Value& value);

}  // namespace Platform
