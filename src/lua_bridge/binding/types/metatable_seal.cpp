#include "lua_bridge/binding/types/metatable_seal.h"

#include "lua_bridge/binding/binding_entry.h"
#include "lua_bridge/binding/binding_messages.h"
#include "lua_bridge/binding/refusal.h"

namespace ZLua {

int MetatableSeal::Seal(lua_State* L) {
    if (lua_type(L, 1) != LUA_TTABLE) {
        Refusal::Fail(BindingMessages::ExpectedAtIndex, "table", 1);
        return BindingEntry::Refused;
    }
    lua_pushliteral(L, "__index");
    const bool indexTable = lua_rawget(L, 1) == LUA_TTABLE;
    lua_pushliteral(L, "__newindex");
    const bool newIndexTable = lua_rawget(L, 1) == LUA_TTABLE;
    lua_pop(L, 2);
    if (!indexTable) {
        Refusal::FailText(BindingMessages::SealIndex);
        return BindingEntry::Refused;
    }
    if (!newIndexTable) {
        Refusal::FailText(BindingMessages::SealNewIndex);
        return BindingEntry::Refused;
    }
    lua_pushliteral(L, "__metatable");
    lua_pushboolean(L, 0);
    lua_rawset(L, 1);
    lua_pushvalue(L, 1);
    return 1;
}

}  // namespace ZLua
