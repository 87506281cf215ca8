// Whether a Lua module's source compiles, as the script loader would take it (source text only, never a
// precompiled chunk), without running any of it: for checking a release before it is published.
//
// Threading: one object per thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct lua_State;

namespace Framework {

class LuaSyntaxCheck {
  public:
    LuaSyntaxCheck();
    ~LuaSyntaxCheck();
    LuaSyntaxCheck(const LuaSyntaxCheck&) = delete;
    LuaSyntaxCheck& operator=(const LuaSyntaxCheck&) = delete;

    // Nothing when `source` compiles; the compiler's message (naming `chunkName` and the line) otherwise.
    std::optional<std::string> Compile(std::string_view source, const std::string& chunkName);

  private:
    struct StateDeleter {
        void operator()(lua_State* state) const;
    };
    std::unique_ptr<lua_State, StateDeleter> state_;
};

}  // namespace Framework
