// The one way into the binding from Lua: every C function of the binding runs inside BindingEntry::Of. An
// entry point returns its number of results, or Refused after recording a refusal (Refusal); the wrapper
// raises it with the script position in front, turns a C++ exception that would otherwise cross the Lua
// library's C frames into a refusal of its own text, and checks the stack balance in debug builds on every
// return (an exception leaves the stack to the error that follows).
#pragma once

#include <exception>
#include <new>
#include <string_view>
#include <utility>

#include "lua_bridge/binding/binding_messages.h"
#include "lua_bridge/binding/refusal.h"
#include "lua_bridge/binding/stack_check.h"
#include "lua_bridge/lua_api.h"

namespace ZLua {

class BindingEntry {
  public:
    BindingEntry() = delete;

    // What an entry point returns to have the recorded refusal raised.
    static constexpr int Refused = -1;

    template <lua_CFunction F>
    static int Of(lua_State* L);

    // Records a refusal and gives what an entry point returns to have it raised.
    template <typename... A>
    static int Refuse(fmt::format_string<A...> format, A&&... args) noexcept {
        Refusal::Fail(format, std::forward<A>(args)...);
        return Refused;
    }
    static int RefuseText(std::string_view text) noexcept {
        Refusal::FailText(text);
        return Refused;
    }
    static int OutOfMemory() noexcept {
        Refusal::OutOfMemory();
        return Refused;
    }

    // Pushes F as a C closure over the `upvalues` values on top of the stack.
    template <lua_CFunction F>
    static void Push(lua_State* L, int upvalues = 0) {
        lua_pushcclosure(L, &Of<F>, upvalues);
    }
};

template <lua_CFunction F>
int BindingEntry::Of(lua_State* L) {
    const StackCheck check(L);
    int results = Refused;
    try {
        results = F(L);
        check.Verify(L, &Of<F>, results);
    } catch (const std::bad_alloc&) {
        Refusal::OutOfMemory();
    } catch (const std::exception& e) {
        Refusal::FailText(e.what());
    } catch (...) {
        Refusal::FailText(BindingMessages::HostError);
    }
    if (results < 0) {
        Refusal::Raise(L);
    }
    return results;
}

}  // namespace ZLua
