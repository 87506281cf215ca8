// A cached handle on one script function, resolved again whenever the script environment was reset or its
// modules were reloaded in place.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "lua_bridge/g_lua_env.h"

namespace Framework::Core {

template <typename Sig>
class LuaFunc {
  public:
    LuaFunc(std::string module, std::string method)
        : _module(std::move(module)), _method(std::move(method)) {}

    // The callable, or an empty one when the script has no such function yet; the next Get tries again.
    const std::function<Sig>& Get() {
        if (!_func || _generation != GLuaEnv::FunctionGeneration()) {
            _func = GLuaEnv::GetFunction<Sig>(_module, _method);
            _generation = GLuaEnv::FunctionGeneration();
        }
        return _func;
    }

    const std::string& Module() const { return _module; }
    const std::string& Method() const { return _method; }

  private:
    std::string _module;
    std::string _method;
    int _generation = -1;
    std::function<Sig> _func;
};

}  // namespace Framework::Core
