// Sealing of the binding's metatables ("zlua_mt_seal"): a metatable whose __index and __newindex are tables
// gives member lookup to the VM itself (no C call); sealing checks that shape and hides the metatable from
// getmetatable, so scripts cannot loosen it afterwards. Internal: not a global.
#pragma once

#include "lua_bridge/lua_api.h"

namespace ZLua {

class MetatableSeal {
  public:
    MetatableSeal() = delete;

    // zlua_mt_seal(mt), a binding entry point: refuses with "zlua_mt_seal: __index must be a table" (or
    // __newindex); returns mt.
    static int Seal(lua_State* L);
};

}  // namespace ZLua
