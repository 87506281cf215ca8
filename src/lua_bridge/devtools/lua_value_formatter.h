// Writes Lua values the way the game console shows them: JSON-like, as Lua CJSON would encode them where it
// can (strings quoted and escaped, arrays in brackets, tables as objects with their keys sorted), and
// readable where JSON has no form (functions, userdata, cycles, deep or huge tables). Runs no script code
// except a value's __tostring.
#pragma once

#include "lua_bridge/lua_api.h"

namespace ZLua {

class LuaValueFormatter {
  public:
    LuaValueFormatter() = delete;

    static constexpr int MAX_DEPTH = 6;
    static constexpr int MAX_ENTRIES = 100;

    // Pushes the text of the value at `index`. May raise (memory, a failing __tostring): call it inside a
    // protected call.
    static void Push(lua_State* L, int index);
};

}  // namespace ZLua
