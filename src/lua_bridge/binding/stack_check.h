// The stack-balance check of the binding's entry points in builds without NDEBUG: an entry point leaves its
// arguments where they were and its results right above them, and a refusing one leaves the stack as it
// found it. A C function that loses track of its stack reads the wrong slots on some later path; the check
// finds it on the first call that takes the path. In other builds the check is empty.
#pragma once

#include "lua_bridge/lua_api.h"

namespace ZLua {

class StackCheck {
  public:
    // What a failed check reports: the entry point and the top it should have left and did.
    using Handler = void (*)(lua_CFunction entry, int expected, int actual);

#ifndef NDEBUG
    explicit StackCheck(lua_State* L) : top_(lua_gettop(L)) {}
    // `results` as the entry point returns it; negative: it refuses.
    void Verify(lua_State* L, lua_CFunction entry, int results) const {
        const int expected = results < 0 ? top_ : top_ + results;
        if (lua_gettop(L) != expected) {
            Report(entry, expected, lua_gettop(L));
        }
    }
    static constexpr bool Enabled = true;
#else
    explicit StackCheck(lua_State*) {}
    void Verify(lua_State*, lua_CFunction, int) const {}
    static constexpr bool Enabled = false;
#endif

    // Replaces what a failed check does (by default: log and abort); null restores the default. For tests.
    static void SetHandler(Handler handler);

  private:
    static void Report(lua_CFunction entry, int expected, int actual);
#ifndef NDEBUG
    int top_;
#endif
};

}  // namespace ZLua
