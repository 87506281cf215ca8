// The open generic methods that go by one script-visible name on a type (GetComponent<T>), and the closed
// methods made from them for given type arguments, each with an overload set of its own, kept for the life
// of the domain so that a script closing one method in a loop makes it once.
#pragma once

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "lua_bridge/binding/binding_domain.h"
#include "lua_bridge/lua_api.h"
#include "platform/engine/type_info.h"

namespace ZLua {

class OverloadSet;

class GenericMethodSet {
  public:
    enum class Status { Closed, NoSuchMethod, ConstraintFailed, Failed };

    // The most type arguments a generic call may put in front of its arguments.
    static constexpr int MaxTypeArgs = 8;

    GenericMethodSet(BindingDomain& domain, const Platform::TypeInfo& owner, OverloadKind kind);
    ~GenericMethodSet();

    // A more derived type's method of the same arity hides a base's, as overloads do.
    void Add(const Platform::MethodInfo& method, const Platform::TypeInfo& declaring);
    bool Empty() const { return methods_.empty(); }

    // The set of the method of `typeArgs.size()` type arguments closed with them, made on first use.
    Status Close(Platform::GenericArgs typeArgs, OverloadSet*& closed) noexcept;
    // The largest arity of a method here that `available` leading type values can close; 0 when none.
    int ArityFor(int available) const noexcept;
    // Records the refusal of a failed Close; returns false.
    static bool Fail(Status status) noexcept;

    // Counts the System.Type values (zlua.typeof's results) at `first`, `first` + 1, ... into `out`, up to
    // MaxTypeArgs. Never raises.
    static int ReadTypePrefix(lua_State* L, int first, const Platform::TypeInfo** out) noexcept;

  private:
    struct Entry {
        const Platform::MethodInfo* method;
        const Platform::TypeInfo* declaring;
    };
    struct Closed {
        std::shared_ptr<const Platform::MethodInfo> method;
        std::unique_ptr<OverloadSet> set;
    };
    using Key = std::pair<const Platform::MethodInfo*, std::vector<const Platform::TypeInfo*>>;

    const Entry* Find(size_t arity) const noexcept;

    BindingDomain& domain_;
    const Platform::TypeInfo& owner_;
    OverloadKind kind_;
    std::vector<Entry> methods_;
    std::map<Key, Closed> closed_;
};

}  // namespace ZLua
