// The dynamic value that crosses type descriptions: what a scene file sets into a field and what the
// script binding reads and writes. Object references are weak, so a destroyed object reads as nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace Platform {

class Object;
class TypeInfo;
class Callable;

struct ValueList;

// A host value that the engine does not own: a copy of a structure (a type described with `isStruct`,
// copied on every crossing) or a host object kept alive by shared ownership (a class that is not an engine
// object). `type` is the type the value was handed over as.
struct HostRef {
    const TypeInfo* type = nullptr;
    std::shared_ptr<void> object;
};

using Value = std::variant<std::monostate, bool, int64_t, double, std::string, std::weak_ptr<Object>,
                           std::shared_ptr<ValueList>, HostRef, std::shared_ptr<Callable>>;

struct ValueList {
    std::vector<Value> items;
};

// Something the host can call with dynamic values: a script function handed to the host as a callback,
// or a host function handed to a script. Invoke throws when the call fails (a script error, a value of
// the wrong kind).
class Callable {
  public:
    virtual ~Callable() = default;
    virtual Value Invoke(std::span<const Value> args) = 0;
    // True when both call the same target, as two crossings of one script function do: how a listener
    // added through one crossing is found again through another. By default only the same callable.
    virtual bool SameTarget(const Callable& other) const { return this == &other; }
    // False once the callable can never run again (a script function of a domain that a reboot replaced),
    // so that an event may drop it quietly instead of failing on every raise.
    virtual bool IsLive() const { return true; }
};

// Short name of the value's alternative, for error messages ("number", "text", ...).
const char* ValueKindName(const Value& value);

}  // namespace Platform
