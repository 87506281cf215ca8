// Describes a callable type that host code may ask a script function for, the way the runtime contract
// passes "a delegate type" around: its full name, whether it is callable at all, and how to wrap a script
// function handle into a std::function of that signature.
//
// Of<R(A...)>() describes std::function<R(A...)> for any arguments and result that LuaValueTraits knows
// (bool, integers, float, double, std::string, std::vector<uint8_t>; R may be void). Of<T>() for a type
// that is not a function signature describes a non-callable type, which GetFunction refuses.
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "lua_bridge/lua_method.h"
#include "lua_bridge/lua_module_source.h"
#include "lua_bridge/lua_value_traits.h"

namespace ZLua {

template <typename Sig>
class LuaCallable;

// The target of every callable that GetFunction returns: calls the script function through its handle.
template <typename R, typename... A>
class LuaCallable<R(A...)> {
  public:
    explicit LuaCallable(std::shared_ptr<LuaMethod> method) : method_(std::move(method)) {}
    R operator()(A... args) const { return method_->Call<R, std::remove_cvref_t<A>...>(args...); }
    const std::shared_ptr<LuaMethod>& Method() const { return method_; }

  private:
    std::shared_ptr<LuaMethod> method_;
};

class LuaDelegateType {
  public:
    using Binder = std::any (*)(std::shared_ptr<LuaMethod>);

    template <typename T>
    static const LuaDelegateType& Of();

    const std::string& FullName() const { return fullName_; }
    bool IsDelegate() const { return bind_ != nullptr; }
    // A std::function of the described signature around the handle; empty for a non-callable type.
    std::any Bind(std::shared_ptr<LuaMethod> method) const {
        return bind_ ? bind_(std::move(method)) : std::any();
    }

    LuaDelegateType(std::string fullName, Binder bind) : fullName_(std::move(fullName)), bind_(bind) {}

  private:
    std::string fullName_;
    Binder bind_;
};

// "System.Action<System.Single, System.Single>", "System.Func<System.String, System.Boolean>".
std::string DelegateTypeName(std::string_view resultName, const std::vector<std::string_view>& argumentNames);

template <typename Sig>
struct LuaDelegateTraits {
    static LuaDelegateType Make() { return LuaDelegateType(HostTypeFullName(typeid(Sig)), nullptr); }
};

template <typename R, typename... A>
struct LuaDelegateTraits<R(A...)> {
    static_assert((LuaMarshallable<A> && ...), "every argument needs LuaValueTraits");
    static_assert(std::is_void_v<R> || LuaMarshallable<R>, "the result needs LuaValueTraits");

    static std::any Bind(std::shared_ptr<LuaMethod> method) {
        return std::function<R(A...)>(LuaCallable<R(A...)>(std::move(method)));
    }
    static LuaDelegateType Make() {
        std::string_view resultName = "System.Void";
        if constexpr (!std::is_void_v<R>) {
            resultName = LuaValueTraits<R>::TypeName();
        }
        return LuaDelegateType(
            DelegateTypeName(resultName, {LuaValueTraits<std::remove_cvref_t<A>>::TypeName()...}), &Bind);
    }
};

template <typename T>
const LuaDelegateType& LuaDelegateType::Of() {
    static const LuaDelegateType type = LuaDelegateTraits<T>::Make();
    return type;
}

// The handle behind a callable that GetFunction returned, or null for any other callable.
template <typename R, typename... A>
std::shared_ptr<LuaMethod> LuaMethodOf(const std::function<R(A...)>& callable) {
    const auto* target = callable.template target<LuaCallable<R(A...)>>();
    return target != nullptr ? target->Method() : nullptr;
}

}  // namespace ZLua
