// The one include of the Lua C API, for the release that the build configures (REELSHELL_LUA_VERSION picks
// the include directory), plus the openers of the native modules linked into the shell.
//
// The library is the C build of Lua: a script error unwinds with longjmp. Code that calls an API function
// which may raise keeps no object with a destructor alive in that frame, and no C++ exception may cross a
// Lua frame: every C function given to Lua catches everything before it returns.
#pragma once

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

// Lua CJSON registers both variants from one archive; only the first is declared by its header.
int luaopen_cjson(lua_State* L);
int luaopen_cjson_safe(lua_State* L);
int luaopen_lpeg(lua_State* L);
}

static_assert(LUA_VERSION_NUM >= 504, "the script VM needs Lua 5.4 or later (warnings, integer keys)");
